// The character-selection popup and its grid, and the lock-info popup, built from their layouts
// over a small scripted catalogue: rows of three in the select order, owned and locked faces,
// the one select mark, the choice stored once when the popup closes, the gauge and the buy
// button against the coins, buying, and the coin video.
#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/progress_bar.h"
#include "platform/ui/sprite.h"
#include "platform/ui/widget.h"
#include "rewards/panel_hint_stage_reward.h"
#include "rewards/panel_lock_player_info.h"
#include "rewards/panel_player_select.h"
#include "rewards/player_scroll_view.h"
#include "rewards/player_select_button.h"
#include "rewards/player_select_seams.h"
#include "screens/popup_seams.h"
#include "screens/reward_ad_button.h"
#include "screens/screens_fixture.h"
#include "storage/store_seams.h"
#include "storage/store_transaction.h"
#include "storage/user_storage.h"

namespace screens_test {
namespace {

using Korvo::PlayerGetType;

constexpr std::int32_t kRandom = -1;
// Longer than any opening tween of these popups (input is blocked while one runs).
constexpr double kOpening = 0.4;

// A catalogue of our own: what each id needs, and how far the player is.
class FakeCatalogue : public PlayerSelectServices {
public:
    struct Entry {
        PlayerGetType type = PlayerGetType::playGames;
        std::int32_t value = 50;
        std::int32_t cur = 0;
        std::string plate;
    };
    std::vector<std::int32_t> order;
    std::map<std::int32_t, Entry> entries;
    std::vector<std::int32_t> shopTabs;
    std::int32_t rewardRolls = 0;

    std::vector<std::int32_t> GetPlayerIdListForSelectOrder() override { return order; }
    // Only what the store lists: the random choice is the grid's own business.
    bool HasPlayer(std::int32_t id) override {
        const std::vector<std::int32_t> mine = UserStorage::MyPlayers();
        return std::find(mine.begin(), mine.end(), id) != mine.end();
    }
    std::string GetPlayerTexture(std::int32_t) override { return "player_default"; }
    PlayerGetType GetPlayerGetType(std::int32_t id) override { return entries[id].type; }
    std::int32_t GetPlayerGetValue(std::int32_t id) override { return entries[id].value; }
    std::int32_t GetPlayerCurGetValue(std::int32_t id) override {
        return entries[id].type == PlayerGetType::onlyCoin ? UserStorage::Coin() : entries[id].cur;
    }
    float GetPlayerRewardProcessRate(std::int32_t id) override {
        const std::int32_t value = entries[id].value;
        return value > 0 ? std::min(1.0f, static_cast<float>(GetPlayerCurGetValue(id)) / static_cast<float>(value)) : 1.0f;
    }
    std::string GetPlayerRewardCondition(std::int32_t id) override { return "condition " + std::to_string(id); }
    std::string GetPlayerGetMarkName(std::int32_t id) override { return entries[id].plate; }
    std::int32_t GetRewardNumRandomly(Korvo::PuzzleRewardType) override {
        ++rewardRolls;
        return 20;
    }
    void SetShopTab(PopupBase*, std::int32_t tab) override { shopTabs.push_back(tab); }
};

class FakeVideo : public PopupServices {
public:
    bool earned = true;
    int guards = 0;
    void RegistAdsCallbacks(bool interstitial) override {
        EXPECT_FALSE(interstitial);
        ++guards;
    }
    void ShowRewardVideo(std::function<void()> onReward) override {
        if (earned) onReward();
    }
};

class CountingStore : public PlayerStoreGameManager {
public:
    int changes = 0;
    void OnChangePlayer() override { ++changes; }
    const std::vector<std::int32_t>& GetSubscriptionPlayerIdList() override { return none; }
    std::vector<std::int32_t> none;
};

class PlayerSelectTest : public ScreensTest {
protected:
    PlayerSelectTest() {
        UserStorage::ResetForTesting();
        // 10 ids: -1, the default 0, one for coins, two on stars (full and one short), one on a
        // mode's clears, and four on games played.
        catalogue->order = {kRandom, 0, 1, 2, 3, 4, 5, 6, 7, 8};
        catalogue->entries[0] = {PlayerGetType::none, 0, 0, ""};
        catalogue->entries[1] = {PlayerGetType::onlyCoin, 100, 0, ""};
        catalogue->entries[2] = {PlayerGetType::stars, 10, 10, ""};
        catalogue->entries[3] = {PlayerGetType::stars, 10, 9, ""};
        catalogue->entries[4] = {PlayerGetType::modeStageClear, 5, 2, "img_plate_paris"};
        for (std::int32_t id = 5; id <= 8; ++id) catalogue->entries[id] = {PlayerGetType::playGames, 50, 25, ""};
        UserStorage::SetMyPlayers({0, 5});
        UserStorage::SetCurPlayer(0);
        PlayerStoreGameManager::Install(store);
        RegisterPlayerSelectPopups();
        RegisterHintStageRewardPopup();
        BuildPopups();
        Korvo::EventBusSystem::EventBus::Subscribe<GameEventType>(
            Korvo::Delegate<GameEventType, const EventParam&>(this, &PlayerSelectTest::OnEvent));
        Korvo::EventBusSystem::EventBus::Subscribe<GameEventType>(
            Korvo::Delegate<GameEventType>(this, &PlayerSelectTest::OnPlainEvent));
    }
    ~PlayerSelectTest() override {
        PlayerStoreGameManager::Install(nullptr);
        UserStorage::ResetForTesting();
    }
    // Whether each store write of coins or characters landed inside a store transaction (the
    // coins are posted without a parameter, the characters with one).
    void Write(GameEventType e) {
        writes.push_back(std::string(Korvo::EnumName(e)) + (StoreTransaction::Active() ? " in one step" : " alone"));
    }
    void OnPlainEvent(GameEventType e) {
        if (e == GameEventType::ChangeCoinCount) Write(e);
    }
    void OnEvent(GameEventType e, const EventParam& p) {
        if (e == GameEventType::GetMyPlayer) Write(e);
        if (e == GameEventType::GetPlayerByCoin) bought.push_back(p.As<int>());
        if (e == GameEventType::CLICK_AD || e == GameEventType::AD_END)
            ads.push_back(std::string(Korvo::EnumName(e)) + " " + p.As<std::string>());
    }

    PanelPlayerSelect* OpenSelect() {
        auto* p = facade->OpenPopupAs<PanelPlayerSelect>(PopupType::playerSelect);
        Wait(kOpening);
        return p;
    }
    PlayerScrollView* View() const {
        return static_cast<PanelPlayerSelect*>(Popup(PopupType::playerSelect))->playerScrollView.Get();
    }
    // The shown cells of the grid, in row order.
    std::vector<PlayerSelectButton*> Cells() const {
        std::vector<PlayerSelectButton*> out;
        for (const auto& row : View()->itemList)
            for (const auto& h : static_cast<PlayerScrollViewItem*>(row.Get())->playerSelectButtons)
                if (h.Get() && h->node()->ActiveInHierarchy()) out.push_back(h.Get());
        return out;
    }
    PlayerSelectButton* Cell(std::int32_t id) const {
        for (PlayerSelectButton* b : Cells())
            if (b->GetPlayerID() == id) return b;
        ADD_FAILURE() << "no shown cell for " << id;
        return nullptr;
    }
    std::vector<std::int32_t> Marked() const {
        std::vector<std::int32_t> ids;
        for (PlayerSelectButton* b : Cells())
            if (b->IsSelectMarkShown()) ids.push_back(b->GetPlayerID());
        return ids;
    }
    // A finger taps the middle of the button's widget.
    void Tap(const platform::ui::Button* button) {
        ASSERT_TRUE(button->node()->ActiveInHierarchy()) << button->node()->Name() << " is not shown";
        const auto* w = button->node()->GetComponent<ui::Widget>();
        const auto c = w->WorldCorners();
        engine.TapUi({(c[0].x + c[2].x) * 0.5f, (c[0].y + c[2].y) * 0.5f});
        Wait(kOpening);  // whatever the tap opened has finished opening
    }
    PanelLockPlayerInfo* LockInfo() const {
        return dynamic_cast<PanelLockPlayerInfo*>(control->GetOpeningPopup(PopupType::lockPlayerInfo));
    }
    PanelLockPlayerInfo* OpenLockInfo(std::int32_t id) {
        auto* p = facade->OpenPopupAs<PanelLockPlayerInfo>(PopupType::lockPlayerInfo);
        if (p) p->Set(id);
        Wait(kOpening);
        return p;
    }
    template <class W> static bool Visible(const platform::Handle<W>& h) {
        if constexpr (std::is_same_v<W, Node>) return h.Get() && h->ActiveInHierarchy();
        else return h.Get() && h->node()->ActiveInHierarchy();
    }

    std::shared_ptr<FakeCatalogue> catalogue = std::make_shared<FakeCatalogue>();
    std::shared_ptr<FakeVideo> video = std::make_shared<FakeVideo>();
    std::shared_ptr<CountingStore> store = std::make_shared<CountingStore>();
    Korvo::ScopedSeam<PlayerSelectServices> catalogueGuard{catalogue};
    Korvo::ScopedSeam<PopupServices> videoGuard{video};
    std::vector<int> bought;
    std::vector<std::string> ads;
    std::vector<std::string> writes;
};

TEST_F(PlayerSelectTest, GridHoldsRowsOfThreeInTheSelectOrderWithEachCellsFace) {
    PanelPlayerSelect* p = OpenSelect();
    ASSERT_NE(p, nullptr);
    // 10 ids: rows 0, 3, 6, 9 of 3, 3, 3 and 1; the last row's other two cells hidden.
    std::vector<int> rowIds, rowSizes;
    for (const auto& r : View()->itemDataList) {
        rowIds.push_back(r->dataID);
        rowSizes.push_back(static_cast<int>(static_cast<PlayerScrollViewItem::Data&>(*r).playerIdList.size()));
    }
    EXPECT_EQ(rowIds, (std::vector<int>{0, 3, 6, 9}));
    EXPECT_EQ(rowSizes, (std::vector<int>{3, 3, 3, 1}));
    std::vector<std::int32_t> shown;
    for (PlayerSelectButton* b : Cells()) shown.push_back(b->GetPlayerID());
    EXPECT_EQ(shown, catalogue->order);
    // Owned 0 and 5 of the 9 characters (the random choice not counted).
    EXPECT_EQ(p->lblNum->Text(), "2 / 9");

    struct Case { std::int32_t id; bool owned; bool coin; std::string plate; float fill; };
    const Case cases[] = {{kRandom, true, false, "", 0}, {0, true, false, "", 0}, {1, false, true, "", 0.0f},
                          {3, false, false, "", 0.9f}, {4, false, false, "img_plate_paris", 0.4f}, {5, true, false, "", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        PlayerSelectButton* b = Cell(c.id);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(Visible(b->btnUnlock), c.owned);
        EXPECT_EQ(Visible(b->btnLock), !c.owned);
        EXPECT_EQ(Visible(b->texPlayer), c.owned);
        EXPECT_EQ(Visible(b->texPlayerLock), !c.owned);
        EXPECT_EQ(Visible(b->coinMark), c.coin);
        EXPECT_EQ(Visible(b->getTypeMark), !c.plate.empty());
        if (!c.plate.empty()) {
            EXPECT_EQ(b->getTypeMark->SpriteName(), c.plate);
        }
        if (!c.owned) {
            EXPECT_FLOAT_EQ(b->spriteLock->FillAmount(), c.fill);
        }
    }
}

TEST_F(PlayerSelectTest, OneMarkFollowsTheChoiceWhichIsStoredOnceWhenThePopupCloses) {
    OpenSelect();
    EXPECT_EQ(Marked(), (std::vector<std::int32_t>{0}));
    Tap(Cell(5)->btnUnlock.Get());
    EXPECT_EQ(Marked(), (std::vector<std::int32_t>{5}));
    Tap(Cell(5)->btnUnlock.Get());  // the chosen one again: nothing changes
    Tap(Cell(kRandom)->btnUnlock.Get());
    EXPECT_EQ(Marked(), (std::vector<std::int32_t>{kRandom}));
    // A locked cell opens its lock info and leaves the choice.
    Tap(Cell(3)->btnLock.Get());
    ASSERT_NE(LockInfo(), nullptr);
    EXPECT_EQ(LockInfo()->playerID, 3);
    facade->ClosePopupWithoutTween(PopupType::lockPlayerInfo);
    EXPECT_EQ(Marked(), (std::vector<std::int32_t>{kRandom}));
    // Nothing is stored while the popup is open.
    EXPECT_EQ(UserStorage::CurPlayer(), 0);
    EXPECT_EQ(store->changes, 0);

    Tap(static_cast<PanelPlayerSelect*>(Popup(PopupType::playerSelect))->btnClose.Get());
    EXPECT_FALSE(Shown(PopupType::playerSelect));
    EXPECT_EQ(UserStorage::CurPlayer(), kRandom);
    EXPECT_EQ(store->changes, 1);

    // Opened and closed again without a change: nothing stored, nobody told.
    OpenSelect();
    EXPECT_EQ(Marked(), (std::vector<std::int32_t>{kRandom}));
    facade->ClosePopupWithoutTween(PopupType::playerSelect);
    EXPECT_EQ(UserStorage::CurPlayer(), kRandom);
    EXPECT_EQ(store->changes, 1);
}

TEST_F(PlayerSelectTest, ARowObjectThatTakesAnotherRecordLeavesNoSecondMark) {
    OpenSelect();
    ASSERT_GE(View()->itemList.size(), 2u);
    auto* first = static_cast<PlayerScrollViewItem*>(View()->itemList[0].Get());
    auto* second = static_cast<PlayerScrollViewItem*>(View()->itemList[1].Get());
    ASSERT_EQ(first->realData->dataID, 0);
    ASSERT_EQ(second->realData->dataID, 3);
    // The two row objects trade records, as recycled rows do: the chosen character (0) is now
    // drawn by a cell other than the one that showed it first.
    const auto rowOf0 = first->data, rowOf3 = second->data;
    first->SetData(rowOf3);
    second->SetData(rowOf0);
    EXPECT_EQ(Marked(), (std::vector<std::int32_t>{0}));
    Tap(Cell(kRandom)->btnUnlock.Get());
    EXPECT_EQ(Marked(), (std::vector<std::int32_t>{kRandom}));
}

TEST_F(PlayerSelectTest, GaugeTakesTheFullColourOnlyOnceTheConditionIsMet) {
    struct Case { std::int32_t id; const char* state; platform::ui::Color colour; };
    const Case cases[] = {{2, "(10 / 10)", PanelLockPlayerInfo::GAUGE_COLOR_FULL},
                          {3, "(9 / 10)", PanelLockPlayerInfo::GAUGE_COLOR_NORMAL}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        PanelLockPlayerInfo* p = OpenLockInfo(c.id);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->lblCondition->Text(), "condition " + std::to_string(c.id));
        EXPECT_EQ(p->lblConditionState->Text(), c.state);
        const platform::ui::Color got = p->conditionBar->ForegroundColor();
        EXPECT_FLOAT_EQ(got.r, c.colour.r);
        EXPECT_FLOAT_EQ(got.g, c.colour.g);
        EXPECT_FLOAT_EQ(got.b, c.colour.b);
        // Won by a counter: no purchase, no video.
        EXPECT_TRUE(Visible(p->modeNormal));
        EXPECT_FALSE(Visible(p->modeCoin));
        EXPECT_FALSE(Visible(p->btnReward));
        facade->ClosePopupWithoutTween(PopupType::lockPlayerInfo);
    }
}

TEST_F(PlayerSelectTest, BuyButtonFollowsTheCoinsAtThePrice) {
    UserStorage::SetCoin(99);
    PanelLockPlayerInfo* p = OpenLockInfo(1);
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(Visible(p->modeCoin));
    EXPECT_FALSE(Visible(p->modeNormal));
    EXPECT_FALSE(Visible(p->btnBuy));
    EXPECT_TRUE(Visible(p->buyOff));
    EXPECT_EQ(p->lblConditionState->Text(), "(99 / 100)");
    // Coins earned while it is open switch it at once.
    UserStorage::SetCoin(100);
    EXPECT_TRUE(Visible(p->btnBuy));
    EXPECT_FALSE(Visible(p->buyOff));
    EXPECT_EQ(p->lblConditionState->Text(), "(100 / 100)");
    UserStorage::SetCoin(99);
    EXPECT_FALSE(Visible(p->btnBuy));
    // Closed, it no longer follows.
    facade->ClosePopupWithoutTween(PopupType::lockPlayerInfo);
    UserStorage::SetCoin(100);
    EXPECT_TRUE(p->buyOff->ActiveSelf());
}

TEST_F(PlayerSelectTest, BuyingDebitsGrantsAnnouncesAndUnlocksTheCellAfterTheAnnouncement) {
    UserStorage::SetCoin(130);
    OpenSelect();
    Tap(Cell(1)->btnLock.Get());
    PanelLockPlayerInfo* p = LockInfo();
    ASSERT_NE(p, nullptr);
    Tap(p->btnShop.Get());
    EXPECT_EQ(catalogue->shopTabs, (std::vector<std::int32_t>{1}));
    facade->ClosePopupWithoutTween(PopupType::shop);
    writes.clear();
    Tap(p->btnBuy.Get());
    EXPECT_EQ(writes, (std::vector<std::string>{"ChangeCoinCount in one step", "GetMyPlayer in one step"}));
    EXPECT_EQ(UserStorage::Coin(), 30);
    EXPECT_TRUE(UserStorage::HasPlayer(1));
    EXPECT_EQ(UserStorage::PlayerRewardTotalCount(), 1);
    EXPECT_FALSE(Shown(PopupType::lockPlayerInfo));
    ASSERT_TRUE(Shown(PopupType::playerReward));
    // The cell turns when the announcement has closed.
    EXPECT_TRUE(bought.empty());
    EXPECT_TRUE(Visible(Cell(1)->btnLock));
    facade->ClosePopupWithoutTween(PopupType::playerReward);
    EXPECT_EQ(bought, (std::vector<int>{1}));
    EXPECT_TRUE(Visible(Cell(1)->btnUnlock));
    EXPECT_FALSE(Visible(Cell(1)->btnLock));
}

TEST_F(PlayerSelectTest, AStalePressBuysNothing) {
    UserStorage::SetCoin(100);
    PanelLockPlayerInfo* p = OpenLockInfo(1);
    ASSERT_NE(p, nullptr);
    // The coins went below the price without the popup hearing of it (a write elsewhere).
    UserStorage::SetCoin(60);
    p->OnClick_Buy();
    EXPECT_EQ(UserStorage::Coin(), 60);
    EXPECT_FALSE(UserStorage::HasPlayer(1));
    EXPECT_TRUE(Shown(PopupType::lockPlayerInfo));
    EXPECT_FALSE(Shown(PopupType::playerReward));
    // Owned by now (won another way): the coins stay too.
    UserStorage::SetCoin(500);
    UserStorage::AddRewardPlayer(1);
    p->OnClick_Buy();
    EXPECT_EQ(UserStorage::Coin(), 500);
    EXPECT_FALSE(Shown(PopupType::playerReward));
}

TEST_F(PlayerSelectTest, CoinVideoPaysAndUsesOneOfTodaysVideos) {
    struct Case { std::int32_t left; bool shown; const char* count; };
    const Case cases[] = {{2, true, "2"}, {0, false, "0"}, {-3, false, "0"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.left);
        UserStorage::SetAdCountForCoin(c.left);
        PanelLockPlayerInfo* p = OpenLockInfo(1);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(Visible(p->btnReward), c.shown);
        EXPECT_EQ(p->lblAdCount->Text(), c.count);
        facade->ClosePopupWithoutTween(PopupType::lockPlayerInfo);
    }

    UserStorage::SetCoin(0);
    UserStorage::SetAdCountForCoin(1);
    PanelLockPlayerInfo* p = OpenLockInfo(1);
    // A video that ends without its reward changes nothing.
    video->earned = false;
    Tap(p->btnReward->onButtonCoin.Get());
    EXPECT_EQ(UserStorage::Coin(), 0);
    EXPECT_EQ(UserStorage::AdCountForCoin(), 1);
    EXPECT_FALSE(Shown(PopupType::hintStageReward));

    video->earned = true;
    writes.clear();
    Tap(p->btnReward->onButtonCoin.Get());
    EXPECT_EQ(writes, (std::vector<std::string>{"ChangeCoinCount in one step"}));
    EXPECT_EQ(UserStorage::Coin(), 20);
    EXPECT_EQ(UserStorage::AdCountForCoin(), 0);
    EXPECT_EQ(catalogue->rewardRolls, 1);
    EXPECT_EQ(video->guards, 2);
    EXPECT_EQ(ads, (std::vector<std::string>{"CLICK_AD playerPurchase_Coin", "CLICK_AD playerPurchase_Coin",
                                             "AD_END playerPurchase_Coin"}));
    ASSERT_TRUE(Shown(PopupType::hintStageReward));
    // The offer is read again once the reward popup closes: none left today.
    EXPECT_TRUE(Visible(p->btnReward));
    facade->ClosePopupWithoutTween(PopupType::hintStageReward);
    EXPECT_FALSE(Visible(p->btnReward));
    EXPECT_EQ(p->lblAdCount->Text(), "0");
    EXPECT_EQ(p->lblConditionState->Text(), "(20 / 100)");
}

}  // namespace
}  // namespace screens_test
