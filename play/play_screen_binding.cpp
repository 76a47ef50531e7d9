/*
 * Fills the controllers' control fields by looking up fixed node paths in an instantiated layout.
 * Both screen binders go through the shared controls first, then add their own. Get is used for
 * what a screen must have, Find for what it may lack. Renaming a node in a layout therefore means
 * changing its path here too.
 */
#include "play/play_screen_binding.h"

#include <string>

#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "play/daily_puzzle_controller.h"
#include "play/game_controller.h"
#include "play/game_mode_control.h"
#include "play/hint_button.h"
#include "shared/enum_names.h"

using platform::Node;
using platform::layout::LayoutInstance;
using platform::ui::Button;
using platform::ui::Label;

namespace PlayScreenBinding {

void BindPlayControls(GameControllerBase& c, const LayoutInstance& screen) {
    c.btnPause = screen.Get<Button>("Top/BtnPause");
    c.btnRetry = screen.Get<Button>("Bottom/BtnRetry");
    c.btnUnDo = screen.Get<Button>("Bottom/BtnUnDo");
    c.hintButtonGuide = screen.Get<Node>("Bottom/hintButtonGuide");
    c.transObj = screen.Get<Node>("transObj");
    c.Solvingobj = screen.Get<Node>("Solvingobj");
    Node* hintNode = screen.Get<Node>("Bottom/BtnHint");
    auto* hint = hintNode->GetComponent<HintButton>();
    // A node that already carries a HintButton keeps it, so binding again does not add a second
    // one.
    if (!hint) hint = hintNode->AddComponent<HintButton>();
    // The index in this list is the state, so the old faces must go before new ones are added and
    // the plain face has to come first.
    hint->states.clear();
    hint->states.emplace_back(screen.Get<Button>("Bottom/BtnHint/Face"));
    // These two faces are optional: Find gives null for an absent node and no entry is made for
    // it.
    for (const char* face : {"Bottom/BtnHint/FaceUsing", "Bottom/BtnHint/FacePause"})
        if (Node* n = screen.Find(face)) hint->states.emplace_back(n->GetComponent<Button>());
    c.hintButton = hint;
}

void BindLevelScreen(GameController& c, const LayoutInstance& screen) {
    BindPlayControls(c, screen);
    c.lblLevel = screen.Get<Label>("Top/LblLevel");
    c.lblStage = screen.Get<Label>("Top/LblStage");
    c.btnStagePrev = screen.Get<Button>("Bottom/BtnStagePrev");
    c.btnStageNext = screen.Get<Button>("Bottom/BtnStageNext");
    c.btnPlayerChange = screen.Get<Button>("Top/BtnPlayerChange");
    c.perfectMark = screen.Get<Node>("Top/PerfectMark");
    c.stars.clear();
    // The index equals the digit in the node name: stars 0 to 2 are Star0, Star1 and Star2.
    for (int i = 0; i < 3; ++i) c.stars.emplace_back(screen.Get<Node>("Top/Stars/Star" + std::to_string(i)));
}

void BindDailyScreen(DailyPuzzleController& c, const LayoutInstance& screen) {
    BindPlayControls(c, screen);
    c.lblInfo = screen.Get<Label>("Top/lblInfo");
    c.btnPlayerChange = screen.Get<Button>("Top/BtnPlayerChange");
    c.moons.clear();
    c.giftBoxes.clear();
    // One index serves both lists, so moon 1 and gift box 1 belong together.
    for (int i = 0; i < 3; ++i) {
        c.moons.emplace_back(screen.Get<Node>("Top/Moons/Moon" + std::to_string(i)));
        c.giftBoxes.emplace_back(screen.Get<Node>("Top/GiftBoxes/Gift" + std::to_string(i)));
    }
}

void BindModeRows(GameModeControl& modes, const LayoutInstance& screen) {
    for (GameModeControl::ModeInfo& row : modes.modeInfos) {
        // The path is built from the enum member's name, so renaming a member without its layout
        // node makes the row count as absent, with no error.
        const std::string path = "Top/Modes/" + Korvo::EnumToString(row.modeType);
        Node* node = screen.Find(path);
        if (node == nullptr) continue;
        row.objs.emplace_back(node);
        // Once the row's node exists, both labels are required.
        row.lblBestMove = screen.Get<Label>(path + "/LblBestMove");
        row.lblCurMove = screen.Get<Label>(path + "/LblCurMove");
    }
}

}  // namespace PlayScreenBinding
