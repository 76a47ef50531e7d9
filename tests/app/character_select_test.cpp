// The character popups in the running game: both open through the game manager as their own
// classes, and the grid's order comes from the game manager's catalogue with the random choice
// first, once.
#include <algorithm>
#include <vector>

#include "game_manager_fixture.h"
#include "rewards/panel_lock_player_info.h"
#include "rewards/panel_player_select.h"
#include "rewards/player_select_seams.h"

namespace app_test {
namespace {

TEST_F(GameManagerTest, TheCharacterPopupsOpenWithTheCataloguesOrderAndTheRandomChoiceFirst) {
    StartUp();
    EXPECT_NE(dynamic_cast<PanelPlayerSelect*>(gm->OpenPopup(PopupType::playerSelect)), nullptr);
    EXPECT_NE(dynamic_cast<PanelLockPlayerInfo*>(gm->OpenPopup(PopupType::lockPlayerInfo)), nullptr);

    const std::vector<std::int32_t> ids = PlayerSelectServices::Current()->GetPlayerIdListForSelectOrder();
    ASSERT_FALSE(ids.empty());
    EXPECT_EQ(ids.front(), -1);
    EXPECT_EQ(std::count(ids.begin(), ids.end(), -1), 1);
    const std::vector<std::int32_t> catalogue = gm->GetPlayerIdListForSelectOrder();
    for (std::int32_t id : catalogue) EXPECT_NE(std::find(ids.begin(), ids.end(), id), ids.end()) << id;
    EXPECT_EQ(ids.size(), catalogue.size() + (std::count(catalogue.begin(), catalogue.end(), -1) ? 0 : 1));
}

}  // namespace
}  // namespace app_test
