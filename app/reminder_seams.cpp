#include "app/reminder_seams.h"

#include <memory>

#include "app/game_manager.h"
#include "screens/panel_notices.h"
#include "services/notification_control.h"

namespace {

class ReminderNoticePopup final : public ReminderNotice {
public:
    // Not shown while the game manager is missing or a notice is already open.
    bool Show(const std::string& text) override {
        GameManager* gm = GameManager::instance();
        if (!gm) return false;
        auto* notice = dynamic_cast<PanelNotice*>(gm->OpenPopup(Korvo::PopupType::notice));
        if (!notice) return false;
        notice->Set(text);
        return true;
    }
};

}  // namespace

void InstallReminderSeams() { ReminderNotice::Install(std::make_shared<ReminderNoticePopup>()); }
void UninstallReminderSeams() { ReminderNotice::Install(nullptr); }
