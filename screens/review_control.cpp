#include "screens/review_control.h"

#include <utility>

#include "screens/screens_seams.h"
#include "storage/user_storage.h"

bool ReviewControl::CanReviewOpen() { return UserStorage::PlayerRewardTotalCount() >= UserStorage::ReviewIndex(); }

void ReviewControl::HandleReview(std::int32_t rewardCount, std::function<void()> onEnd) {
    auto end = [&onEnd] {
        if (onEnd) onEnd();
    };
    if (rewardCount == 0 || UserStorage::Review() || !CanReviewOpen()) return end();
    if (!ScreensGameManager::Current()->OpenPopup(Korvo::PopupType::Review, onEnd)) return end();
    UserStorage::SetReviewIndex(UserStorage::PlayerRewardTotalCount() + kCharactersBetweenQuestions);
}
