#pragma once
// The review prompt rule, held by the game manager. After a win of one or more characters it
// opens the review popup (Review), unless the player already said yes or fewer characters
// than the stored review index have been won; each question moves the index five characters
// on. onEnd runs when the popup closes, or at once when none opens.
//
//   reviewControl->HandleReview(charactersWon, [] { nextStep(); });
#include <cstdint>
#include <functional>

#include "platform/engine/component.h"

class ReviewControl : public platform::Component {
public:
    // Characters to win after a question before the next one may come.
    static constexpr std::int32_t kCharactersBetweenQuestions = 5;

    void Init() {}
    void HandleReview(std::int32_t rewardCount, std::function<void()> onEnd);
    // The characters won so far reach the review index.
    static bool CanReviewOpen();
};
