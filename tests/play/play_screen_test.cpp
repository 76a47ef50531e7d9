// The play screens' layout files bound to the controllers by node path: every control the
// level controller and the shared play controls use is found, a stage shows on them, every
// mode row binds to the mode table, and the screen draws off-screen without missing art (with
// KORVO_RENDER_OUT set to a folder the picture is written there).
#include <cstdlib>

#include "platform/sdl/offscreen_renderer.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/widget.h"
#include "play/game_mode_control.h"
#include "play/play_screen_binding.h"
#include "play/tuning.h"
#include "play_fixture.h"

namespace play_test {
namespace {

using Korvo::ModeType;

// Adds a UI root to the play fixture, so each test can instantiate a screen layout under it and
// bind a controller of its own. The pool, tables and stage data come from the base constructor,
// which has already run.
class PlayScreenTest : public PlayTest {
protected:
    PlayScreenTest() {
        ui = platform::Node::Create("UI");
        ui->AddComponent<platform::ui::UiRoot>();
    }
    platform::Node* ui = nullptr;
};

TEST_F(PlayScreenTest, TheLevelScreenBindsAndShowsAStage) {
    auto screen = layouts_.Instantiate("screen_game", ui);
    // A plain GameController next to the fixture's own one, bound to the screen before Init and
    // Enter, so that both run with the widgets in place.
    auto* level = platform::Node::Create("Level")->AddComponent<GameController>();
    PlayScreenBinding::BindLevelScreen(*level, screen);
    auto* modes = platform::Node::Create("Modes")->AddComponent<GameModeControl>();
    // The rows must exist before BindModeRows can attach this screen's labels and objects to them.
    modes->LoadModeInfos(Tuning::Current());
    PlayScreenBinding::BindModeRows(*modes, screen);
    for (const auto& row : modes->modeInfos) {
        SCOPED_TRACE(Korvo::EnumToString(row.modeType));
        // This screen has no daily row: that mode keeps null labels and an empty object list,
        // while every other mode gets both labels and exactly one object.
        const bool onScreen = row.modeType != ModeType::daily;
        EXPECT_EQ(row.lblCurMove.Get() != nullptr, onScreen);
        EXPECT_EQ(row.lblBestMove.Get() != nullptr, onScreen);
        EXPECT_EQ(row.objs.size(), onScreen ? 1u : 0u);
    }
    modes->Init();
    EXPECT_TRUE(screen.Get<platform::Node>("Top/Modes/beginner")->ActiveSelf());
    EXPECT_FALSE(screen.Get<platform::Node>("Top/Modes/paris")->ActiveSelf());
    level->layouts = &layouts_;
    level->Init();
    // The same three settings Play() makes, repeated here because Play() enters the fixture's
    // controller, not this one. They must precede Enter, which shows stage 3.
    GlobalData::SetCurStageType(ModeType::beginner);
    GlobalData::SetCurStageID(3);
    UserStorage::SetCurStageType(ModeType::beginner);
    level->Enter();
    EXPECT_EQ(level->lblStage->Text(), "3");
    EXPECT_TRUE(level->btnStagePrev->Interactable());
    EXPECT_FALSE(level->btnStageNext->Interactable());
    for (auto& star : level->stars) EXPECT_FALSE(star->ActiveSelf());
    EXPECT_FALSE(level->perfectMark->ActiveSelf());
    // No move has been made yet, so there is nothing to take back.
    EXPECT_FALSE(level->btnUnDo->Interactable());
    level->ShowTransObj();
    EXPECT_TRUE(screen.Get<platform::Node>("transObj")->ActiveSelf());
    level->HideTransObj();

    platform::sdl::OffscreenRenderer out(720, 1280, platform::sdl::ArtCatalog(std::filesystem::path(KORVO_SOURCE_DIR) / "assets"));
    out.Ui().SetClearColor({0.85f, 0.88f, 0.92f, 1.0f});
    engine_.Step();
    out.Render();
    EXPECT_EQ(out.Ui().LastFrame().placeholders, 0u);
    // An unset variable gives null and is tested before the dereference; unset and empty both skip
    // the picture.
    if (const char* dir = std::getenv("KORVO_RENDER_OUT"); dir && *dir) out.SavePng(std::filesystem::path(dir) / "screen_game.png");
    // The fixture's destructor exits only its own controller, so this one has to be left by hand.
    level->Exit();
}

TEST_F(PlayScreenTest, TheDailyScreensPlayAreaBinds) {
    auto screen = layouts_.Instantiate("screen_daily_puzzle", ui);
    auto* level = platform::Node::Create("Daily")->AddComponent<GameController>();
    // Only the shared play controls are bound, and this controller never runs Init or Enter: the
    // checks below see the state that layout and binding alone produce.
    PlayScreenBinding::BindPlayControls(*level, screen);
    EXPECT_NE(level->btnPause.Get(), nullptr);
    EXPECT_NE(level->Solvingobj.Get(), nullptr);
    EXPECT_FALSE(level->hintButtonGuide->ActiveSelf());
    for (const char* path : {"Top/BtnPlayerChange", "Top/lblInfo", "Top/Moons/Moon2", "Top/GiftBoxes/Gift2", "Bottom/BtnHint/Face"})
        EXPECT_NE(screen.Find(path), nullptr) << path;
    auto* modes = platform::Node::Create("Modes")->AddComponent<GameModeControl>();
    modes->LoadModeInfos(Tuning::Current());
    PlayScreenBinding::BindModeRows(*modes, screen);
    // The reverse of the level screen: here the daily row gets its label and beginner stays
    // unbound.
    EXPECT_NE(modes->GetModeInfo(ModeType::daily).lblCurMove.Get(), nullptr);
    EXPECT_EQ(modes->GetModeInfo(ModeType::beginner).lblCurMove.Get(), nullptr);

    platform::sdl::OffscreenRenderer out(720, 1280, platform::sdl::ArtCatalog(std::filesystem::path(KORVO_SOURCE_DIR) / "assets"));
    engine_.Step();
    out.Render();
    EXPECT_EQ(out.Ui().LastFrame().placeholders, 0u);
    if (const char* dir = std::getenv("KORVO_RENDER_OUT"); dir && *dir)
        out.SavePng(std::filesystem::path(dir) / "screen_daily_puzzle.png");
}

}  // namespace
}  // namespace play_test
