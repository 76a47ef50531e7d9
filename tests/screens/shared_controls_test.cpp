// The shared controls (switch, tab strip), the world sprite button's double click and the lobby
// movers.
#include "platform/engine/camera.h"
#include "platform/engine/collider.h"
#include "screens/lobby_decor.h"
#include "screens/screen_widgets.h"
#include "screens/shared_controls.h"
#include "screens_fixture.h"

namespace screens_test {
namespace {

class SharedControlsTest : public ScreensTest {};

TEST_F(SharedControlsTest, SettingTheSwitchShowsItPressingItAlsoReports) {
    Node* n = Node::Create("Toggle", root);
    Node* on = Node::Create("On", n);
    Node* off = Node::Create("Off", n);
    on->SetActive(false);
    std::vector<bool> reported;
    CustomToggle* toggle = nullptr;
    {
        platform::DeferActivation defer;  // fields set before it is created, as a scene does
        toggle = n->AddComponent<CustomToggle>();
        toggle->imgOn = on;
        toggle->imgOff = off;
        toggle->onClick = [&](bool value) { reported.push_back(value); };
    }
    EXPECT_TRUE(toggle->On());  // on at creation, and shown so
    EXPECT_TRUE(on->ActiveSelf());
    EXPECT_FALSE(off->ActiveSelf());
    toggle->SetOn(false);
    EXPECT_FALSE(on->ActiveSelf());
    EXPECT_TRUE(off->ActiveSelf());
    EXPECT_TRUE(reported.empty());  // setting never reports
    toggle->OnClick();
    toggle->OnClick();
    EXPECT_EQ(reported, (std::vector<bool>{true, false}));
    EXPECT_FALSE(toggle->On());
    EXPECT_TRUE(off->ActiveSelf());
}

TEST_F(SharedControlsTest, ChoosingATabShowsItsContentsAndReportsEvenWhenChosenAgain) {
    Node* strip = Node::Create("Tabs", root);
    auto* view = strip->AddComponent<TabView>();
    std::vector<Node*> pressed, contents;
    std::vector<ui::Button*> buttons;
    for (int i = 0; i < 3; ++i) {
        Node* t = Node::Create("Tab" + std::to_string(i), strip);
        auto* tab = t->AddComponent<TabBTN>();
        buttons.push_back(screens::AddButton(t, "Btn", "", {100, 60}, {-200.0f + 200.0f * i, 500, 0}));
        tab->info.tabButton = buttons.back();
        pressed.push_back(Node::Create("Pressed", t));
        tab->info.pressedTabObject = pressed.back();
        contents.push_back(Node::Create("Contents", strip));
        tab->info.contents.emplace_back(contents.back());
        view->tabBtns.emplace_back(tab);
    }
    std::vector<int> clicks;
    view->onClickTab = [&](int i) { clicks.push_back(i); };
    view->Init();
    view->Click_Tab(0);
    auto expectChosen = [&](int chosen) {
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(buttons[i]->node()->ActiveSelf(), i != chosen) << i;
            EXPECT_EQ(pressed[i]->ActiveSelf(), i == chosen) << i;
            EXPECT_EQ(contents[i]->ActiveSelf(), i == chosen) << i;
        }
    };
    expectChosen(0);
    engine.TapUi({200, 500});  // the third tab's button
    expectChosen(2);
    view->Click_Tab(2);
    EXPECT_EQ(clicks, (std::vector<int>{0, 2, 2}));
    EXPECT_THROW(view->Click_Tab(3), platform::ArgumentOutOfRangeException);
    expectChosen(2);
}

class WorldButtonTest : public ScreensTest {
protected:
    void SetUp() override {
        Node* cam = Node::Create("Camera");
        cam->SetLocalPosition({0, 0, -10});
        cam->AddComponent<platform::Camera>()->SetMain(true);
        Node* n = Node::Create("Button");
        n->AddComponent<platform::BoxCollider2D>()->size = {2, 2};
        sprite = n->AddComponent<ui::Sprite>();
        sprite->SetSpriteName("btn_normal");
        button = n->AddComponent<Button>();
        button->Hoverimg = "btn_hover";
        button->OnButtonClick = [this] { ++clicks; };
        button->OnDoubleClick = [this] { ++doubles; };
        engine.Step();
    }
    // A tap on the button after `wait` seconds.
    void TapAfter(double wait) {
        engine.Step(wait);
        const platform::Vector3 s = platform::WorldToScreen({0, 0, 0});
        engine.Press({s.x, s.y});
        engine.Step();
        EXPECT_EQ(sprite->SpriteName(), "btn_hover");
        engine.Release({s.x, s.y});
        engine.Step();
        EXPECT_EQ(sprite->SpriteName(), "btn_normal");
    }
    ui::Sprite* sprite = nullptr;
    Button* button = nullptr;
    int clicks = 0;
    int doubles = 0;
};

TEST_F(WorldButtonTest, TwoReleasesWithinThreeTenthsMakeOneDoubleClickAndAThirdStartsANewPair) {
    TapAfter(1.0);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(doubles, 0);
    TapAfter(0.29 - 2.0 / 60.0);  // the second release 0.29 s after the first
    EXPECT_EQ(doubles, 1);
    TapAfter(0.2 - 2.0 / 60.0);  // too soon after the pair: it starts a new one
    EXPECT_EQ(doubles, 1);
    TapAfter(0.1);
    EXPECT_EQ(doubles, 2);
    EXPECT_EQ(clicks, 4);
}

TEST_F(SharedControlsTest, TheMoversScrollLeftAndWrapInTheSameFrame) {
    Node* belt = Node::Create("Belt");
    auto* beltMover = belt->AddComponent<LobbyBeltMover>();
    beltMover->maxR = 500.0f;
    belt->SetLocalPosition({-50, 3, 1});
    Node* flonk = Node::Create("Flonk");
    flonk->AddComponent<LobbyFlonkMover>();
    flonk->SetLocalPosition({0, 0, 0});
    engine.Step(0.5);
    EXPECT_NEAR(belt->LocalPosition().x, -65.0f, 1e-4f);
    EXPECT_NEAR(flonk->LocalPosition().x, -15.0f, 1e-4f);
    engine.Step(0.5);  // -80: not below -81 yet
    EXPECT_NEAR(belt->LocalPosition().x, -80.0f, 1e-4f);
    engine.Step(0.1);  // -83: back to (maxR, 0, 0) in this frame
    EXPECT_EQ(belt->LocalPosition(), (Vector3{500, 0, 0}));
    EXPECT_FLOAT_EQ(LobbyFlonkMover().maxR, 1439.0f);
    EXPECT_FLOAT_EQ(LobbyFlonkMover().maxL, -1024.0f);
}

TEST_F(SharedControlsTest, TheLobbyPanelBindsItsButtons) {
    auto* lobby = Node::Create("Lobby", root)->AddComponent<PanelLobby>();
    // Each button starts with a stray handler that the lobby's own must replace.
    int stray = 0;
    std::vector<ui::Button*> buttons;
    for (auto* field : {&lobby->btnPlay, &lobby->btnAchievement, &lobby->btnSettings, &lobby->btnShop,
                        &lobby->btnReview}) {
        ui::Button* b = screens::AddButton(root, "LobbyButton", "", {100, 100});
        b->SetOnClick([&stray] { ++stray; });
        *field = b;
        buttons.push_back(b);
    }
    lobby->Init();
    lobby->Init();  // binding again replaces rather than adds
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(buttons[i]->onClick.Count(), 1u);
        EXPECT_NO_THROW(buttons[i]->Click());  // names its handler to the silent debug log
    }
    EXPECT_EQ(stray, 0);
    // The handlers belong to the lobby: with it gone, a click runs nothing of it.
    platform::Destroy(lobby);
    engine.Step();
    for (ui::Button* b : buttons) EXPECT_EQ(b->onClick.Count(), 0u);
}

}  // namespace
}  // namespace screens_test
