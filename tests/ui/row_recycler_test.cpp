// Row recycler: layout by name, binding, reuse of rows while scrolling, the range ends.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/runtime/text_format.h"
#include "ui_fixture.h"

namespace uitest {
namespace {

// A scroll view with a 400 x 300 clip area, a recycler of rows 100 apart and `rows` rows named
// "00", "01", ... bound to `records` records: the row at virtual index -k shows record k.
class RecyclerTest : public UiTest {
protected:
    void Build(int rows, int records, bool horizontal = false) {
        panel = AddPanel("List", 5);
        panel->SetClipping(ui::Clipping::Hard);
        panel->SetBaseClipRegion({0, 0, horizontal ? 300.0f : 400.0f, horizontal ? 100.0f : 300.0f});
        view = panel->node()->AddComponent<ui::ScrollView>();
        view->movement = horizontal ? ui::ScrollView::Movement::Horizontal : ui::ScrollView::Movement::Vertical;
        Node* wrapNode = Node::Create("Wrap", panel->node());
        recycler = wrapNode->AddComponent<ui::RowRecycler>();
        recycler->itemSize = 100;
        if (horizontal) {
            recycler->minIndex = 0;
            recycler->maxIndex = records - 1;
        } else {
            recycler->minIndex = -(records - 1);
            recycler->maxIndex = 0;
        }
        recycler->onInitializeItem = [this](Node* row, int rowPosition, int virtualIndex) {
            ++bindings;
            bound[row->Name()] = virtualIndex;
            row->GetComponent<ui::Label>()->SetText(platform::Format("record {0}", std::abs(virtualIndex)));
            positions[row->Name()] = rowPosition;
        };
        // Created in reverse order so that sorting by name matters.
        for (int i = rows - 1; i >= 0; --i) {
            Node* row = Node::Create(platform::Format("{0:00}", i), wrapNode);
            auto* label = row->AddComponent<ui::Label>();
            label->SetSize(horizontal ? 100.0f : 400.0f, 100);
        }
    }

    // Every row that shows inside the clip area holds the record its place asks for.
    void ExpectRowsMatchTheirPlaces() {
        for (Node* row : recycler->Rows()) {
            const int index = recycler->VirtualIndexOf(row);
            EXPECT_EQ(bound[row->Name()], index) << row->Name();
            EXPECT_EQ(row->GetComponent<ui::Label>()->Text(), platform::Format("record {0}", std::abs(index)));
        }
    }

    ui::Panel* panel = nullptr;
    ui::ScrollView* view = nullptr;
    ui::RowRecycler* recycler = nullptr;
    std::map<std::string, int> bound;
    std::map<std::string, int> positions;
    int bindings = 0;
};

TEST_F(RecyclerTest, SortByNameLaysOutFromTheStartAndBindsEveryRow) {
    Build(7, 100);
    recycler->SortAlphabetically();
    const auto rows = recycler->Rows();
    ASSERT_EQ(rows.size(), 7u);
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(rows[i]->Name(), platform::Format("{0:00}", i));
        EXPECT_EQ(rows[i]->LocalPosition(), (Vector3{0, -100.0f * i, 0}));
        EXPECT_EQ(bound[rows[i]->Name()], -i);
        EXPECT_EQ(positions[rows[i]->Name()], i);
    }
    EXPECT_EQ(bindings, 7);
}

TEST_F(RecyclerTest, ScrollingReusesTheSameRowsForALongList) {
    Build(7, 100);
    recycler->SortAlphabetically();
    const std::size_t nodesBefore = recycler->node()->ChildCount();
    // Scroll down the list in steps of at most one row, as a drag or a programmatic move does.
    for (int i = 0; i < 60; ++i) view->MoveRelative({0, 75, 0});
    EXPECT_EQ(recycler->node()->ChildCount(), nodesBefore);  // no row was made or lost
    ExpectRowsMatchTheirPlaces();
    // The rows cover the clip area: the records at the visible places are all present.
    // The view is 4500 down: the rows at -4400, -4500 and -4600 show.
    std::set<int> shown;
    for (Node* row : recycler->Rows()) shown.insert(recycler->VirtualIndexOf(row));
    for (int k : {-44, -45, -46}) EXPECT_TRUE(shown.count(k)) << k;
    // Each row keeps its sorted position: only the sorts change it.
    for (Node* row : recycler->Rows()) EXPECT_EQ(positions[row->Name()], std::stoi(row->Name()));
    // Scrolling back up restores the first records.
    for (int i = 0; i < 60; ++i) view->MoveRelative({0, -75, 0});
    ExpectRowsMatchTheirPlaces();
    shown.clear();
    for (Node* row : recycler->Rows()) shown.insert(recycler->VirtualIndexOf(row));
    EXPECT_TRUE(shown.count(0));
}

TEST_F(RecyclerTest, RangeEndsStopWrappingAndSwitchRestrictionOn) {
    Build(7, 10);
    recycler->SortAlphabetically();
    view->MoveRelative({0, 1, 0});  // a wrap pass at the start: the rows below cannot go above 0
    EXPECT_TRUE(view->restrictWithinPanel);
    for (int i = 0; i < 6; ++i) view->MoveRelative({0, 50, 0});
    EXPECT_FALSE(view->restrictWithinPanel);  // in the middle of the list
    for (int i = 0; i < 40; ++i) view->MoveRelative({0, 50, 0});  // far past the end
    EXPECT_TRUE(view->restrictWithinPanel);
    int lowest = 0;
    for (Node* row : recycler->Rows()) lowest = std::min(lowest, recycler->VirtualIndexOf(row));
    EXPECT_EQ(lowest, -9);  // never beyond the last record
    ExpectRowsMatchTheirPlaces();
    // Restricted from there, the view springs back so that the last row meets the bottom edge.
    EXPECT_TRUE(view->RestrictWithinBounds(false));
    engine.Steps(120);
    EXPECT_EQ(view->ConstraintOffset(), (Vector3{0, 0, 0}));
    EXPECT_NEAR(panel->node()->LocalPosition().y, 800.0f, 1e-2f);  // last row at -900, clip 300 tall
    ExpectRowsMatchTheirPlaces();
}

TEST_F(RecyclerTest, DragOfTheListWrapsRowsAndKeepsBindingsRight) {
    Build(7, 100);
    recycler->SortAlphabetically();
    // Each row forwards its drags to the view.
    for (Node* row : recycler->Rows()) {
        row->GetComponent<ui::Widget>()->SetRaycastTarget(true);
        row->AddComponent<ui::DragScrollView>();
    }
    for (int i = 0; i < 3; ++i) engine.DragUi({0, -100}, {0, 100}, 4);
    engine.Steps(300);
    EXPECT_GT(panel->node()->LocalPosition().y, 500.0f);
    ExpectRowsMatchTheirPlaces();
}

TEST_F(RecyclerTest, SortByPositionOrdersTopFirstAndBindsWhereTheRowsAre) {
    Build(4, 100);
    recycler->SortAlphabetically();
    // Shuffle the places by hand: "00" lowest, "03" highest.
    recycler->node()->FindChild("00")->SetLocalPosition({0, -300, 0});
    recycler->node()->FindChild("03")->SetLocalPosition({0, 0, 0});
    recycler->SortBasedOnScrollMovement();
    const auto rows = recycler->Rows();
    EXPECT_EQ(rows.front()->Name(), "03");
    EXPECT_EQ(rows.back()->Name(), "00");
    EXPECT_EQ(bound["00"], -3);
    EXPECT_EQ(positions["00"], 3);
    EXPECT_EQ(rows.front()->LocalPosition(), (Vector3{0, 0, 0}));  // not laid out again
}

TEST_F(RecyclerTest, HorizontalListsCountRightwardFromZero) {
    Build(5, 20, true);
    recycler->SortAlphabetically();
    EXPECT_EQ(recycler->node()->FindChild("02")->LocalPosition(), (Vector3{200, 0, 0}));
    EXPECT_EQ(bound["02"], 2);
    for (int i = 0; i < 20; ++i) view->MoveRelative({-60, 0, 0});
    ExpectRowsMatchTheirPlaces();
    int highest = 0;
    for (Node* row : recycler->Rows()) highest = std::max(highest, recycler->VirtualIndexOf(row));
    EXPECT_GE(highest, 13);
}

TEST_F(RecyclerTest, RowsTakenAwayAreSkippedUntilTheNextSort) {
    Build(7, 100);
    recycler->SortAlphabetically();
    Node* pool = Node::Create("Pool", root);
    recycler->node()->FindChild("03")->SetParent(pool, false);  // back to a pool
    for (int i = 0; i < 10; ++i) view->MoveRelative({0, 60, 0});
    EXPECT_EQ(recycler->Rows().size(), 6u);
    for (Node* row : recycler->Rows()) EXPECT_NE(row->Name(), "03");
    recycler->SortAlphabetically();
    EXPECT_EQ(recycler->Rows().size(), 6u);
}

}  // namespace
}  // namespace uitest
