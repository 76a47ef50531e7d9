#include "screens/clear_popup_seams.h"

#include "foundation/math_util.h"

using Korvo::PuzzleRewardType;

PuzzleRewardType ClearPopupServices::RollRewardType() {
    return Korvo::MathUtil::RandomBool(0.3f) ? PuzzleRewardType::Hint : PuzzleRewardType::Coin;
}
void ClearPopupServices::ShowRewardVideo(std::function<void()> /*onReward*/) {}
std::int32_t ClearPopupServices::GetRewardNumRandomly(PuzzleRewardType type) {
    return type == PuzzleRewardType::Hint ? 1 : 15;
}
std::vector<std::int32_t> ClearPopupServices::GetBuyablePlayerIdList() { return {}; }
void ClearPopupServices::SetLockPlayerInfo(std::int32_t /*playerId*/) {}
void ClearPopupServices::InitBankButton(platform::Node* /*bankButton*/) {}
void ClearPopupServices::SetBankButton(platform::Node* /*bankButton*/) {}
void ClearPopupServices::SetDailyProgress(platform::Node* /*progress*/) {}
bool ClearPopupServices::IsDailyAllClear() { return false; }

std::shared_ptr<ClearPopupServices> ClearPopupServices::Current() {
    return Korvo::SeamSlot<ClearPopupServices, QuietClearPopupServices>::Current();
}
bool ClearPopupServices::IsInstalled() {
    return Korvo::SeamSlot<ClearPopupServices, QuietClearPopupServices>::IsInstalled();
}
std::shared_ptr<ClearPopupServices> ClearPopupServices::Install(std::shared_ptr<ClearPopupServices> impl) {
    return Korvo::SeamSlot<ClearPopupServices, QuietClearPopupServices>::Install(std::move(impl));
}
