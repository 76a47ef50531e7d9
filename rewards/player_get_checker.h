#pragma once
// The announcer of newly won characters. Each call queues the characters whose condition is
// now met (the queue is stored, without repeats, so characters won while the game stopped are
// announced later) and shows them one playerReward popup at a time, oldest first; onEnd gets
// the number announced after the last popup has closed, or 0 at once when none is queued.
//
// A character leaves the queue in the same store step that grants it, once its popup is open;
// when the popup cannot open (one is already showing) the character stays queued and the
// sequence ends with the count shown so far, so the caller's chain goes on.
#include <cstdint>
#include <functional>

#include "platform/engine/component.h"

class PlayerGetChecker : public platform::Component {
public:
    std::int32_t curScheduleIndex = -1;
    std::int32_t rewardCount = 0;

    void OpenPanel_NewPlayer(std::function<void(std::int32_t count)> onEnd);
    bool IsRunning() const { return curScheduleIndex >= 0; }

private:
    void Next();
    std::function<void(std::int32_t)> onEnd_;
    // Bumped by every new sequence, so a close action of an older one does nothing.
    std::int32_t run_ = 0;
};
