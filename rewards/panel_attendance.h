#pragma once
// The attendance popup (attendance): the days of the cycle (assets/tuning.json "attendance",
// see rewards/attendance_days.h) with the earlier days marked taken and today marked, today's
// reward to take, and an optional rewarded video for today's coins.
//
// Today is (PlayDays - 1) mod the number of days, so the cycle moves one day per day change.
// Taking a reward credits it, marks it taken (AttendanceReward / AttendanceAdReward) and makes
// attendance no longer due in one store step, then shows it in the reward popup
// (attendanceReward): quitting while that popup shows can never pay the day twice. The popup
// can only be left (back key included) once today's reward is taken.
//
// The title screen opens it on entry when attendance is due, and from its attendance button.
// Layout: assets/layouts/popup_attendance.json (cells "Days/Day1" .. "Days/Day7"; days beyond
// the cells are taken and credited all the same, without a cell to show them).
#include <cstdint>
#include <vector>

#include "platform/engine/object.h"
#include "rewards/attendance_days.h"
#include "screens/popup_base.h"
#include "shared/korvo_enums.h"

namespace platform {
class Node;
}
namespace platform::ui {
class Button;
class Label;
}  // namespace platform::ui

class RewardAdButton;
struct PopupCatalogEntry;

class PanelAttendance : public PopupBase {
public:
    struct Day {
        platform::Handle<platform::Node> received, current;
        Korvo::PuzzleRewardType rewardType = Korvo::PuzzleRewardType::Coin;
        std::int32_t rewardCount = 0;
        std::int32_t adRewardCount = 0;
    };

    std::vector<Day> dayInfos;
    platform::Handle<platform::ui::Button> btnClose, btnGetOn;
    platform::Handle<platform::Node> btnGetOff;
    platform::Handle<RewardAdButton> btnReward;
    platform::Handle<platform::Node> btnRewardReceived;
    platform::Handle<platform::ui::Label> lblAdRewardCount;
    std::size_t curDayIndex = 0;

    void Init(Korvo::PopupType type) override;
    void Open(std::function<void()> onFinishOpening, std::function<void()> onClose) override;
    bool CanClose() override;

    void OnClick_Close();
    void OnClick_Get();
    void OnClick_AD();
    // The marks, the take button, the close button and the video offer as stored.
    void Refresh();
};

PopupBase* BuildPanelAttendance(platform::Node* parent, const PopupCatalogEntry& entry);
// Registers the builder of attendance (4).
void RegisterAttendancePopup();
