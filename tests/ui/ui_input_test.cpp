// UI touch routing: hit order by depth, the input blocker, buttons, toggles and drags.
#include <string>
#include <vector>

#include "ui_fixture.h"

namespace uitest {
namespace {

using Strings = std::vector<std::string>;

TEST_F(UiTest, HitOrderIsPanelDepthThenWidgetDepthThenTreeOrder) {
    struct Case {
        const char* what;
        bool samePanel;
        int panelA, widgetA, panelB, widgetB;
        const char* expected;
    } cases[] = {
        {"higher panel wins over a higher widget depth", false, 2, 0, 1, 50, "A"},
        {"higher panel wins (other way)", false, 1, 50, 2, 0, "B"},
        {"equal panel depths: the later panel is on top", false, 1, 9, 1, 0, "B"},
        {"same panel: widget depth decides", true, 1, 3, 1, 2, "A"},
        {"same panel, equal widget depths: later in the tree wins", true, 1, 0, 1, 0, "B"},
    };
    for (const Case& c : cases) {
        platform::Engine::Reset();
        root = Node::Create("UI");
        root->AddComponent<ui::UiRoot>();
        int clicksA = 0, clicksB = 0;
        ui::Panel* pa = AddPanel("PA", c.panelA);
        ui::Panel* pb = c.samePanel ? pa : AddPanel("PB", c.panelB);
        ui::Button* a = AddButton("A", pa->node(), {100, 100}, {0, 0, 0}, &clicksA, c.widgetA);
        ui::Button* b = AddButton("B", pb->node(), {100, 100}, {20, 0, 0}, &clicksB, c.widgetB);
        const ui::UiHit hit = ui::UiInput::HitTestUi({10, 0});
        ASSERT_TRUE(hit) << c.what;
        EXPECT_EQ(hit.node->Name(), c.expected) << c.what;
        engine.TapUi({10, 0});
        EXPECT_EQ(clicksA + clicksB, 1) << c.what;
        EXPECT_EQ(clicksA == 1 ? "A" : "B", std::string(c.expected)) << c.what;
        // The draw order agrees with the hit order: the one hit is drawn later.
        const ui::DrawList list = Draw();
        const auto ia = list.IndexOf(a->node()->GetComponent<ui::Widget>());
        const auto ib = list.IndexOf(b->node()->GetComponent<ui::Widget>());
        EXPECT_EQ(ia > ib, std::string(c.expected) == "A") << c.what;
    }
}

TEST_F(UiTest, BlockerSwallowsEveryTouchBelowItAndIsOneFlag) {
    int clicks = 0;
    ui::Panel* screen = AddPanel("Screen", 0);
    AddButton("Play", screen->node(), {200, 100}, {0, 0, 0}, &clicks, 10);
    ui::Panel* top = AddPanel("BlockPanel", 5000);
    auto* blocker = Node::Create("Block", top->node())->AddComponent<ui::InputBlocker>();
    blocker->SetOn(false);
    engine.TapUi({0, 0});
    EXPECT_EQ(clicks, 1);

    blocker->SetOn(true);
    blocker->SetOn(true);  // raised twice ...
    EXPECT_TRUE(blocker->IsOn());
    engine.TapUi({0, 0});
    engine.TapUi({300, 600});  // anywhere on the screen
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(ui::UiInput::HitTestUi({300, 600}).node, blocker->node());

    blocker->SetOn(false);  // ... lowered once: off
    EXPECT_FALSE(blocker->IsOn());
    engine.TapUi({0, 0});
    EXPECT_EQ(clicks, 2);
    // The blocker draws nothing.
    EXPECT_EQ(Draw().Find(blocker), nullptr);
}

TEST_F(UiTest, BlockerBelowAPanelDoesNotBlockIt) {
    int clicks = 0;
    ui::Panel* blockPanel = AddPanel("BlockPanel", 5);
    Node::Create("Block", blockPanel->node())->AddComponent<ui::InputBlocker>();
    ui::Panel* popup = AddPanel("Popup", 10);
    AddButton("Ok", popup->node(), {100, 100}, {0, 0, 0}, &clicks);
    engine.TapUi({0, 0});
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiTest, NoClickAfterADragAndNoClickWhenLiftedElsewhere) {
    int clicks = 0;
    ui::Panel* p = AddPanel("P", 1);
    AddButton("B", p->node(), {100, 100}, {0, 0, 0}, &clicks);
    // A small wobble below the drag threshold still clicks.
    engine.PressUi({0, 0});
    engine.Step();
    engine.MoveUi({3, 2});
    engine.Step();
    engine.ReleaseUi({3, 2});
    engine.Step();
    EXPECT_EQ(clicks, 1);
    // Past the threshold and back onto the button: a drag, no click.
    engine.PressUi({0, 0});
    engine.Step();
    engine.MoveUi({30, 0});
    engine.Step();
    engine.MoveUi({0, 0});
    engine.Step();
    engine.ReleaseUi({0, 0});
    engine.Step();
    EXPECT_EQ(clicks, 1);
    // Lifted outside within the threshold (a big button edge case): no click.
    ui::Button* small = AddButton("Small", p->node(), {4, 4}, {200, 0, 0}, &clicks);
    engine.PressUi({200, 0});
    engine.Step();
    engine.ReleaseUi({205, 0});
    engine.Step();
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(small->IsPressed());
}

TEST_F(UiTest, ButtonClickListReplaceInteractableAndPressedLook) {
    ui::Panel* p = AddPanel("P", 1);
    ui::Button* b = AddButton("B", p->node(), {100, 100}, {0, 0, 0}, nullptr);
    Strings calls;
    b->AddOnClick([&] { calls.push_back("first"); });
    b->AddOnClick([&] { calls.push_back("second"); });
    engine.TapUi({0, 0});
    EXPECT_EQ(calls, (Strings{"first", "second"}));
    calls.clear();
    b->SetOnClick([&] { calls.push_back("only"); });
    engine.TapUi({0, 0});
    EXPECT_EQ(calls, (Strings{"only"}));

    // Not interactable: the touch is swallowed, nothing runs, the disabled look shows.
    int below = 0;
    AddButton("Below", AddPanel("Low", 0)->node(), {100, 100}, {0, 0, 0}, &below);
    auto* sprite = b->node()->GetComponent<ui::Sprite>();
    b->SetInteractable(false);
    EXPECT_FLOAT_EQ(sprite->GetColor().r, 0.5f);
    engine.TapUi({0, 0});
    EXPECT_EQ(calls.size(), 1u);
    EXPECT_EQ(below, 0);
    b->SetInteractable(true);
    EXPECT_EQ(sprite->GetColor(), ui::Color::White());

    // Pressed look while held, normal again after the lift.
    b->pressedSprite = "pressed";
    engine.PressUi({0, 0});
    engine.Step();
    EXPECT_TRUE(b->IsPressed());
    EXPECT_EQ(sprite->SpriteName(), "pressed");
    engine.ReleaseUi({0, 0});
    engine.Step();
    EXPECT_EQ(sprite->SpriteName(), "B");
    EXPECT_EQ(sprite->GetColor(), ui::Color::White());
}

TEST_F(UiTest, ClickHandlerMayReplaceListsAndDeactivateTheButton) {
    ui::Panel* p = AddPanel("P", 1);
    ui::Button* b = AddButton("B", p->node(), {100, 100}, {0, 0, 0}, nullptr);
    Strings calls;
    b->AddOnClick([&] {
        calls.push_back("a");
        b->SetOnClick([&] { calls.push_back("new"); });  // replaces the list mid-walk
        b->node()->SetActive(false);                     // e.g. its popup closes
    });
    b->AddOnClick([&] { calls.push_back("b"); });  // removed meanwhile: skipped
    engine.TapUi({0, 0});
    EXPECT_EQ(calls, (Strings{"a"}));
    b->node()->SetActive(true);
    engine.TapUi({0, 0});
    EXPECT_EQ(calls, (Strings{"a", "new"}));
}

TEST_F(UiTest, ClickHandlerOfADestroyedOwnerIsSkipped) {
    ui::Panel* p = AddPanel("P", 1);
    ui::Button* b = AddButton("B", p->node(), {100, 100}, {0, 0, 0}, nullptr);
    Node* owner = Node::Create("Owner");
    int calls = 0;
    b->SetOnClick([&] { ++calls; }, owner);
    platform::Destroy(owner);
    engine.Step();
    engine.TapUi({0, 0});
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(b->onClick.Count(), 0u);
}

TEST_F(UiTest, WidgetsOutsideTheirClipRegionAreNotHit) {
    ui::Panel* list = AddPanel("List", 2);
    list->SetClipping(ui::Clipping::Hard);
    list->SetBaseClipRegion({0, 0, 200, 200});
    int inside = 0, outside = 0, behind = 0;
    AddButton("Behind", AddPanel("Screen", 0)->node(), {720, 1280}, {0, 0, 0}, &behind);
    AddButton("Inside", list->node(), {100, 100}, {0, 0, 0}, &inside);
    AddButton("Outside", list->node(), {100, 100}, {0, 300, 0}, &outside);
    engine.TapUi({0, 0});
    engine.TapUi({0, 300});  // the row lies outside the clip: the screen behind gets it
    EXPECT_EQ(inside, 1);
    EXPECT_EQ(outside, 0);
    EXPECT_EQ(behind, 1);
    // Moving the clip offset shows the other row (a scroll view's clip moves this way).
    list->SetClipOffset({0, 300});
    engine.TapUi({0, 300});
    EXPECT_EQ(outside, 1);
}

TEST_F(UiTest, PlainWidgetsAreOnlyTargetsWhenAskedAndInactiveOnesNeverAre) {
    int clicks = 0;
    ui::Panel* low = AddPanel("Low", 0);
    AddButton("B", low->node(), {100, 100}, {0, 0, 0}, &clicks);
    ui::Panel* high = AddPanel("High", 1);
    ui::Sprite* decor = AddSprite("Decor", high->node(), {100, 100});
    engine.TapUi({0, 0});
    EXPECT_EQ(clicks, 1);  // a plain sprite lets the touch through
    decor->SetRaycastTarget(true);
    engine.TapUi({0, 0});
    EXPECT_EQ(clicks, 1);  // now it takes the touch
    high->node()->SetActive(false);
    engine.TapUi({0, 0});
    EXPECT_EQ(clicks, 2);
}

TEST_F(UiTest, ToggleFlipsAndGroupsKeepOneOn) {
    ui::Panel* p = AddPanel("P", 1);
    auto makeToggle = [&](const std::string& name, float x, int group) {
        ui::Sprite* s = AddSprite(name, p->node(), {50, 50}, {x, 0, 0});
        auto* t = s->node()->AddComponent<ui::Toggle>();
        t->group = group;
        Node* mark = Node::Create(name + "Mark", s->node());
        t->SetCheckmark(mark);
        return t;
    };
    ui::Toggle* solo = makeToggle("Solo", -200, 0);
    std::vector<bool> soloChanges;
    solo->onChange.Add([&](bool v) { soloChanges.push_back(v); });
    engine.TapUi({-200, 0});
    engine.TapUi({-200, 0});
    EXPECT_EQ(soloChanges, (std::vector<bool>{true, false}));
    EXPECT_FALSE(solo->node()->FindChild("SoloMark")->ActiveSelf());

    ui::Toggle* a = makeToggle("A", 0, 1);
    ui::Toggle* b = makeToggle("B", 100, 1);
    engine.TapUi({0, 0});
    EXPECT_TRUE(a->Value());
    engine.TapUi({100, 0});
    EXPECT_FALSE(a->Value());
    EXPECT_TRUE(b->Value());
    engine.TapUi({100, 0});  // the one that is on stays on
    EXPECT_TRUE(b->Value());
    a->SetValue(true, false);
    EXPECT_FALSE(b->Value());
}

TEST_F(UiTest, HandlerExceptionsAreLoggedAndTheFrameGoesOn) {
    platform::LogCapture capture;
    ui::Panel* p = AddPanel("P", 1);
    ui::Button* b = AddButton("B", p->node(), {100, 100}, {0, 0, 0}, nullptr);
    int after = 0;
    b->AddOnClick([] { throw std::runtime_error("click failed"); });
    b->AddOnClick([&] { ++after; });
    engine.TapUi({0, 0});
    EXPECT_TRUE(capture.Contains("click failed", platform::LogLevel::Error));
    EXPECT_EQ(after, 1);
}

}  // namespace
}  // namespace uitest
