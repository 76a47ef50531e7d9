#include "rewards/player_get_checker.h"

void PlayerGetChecker::OpenPanel_NewPlayer(std::function<void(std::int32_t)> onEnd) {
    if (onEnd) onEnd(0);
}
