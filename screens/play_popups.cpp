#include "screens/play_popups.h"

#include "screens/panel_hint.h"
#include "screens/panel_notices.h"
#include "screens/panel_pause.h"
#include "screens/panel_retry_confirm.h"
#include "screens/panel_stage_entry.h"

void RegisterPlayPopups() {
    RegisterPausePopups();
    RegisterRetryConfirmPopup();
    RegisterHintPopup();
    RegisterStageEntryPopups();
    RegisterNoticePopups();
}
