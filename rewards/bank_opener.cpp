/*
 * Keeps the coin bank's record and decides when its popup opens. The count, the period's end and
 * the first-time flag live in UserStorage, while the number of qualifying calls lives only in this
 * process. Writes that belong together are grouped under a StoreTransaction. Open first brings the
 * period up to date and then applies the opening rule, so IsFull judges a count that belongs to
 * the current period.
 */
#include "rewards/bank_opener.h"

#include <limits>

#include "foundation/time_util.h"
#include "platform/ui/localization.h"
#include "play/global_data.h"
#include "screens/screens_seams.h"
#include "shared/constants.h"
#include "storage/store_transaction.h"
#include "storage/user_storage.h"

using Korvo::GameClearResult;
using Korvo::ModeType;
using Korvo::PopupType;

namespace {

// Shared by all BankOpener objects and back at 0 with each start of the program.
std::int32_t callCount = 0;


}  // namespace

namespace Bank {

std::optional<platform::DateTime> ReadCloseDate() {
    platform::DateTime date;
    if (!platform::DateTime::TryParseExact(UserStorage::BankCloseDate(), UserStorage::BANK_CLOSE_DATE_FORMAT, date))
        return std::nullopt;
    return date;
}

std::int32_t RemainSeconds() {
    const std::optional<platform::DateTime> end = ReadCloseDate();
    if (!end) return -1;
    const double s = (*end - TimeUtil::Now()).TotalSeconds();
    // The check comes before the cast, which cuts off fractions: half a second left gives 0, still
    // running, while half a second past gives -1 and not 0.
    if (s < 0) return -1;
    // Clamped because casting a double beyond the int32 range is undefined.
    return s >= std::numeric_limits<std::int32_t>::max() ? std::numeric_limits<std::int32_t>::max()
                                                         : static_cast<std::int32_t>(s);
}

// The -1 of RemainSeconds is shown as zero time. 90000 seconds become 1 day, and the remaining
// 3600 go to ConvertTime.
std::string RemainTimeText(std::int32_t seconds) {
    if (seconds < 0) seconds = 0;
    const std::int32_t days = seconds / TimeUtil::DT_DAY;
    const std::string dayPart =
        days == 0 ? std::string() : std::to_string(days) + platform::ui::Localization::Get("VK_UI_0176") + " ";
    return dayPart + TimeUtil::ConvertTime(seconds - days * TimeUtil::DT_DAY);
}

bool IsFull() { return UserStorage::PerfectNumInTime() >= Korvo::Constants::PERFECT_COUNT_FOR_REWARD; }

void ResetRecord() {
    // Claim calls this inside its own transaction, so the two nest.
    StoreTransaction reset;
    UserStorage::SetBankRewardToReceive(false);
    UserStorage::ResetBankCloseDate();
    UserStorage::SetPerfectNumInTime(0);
}

bool Claim() {
    if (!IsFull()) return false;
    StoreTransaction claim;
    UserStorage::AddReward(Korvo::PuzzleRewardType::Coin, REWARD_COUNT);
    ResetRecord();
    return true;
}

}  // namespace Bank

void BankOpener::Open(GameClearResult result, std::function<void()> onClose) {
    // Holds onClose by reference, so it must not outlive this call.
    auto end = [&onClose] {
        if (onClose) onClose();
    };
    const std::int32_t stage = GlobalData::CurStageID();
    const bool beginnerTutorial = GlobalData::CurStageType() == ModeType::beginner && stage >= 1 && stage <= 4;
    if (result != GameClearResult::perfect || beginnerTutorial) return end();
    ++callCount;
    {
        // The scope ends this store step before the popup is opened, so the popup starts from the
        // updated record.
        StoreTransaction period;
        const std::optional<platform::DateTime> close = Bank::ReadCloseDate();
        if (!close || *close < TimeUtil::Now()) {
            UserStorage::SetPerfectNumInTime(0);
            UserStorage::ResetBankCloseDate();
        }
        if (UserStorage::BankNoFirst()) {
            // With a count below the target, calls 1 and 2 end here and call 3 goes on to open the
            // bank.
            if (!Bank::IsFull() && callCount < OPEN_CALL_COUNT) return end();
        } else {
            // The first qualifying clear skips the call count and starts its period now, whatever
            // end was stored.
            UserStorage::SetBankNoFirst(true);
            UserStorage::ResetBankCloseDate();
        }
    }
    // The count restarts only when the popup really opens (one already open keeps it).
    if (!ScreensGameManager::Current()->OpenPopup(PopupType::bank, onClose)) return end();
    callCount = 0;
}

std::int32_t BankOpener::CallCount() { return callCount; }
void BankOpener::ResetForTesting() { callCount = 0; }
