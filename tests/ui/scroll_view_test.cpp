// Scroll view: drag, clip kept in place, rubber band and spring back, momentum, fitting content.
#include <cmath>
#include <string>
#include <vector>

#include "ui_fixture.h"

namespace uitest {
namespace {

// A vertical scroll view with a 400 x 300 clip area at the origin and `rows` rows of 400 x 100,
// the first one's top at the clip's top (rows centred at y = 100, 0, -100, ...).
class ScrollTest : public UiTest {
protected:
    ui::ScrollView* Build(int rows, bool withButtons = false) {
        panel = AddPanel("List", 5);
        panel->SetClipping(ui::Clipping::Hard);
        panel->SetBaseClipRegion({0, 0, 400, 300});
        view = panel->node()->AddComponent<ui::ScrollView>();
        content = Node::Create("Content", panel->node());
        for (int i = 0; i < rows; ++i) {
            if (withButtons)
                AddButton("Row" + std::to_string(i), content, {400, 100}, {0, 100.0f - 100.0f * i, 0}, &clicks);
            else
                AddSprite("Row" + std::to_string(i), content, {400, 100}, {0, 100.0f - 100.0f * i, 0});
        }
        // The touch area behind the rows: it stays where the clip area is and drags the view.
        ui::Panel* back = AddPanel("ListBack", 4);
        auto* area = back->node()->AddComponent<ui::Widget>();
        area->SetSize(400, 300);
        back->node()->AddComponent<ui::DragScrollView>()->SetScrollView(view);
        return view;
    }
    float Y() const { return panel->node()->LocalPosition().y; }

    ui::Panel* panel = nullptr;
    ui::ScrollView* view = nullptr;
    Node* content = nullptr;
    int clicks = 0;
};

TEST_F(ScrollTest, DragMovesTheContentWhileTheClipAreaStaysOnScreen) {
    Build(10);
    const auto cornersBefore = panel->WorldCorners();
    engine.DragUi({0, 0}, {0, 120}, 6);
    EXPECT_GT(Y(), 100.0f);  // the content followed the finger (then momentum)
    const auto cornersAfter = panel->WorldCorners();
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(Vector3::Approximately(cornersBefore[i], cornersAfter[i], 1e-3f)) << i;
    EXPECT_NEAR(panel->ClipOffset().y, -Y(), 1e-3f);
    // The drag only moves along the view's axis.
    EXPECT_EQ(panel->node()->LocalPosition().x, 0.0f);
}

TEST_F(ScrollTest, OverDragAtTheStartRubberBandsAndSpringsBackExactly) {
    Build(10);
    engine.PressUi({0, 0});
    engine.Step();
    for (int i = 1; i <= 10; ++i) {
        engine.MoveUi({0, -20.0f * i});  // pulling the top of the list down
        engine.Step();
    }
    // Past the start the content moves at half speed.
    EXPECT_LT(Y(), -50.0f);
    EXPECT_GT(Y(), -150.0f);
    engine.ReleaseUi({0, -200});
    engine.Step();
    EXPECT_TRUE(view->IsSpringing());
    int stopped = 0;
    view->onStoppedMoving.Add([&] { ++stopped; });
    engine.Steps(120);
    EXPECT_FALSE(view->IsSpringing());
    EXPECT_EQ(Y(), 0.0f);  // exactly back
    EXPECT_EQ(panel->ClipOffset().y, 0.0f);
    EXPECT_EQ(stopped, 1);
    EXPECT_EQ(view->ConstraintOffset(), (Vector3{0, 0, 0}));
}

TEST_F(ScrollTest, OverDragAtTheEndSpringsBackSoTheLastRowMeetsTheBottom) {
    Build(10);
    // Content spans y 150 .. -850: the furthest scroll is 700.
    view->MoveRelative({0, 650, 0});
    engine.DragUi({0, 0}, {0, 300}, 10);
    engine.Steps(180);
    EXPECT_NEAR(Y(), 700.0f, 1e-3f);
    EXPECT_EQ(view->ConstraintOffset(), (Vector3{0, 0, 0}));
}

TEST_F(ScrollTest, MomentumCarriesOnAfterAFlickThenStopsInsideTheBounds) {
    Build(40);
    int momentumMoves = 0;
    view->onMomentumMove.Add([&] { ++momentumMoves; });
    engine.PressUi({0, -100});
    engine.Step();
    for (int i = 1; i <= 5; ++i) {
        engine.MoveUi({0, -100.0f + 30.0f * i});
        engine.Step();
    }
    engine.ReleaseUi({0, 50});
    engine.Step();
    const float atRelease = Y();
    EXPECT_GT(view->Velocity().y, 1000.0f);
    engine.Step();
    EXPECT_GT(Y(), atRelease);
    engine.Steps(600);
    EXPECT_GT(Y(), atRelease + 100.0f);
    EXPECT_EQ(view->Velocity(), (Vector3{0, 0, 0}));
    EXPECT_GT(momentumMoves, 5);
    EXPECT_LE(Y(), 3700.0f + 1e-3f);  // 40 rows: at most 3700
    EXPECT_EQ(view->ConstraintOffset(), (Vector3{0, 0, 0}));
}

TEST_F(ScrollTest, TouchingTheViewStopsItsMomentum) {
    Build(40);
    engine.DragUi({0, -100}, {0, 100}, 4);
    ASSERT_GT(view->Velocity().y, 0.0f);
    engine.PressUi({0, 0});
    engine.Step();
    EXPECT_EQ(view->Velocity(), (Vector3{0, 0, 0}));
    const float y = Y();
    engine.Steps(10);
    EXPECT_EQ(Y(), y);
    engine.ReleaseUi({0, 0});
    engine.Step();
}

TEST_F(ScrollTest, ContentThatFitsCanBeLockedAndIsAlignedToTheTop) {
    Build(3);  // exactly 300: fits
    view->disableDragIfFits = true;
    EXPECT_FALSE(view->ShouldMoveVertically());
    engine.DragUi({0, 0}, {0, 100}, 5);
    engine.Steps(60);
    EXPECT_EQ(Y(), 0.0f);
    // Without the lock it drags and comes back to the top.
    view->disableDragIfFits = false;
    engine.DragUi({0, 0}, {0, 100}, 5);
    EXPECT_NE(Y(), 0.0f);
    engine.Steps(120);
    EXPECT_EQ(Y(), 0.0f);
}

TEST_F(ScrollTest, RestrictWithinBoundsInstantlyAndPerAxis) {
    Build(10);
    EXPECT_FALSE(view->RestrictWithinBounds(true));  // already inside
    view->MoveRelative({0, -80, 0});
    EXPECT_TRUE(Vector3::Approximately(view->ConstraintOffset(), {0, 80, 0}));
    EXPECT_TRUE(Vector3::Approximately(view->ConstraintOffset(true, false), {0, 0, 0}));
    EXPECT_FALSE(view->RestrictWithinBounds(true, true, false));
    EXPECT_TRUE(view->RestrictWithinBounds(true, false, true));
    EXPECT_EQ(Y(), 0.0f);
    // Bounds of the content in the view's local space.
    const ui::Bounds b = view->GetBounds();
    EXPECT_TRUE(Vector3::Approximately(b.center, {0, -350, 0}));
    EXPECT_TRUE(Vector3::Approximately(b.extents, {200, 500, 0}));
}

TEST_F(ScrollTest, DragOnAButtonRowScrollsTheListAndDoesNotClick) {
    Build(10, true);
    engine.DragUi({0, 0}, {0, 150}, 5);
    EXPECT_GT(Y(), 100.0f);
    EXPECT_EQ(clicks, 0);
    engine.Steps(200);
    // A tap on a row still clicks.
    engine.TapUi({0, 0});
    EXPECT_EQ(clicks, 1);
}

TEST_F(ScrollTest, DragForwarderSendsItsDragsToTheChosenView) {
    Build(10);
    // A strip outside the list that scrolls it.
    ui::Panel* side = AddPanel("Side", 6);
    ui::Sprite* strip = AddSprite("Strip", side->node(), {50, 300}, {300, 0, 0});
    strip->node()->AddComponent<ui::DragScrollView>()->SetScrollView(view);
    engine.DragUi({300, 0}, {300, 200}, 5);
    EXPECT_GT(Y(), 150.0f);
}

TEST_F(ScrollTest, HorizontalViewsMoveOnlyAlongX) {
    panel = AddPanel("H", 5);
    panel->SetClipping(ui::Clipping::Hard);
    panel->SetBaseClipRegion({0, 0, 300, 100});
    view = panel->node()->AddComponent<ui::ScrollView>();
    view->movement = ui::ScrollView::Movement::Horizontal;
    Node* c = Node::Create("Content", panel->node());
    for (int i = 0; i < 10; ++i) AddSprite("C" + std::to_string(i), c, {100, 100}, {-100.0f + 100.0f * i, 0, 0});
    // Here the cells themselves take the touches; their drags go up to the view.
    for (std::size_t i = 0; i < c->ChildCount(); ++i) c->Child(i)->GetComponent<ui::Widget>()->SetRaycastTarget(true);
    engine.DragUi({0, 0}, {-200, 40}, 5);
    engine.Steps(200);
    EXPECT_LT(panel->node()->LocalPosition().x, -150.0f);
    EXPECT_EQ(panel->node()->LocalPosition().y, 0.0f);
    EXPECT_EQ(view->ConstraintOffset(), (Vector3{0, 0, 0}));
}

}  // namespace
}  // namespace uitest
