#pragma once
// The announcer of newly won characters. With one character and no unlock conditions yet
// there is never a new one: it stands in until the catalogue's unlocks are built and ends its
// step at once.
#include <cstdint>
#include <functional>

#include "platform/engine/component.h"

class PlayerGetChecker : public platform::Component {
public:
    // onEnd gets the number of characters announced: 0, at once.
    void OpenPanel_NewPlayer(std::function<void(std::int32_t count)> onEnd);
};
