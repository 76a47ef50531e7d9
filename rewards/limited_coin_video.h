#pragma once
// The coin video limited to UserStorage::AdCountForCoin a day, offered by the character lock
// info and the theme unlock: nothing when today's videos are used up; otherwise the rewarded
// video, and once it is earned the coins through the reward popup and one video fewer, in one
// store step. `place` names the offer in the CLICK_AD and AD_END posts; `rollAmount` draws the
// coins (inside that store step, so whatever the draw marks lands with them); onRewardClosed
// runs when the reward popup has closed. No popup (one is already open): nothing is paid.
#include <cstdint>
#include <functional>
#include <string>

void ShowLimitedCoinVideo(const std::string& place, std::function<std::int32_t()> rollAmount,
                          std::function<void()> onRewardClosed);
