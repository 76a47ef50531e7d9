// The screens' own popups drawn off-screen with the shipped art: the stand-in popup, the loading
// popup and the transition cover draw no missing-art checker. With KORVO_RENDER_OUT set to a
// folder, the pictures are written there as PNG files to look at.
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/engine/preference_store.h"
#include "rewards/panel_levelup.h"
#include "rewards/panel_move_reward.h"
#include "rewards/panel_hint_stage_reward.h"
#include "screens/panel_placeholder.h"
#include "screens/panel_transition.h"
#include "screens/play_popups.h"
#include "screens/popup_base.h"
#include "screens/popup_catalog.h"
#include "screens/popup_control.h"
#include "screens/screens_seams.h"
#include "sdl_fixture.h"
#include "support/temp_folder.h"

namespace sdltest {
namespace {

using Korvo::PopupType;

class PopupArtTest : public ::testing::Test {
protected:
    PopupArtTest() : out(720, 1280, sdl::ArtCatalog(std::filesystem::path(KORVO_SOURCE_DIR) / "assets")) {
        platform::Log::SetConsoleEnabled(false);
        PopupBuilders::Clear();
        root = Node::Create("UI");
        root->AddComponent<ui::UiRoot>();
        out.Ui().SetClearColor({0.85f, 0.88f, 0.92f, 1.0f});  // light, so that dims and covers show
        control = BuildPopupLayer(root);
        control->Init();
    }
    ~PopupArtTest() override { PopupBuilders::Clear(); }

    // Draws the frame and checks it holds no missing art.
    void ExpectNoMissingArt(const std::string& name) {
        SCOPED_TRACE(name);
        engine.Step();
        const sdl::Image& image = out.Render();
        EXPECT_EQ(out.Ui().LastFrame().placeholders, 0u);
        int magenta = 0;
        for (int y = 0; y < image.Height(); ++y)
            for (int x = 0; x < image.Width(); ++x) {
                const Rgba p = image.Pixel(x, y);
                if (p.r > p.g + 60 && p.b > p.g + 60 && std::abs(int(p.r) - int(p.b)) < 24) ++magenta;
            }
        EXPECT_EQ(magenta, 0);
        if (const char* dir = std::getenv("KORVO_RENDER_OUT"); dir && *dir)
            out.SavePng(std::filesystem::path(dir) / ("popup_" + name + ".png"));
    }

    ui::UiTestEngine engine;
    sdl::OffscreenRenderer out;
    Node* root = nullptr;
    PopupControl* control = nullptr;
};

TEST_F(PopupArtTest, TheScreensPopupsDrawWithShippedArt) {
    ASSERT_NE(control->Open(PopupType::notice), nullptr);  // a stand-in popup
    engine.Steps(20);
    ExpectNoMissingArt("placeholder");
    control->Close(PopupType::notice, false);

    control->OpenLoading();
    ExpectNoMissingArt("loading");
    control->CloseLoading();

    ASSERT_NE(control->Open(PopupType::transition), nullptr);
    engine.Step(kTransitionCoverSeconds * 0.5);  // half covered
    ExpectNoMissingArt("transition");
}

// A popup layer over the light background, drawn off-screen at 720 x 1280 with the shipped
// art, from the builders the test registered first; stored values in a folder of its own (the
// pause popup reads the stored switches).
struct PopupArtScene {
    explicit PopupArtScene(void (*registerBuilders)()) {
        platform::PlayerPrefs::UseFolder(prefs.path());
        PopupBuilders::Clear();
        registerBuilders();
        platform::Log::SetConsoleEnabled(false);
        Node* root = Node::Create("UI");
        root->AddComponent<ui::UiRoot>();
        out.Ui().SetClearColor({0.85f, 0.88f, 0.92f, 1.0f});
        control = BuildPopupLayer(root);
        control->Init();
    }
    ~PopupArtScene() {
        PopupBuilders::Clear();
        platform::PlayerPrefs::Reset();
    }
    testing_support::TempFolder prefs;
    ui::UiTestEngine engine;
    sdl::OffscreenRenderer out{720, 1280, sdl::ArtCatalog(std::filesystem::path(KORVO_SOURCE_DIR) / "assets")};
    PopupControl* control = nullptr;
};

// The play and notice popups from their layouts, each alone over the light background.
TEST(PlayPopupArt, ThePlayAndNoticePopupsDrawWithShippedArt) {
    PopupArtScene scene(RegisterPlayPopups);
    ui::UiTestEngine& engine = scene.engine;
    sdl::OffscreenRenderer& out = scene.out;
    PopupControl* control = scene.control;
    const PopupType types[] = {PopupType::pause,         PopupType::retryConfirm,   PopupType::hint,
                               PopupType::StageAllClear, PopupType::stageMoveConfirm, PopupType::tutorialStageEnter,
                               PopupType::dailyPuzzleEnter, PopupType::lockLevelInfo, PopupType::exitGame,
                               PopupType::notice,        PopupType::solve};
    for (PopupType type : types) {
        SCOPED_TRACE(Korvo::EnumToString(type));
        ASSERT_NE(control->Open(type), nullptr);
        engine.Steps(20);
        const sdl::Image& image = out.Render();
        EXPECT_EQ(out.Ui().LastFrame().placeholders, 0u);
        if (const char* dir = std::getenv("KORVO_RENDER_OUT"); dir && *dir)
            out.SavePng(std::filesystem::path(dir) / ("popup_" + Korvo::EnumToString(type) + ".png"));
        (void)image;
        control->Close(type, false);
    }
}

// The reward popup with each kind of reward: its icon and amount from the shipped art.
TEST(RewardPopupArt, BothRewardsDrawWithShippedArt) {
    PopupArtScene scene(RegisterHintStageRewardPopup);
    ui::UiTestEngine& engine = scene.engine;
    sdl::OffscreenRenderer& out = scene.out;
    PopupControl* control = scene.control;
    for (const auto& [type, name] : {std::pair{Korvo::PuzzleRewardType::Hint, "hint"},
                                     std::pair{Korvo::PuzzleRewardType::Coin, "coin"}}) {
        SCOPED_TRACE(name);
        auto* panel = dynamic_cast<PanelHintStageReward*>(control->Open(PopupType::hintStageReward));
        ASSERT_NE(panel, nullptr);
        panel->Set(type, 3);
        engine.Steps(20);
        out.Render();
        EXPECT_EQ(out.Ui().LastFrame().placeholders, 0u);
        if (const char* dir = std::getenv("KORVO_RENDER_OUT"); dir && *dir)
            out.SavePng(std::filesystem::path(dir) / (std::string("popup_reward_") + name + ".png"));
        control->Close(PopupType::hintStageReward, false);
    }
}

void RegisterLevelupAndMoveReward() {
    RegisterPanelLevelup();
    RegisterPanelMoveReward();
}

// The level-up popup for each level, and the move-reward popup counting and with its result.
TEST(RewardPopupArt, TheLevelUpAndMoveRewardPopupsDrawWithShippedArt) {
    PopupArtScene scene(RegisterLevelupAndMoveReward);
    ui::UiTestEngine& engine = scene.engine;
    sdl::OffscreenRenderer& out = scene.out;
    PopupControl* control = scene.control;
    auto draw = [&](const std::string& name) {
        SCOPED_TRACE(name);
        out.Render();
        EXPECT_EQ(out.Ui().LastFrame().placeholders, 0u);
        if (const char* dir = std::getenv("KORVO_RENDER_OUT"); dir && *dir)
            out.SavePng(std::filesystem::path(dir) / ("popup_" + name + ".png"));
    };
    for (int level = 0; level <= 4; ++level) {
        auto* panel = dynamic_cast<PanelLevelup*>(control->Open(PopupType::levelUp));
        ASSERT_NE(panel, nullptr);
        panel->Set(static_cast<Korvo::ModeType>(level));
        engine.Steps(20);
        draw("levelUp_" + std::to_string(level));
        control->Close(PopupType::levelUp, false);
    }
    auto* panel = dynamic_cast<PanelMoveReward*>(control->Open(PopupType::moveReward));
    ASSERT_NE(panel, nullptr);
    panel->Set(17);
    engine.Steps(20);
    draw("moveReward_counting");
    panel->OnActEnd();
    engine.Step();
    draw("moveReward_result");
}

}  // namespace
}  // namespace sdltest
