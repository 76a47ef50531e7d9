#pragma once
// The plain notice popups, each built from its layout under assets/layouts/ and closing itself
// without tween by its own type:
//   PanelLockLevelInfo (lockLevelInfo)  what opens a locked level mode: its name and picture,
//                                       the stars needed, the stars held over them and a bar;
//   PanelExitGame      (exitGame)       quit the game? Yes quits;
//   PanelCredit        (credit)         the credits;
//   PanelNotice        (notice)         a message from the caller;
//   PanelSolve         (solve)          "solving" while the hint's solution is searched;
//   PanelNotification  (notification)   may the game send reminders? The answer goes to the
//                                       caller (nothing in the game asks yet).
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/object.h"
#include "screens/popup_base.h"

namespace platform::ui {
class Button;
class Label;
class ProgressBar;
}  // namespace platform::ui

struct PopupCatalogEntry;

class PanelLockLevelInfo : public PopupBase {
public:
    platform::Handle<platform::ui::Button> btnClose;
    platform::Handle<platform::ui::Label> lblLevelName, lblCondition, lblConditionState;
    platform::Handle<platform::ui::ProgressBar> conditionBar;
    // One picture per level mode, beginner to ultimate.
    std::vector<platform::Handle<platform::Node>> levelImages;
    // The level names' keys, filled at set-up.
    std::vector<std::string> levelNames;

    void Init(Korvo::PopupType type) override;
    // Fills the popup for a level mode (beginner to ultimate); any other mode leaves it as it
    // is. A level that needs no stars shows a full bar.
    void Set(Korvo::ModeType level);
};

class PanelExitGame : public PopupBase {
public:
    platform::Handle<platform::ui::Button> btnClose, btnYes;
    void Init(Korvo::PopupType type) override;
};

class PanelCredit : public PopupBase {
public:
    platform::Handle<platform::ui::Button> btnClose;
    void Init(Korvo::PopupType type) override;
};

class PanelNotice : public PopupBase {
public:
    platform::Handle<platform::ui::Button> btnClose;
    platform::Handle<platform::ui::Label> lblMsg;
    void Init(Korvo::PopupType type) override;
    // The message shown (already in the player's language).
    void Set(const std::string& msg);
};

class PanelSolve : public PopupBase {};

class PanelNotification : public PopupBase {
public:
    platform::Handle<platform::ui::Button> btnNo, btnYes;
    std::function<void(bool)> onClose;

    void Init(Korvo::PopupType type) override;
    // Opening marks the question as asked.
    void Open(std::function<void()> onFinishOpening, std::function<void()> onClose) override;
    // The callback that gets the answer.
    void Set(std::function<void(bool)> onAnswer);
    // Close without tween, then answer.
    void OnClick_Yes();
    void OnClick_No();

private:
    void Answer(bool yes);
};

// Registers the builders of lockLevelInfo (21), exitGame (14), credit (12), notice (24),
// solve (32) and notification (34).
void RegisterNoticePopups();
