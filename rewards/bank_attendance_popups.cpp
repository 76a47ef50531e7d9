/*
 * Hands the registration on to each panel's own function, one after another.
 */
#include "rewards/bank_attendance_popups.h"

#include "rewards/panel_attendance.h"
#include "rewards/panel_bank.h"
#include "rewards/panel_select_rank_achieve.h"

void RegisterBankAttendancePopups() {
    RegisterBankPopups();
    RegisterAttendancePopup();
    RegisterSelectRankAchievePopup();
}
