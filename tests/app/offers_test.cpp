// The shop and the mode unlock in the running game: the shop pays one hint or five coins
// through the reward popup and shows the new balance once it closes; the unlock popup of a
// locked theme follows the coins, unlocks at exactly the price in one store step (a stale or
// repeated press takes nothing), offers the shop's coin tab and a limited video while coins are
// short, and the mode's button opens its stages afterwards.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "game_manager_fixture.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/localization.h"
#include "platform/ui/progress_bar.h"
#include "platform/ui/widget.h"
#include "play/game_mode_control.h"
#include "play/tuning.h"
#include "rewards/offer_seams.h"
#include "rewards/panel_shop.h"
#include "rewards/panel_theme_purchase.h"
#include "screens/mode_select_button.h"
#include "screens/popup_seams.h"
#include "screens/reward_ad_button.h"

namespace app_test {
namespace {

using Korvo::PuzzleRewardType;
namespace ui = platform::ui;

// Rewarded videos that pay (or are abandoned) at once; the rest is the game manager's own.
class InstantVideos : public PopupServices {
public:
    // The wrapped services must be the ones in force before this object is installed, since every
    // call other than the two about ads is passed on to them.
    explicit InstantVideos(std::shared_ptr<PopupServices> real) : real_(std::move(real)) {}
    void RegistAdsCallbacks(bool) override { log.push_back("guard"); }
    // The reward callback runs inside this call, so whatever a video pays has already happened
    // when the test's Click() returns. With completes false the callback is dropped, which is all
    // that a caller sees of an abandoned video.
    void ShowRewardVideo(std::function<void()> onReward) override {
        log.push_back("video");
        if (completes) onReward();
    }
    std::string GetModeName(ModeType mode) override { return real_->GetModeName(mode); }
    std::int32_t GetPuzzleCount(ModeType mode) override { return real_->GetPuzzleCount(mode); }
    std::string GetSpriteName_Plate(ModeType mode) override { return real_->GetSpriteName_Plate(mode); }
    void SetThemePurchase(PopupBase* popup, ModeType mode) override { real_->SetThemePurchase(popup, mode); }

    // Read at each video rather than at construction, so a test can let one press pay and then
    // have the next one abandoned.
    bool completes = true;
    // Holds the ad calls in the order they came, which lets a test check that the guard is
    // registered before the video is shown.
    std::vector<std::string> log;

private:
    std::shared_ptr<PopupServices> real_;
};

class OffersTest : public GameManagerTest {
protected:
    void SetUp() override {
        // Has to come first: the lines below use gm and the current popup services, and both
        // belong to the started game.
        StartUp();
        // The mode table with the shipped prices, as the main scene gives the game manager.
        auto* modes = platform::Node::Create("Modes")->AddComponent<GameModeControl>();
        modes->LoadModeInfos(Tuning::Current());
        gm->gameModeControl = modes;
        // Current() is evaluated here, one line before the seam puts the wrapper in its place.
        // Reversed, the wrapper would be handed itself and its forwarded calls would never reach
        // the game's services.
        videos = std::make_shared<InstantVideos>(PopupServices::Current());
        videoGuard = std::make_unique<Korvo::ScopedSeam<PopupServices>>(videos);
    }

    template <class P>
    P* Open(PopupType type) {
        // The result is null both when no popup opens and when the one that opens is of another
        // class, so tests assert on it before touching a field.
        return dynamic_cast<P*>(gm->OpenPopup(type));
    }
    // Looks at the node's own flag only; a node that is active under a hidden parent still counts
    // as shown. A null node counts as not shown.
    static bool Shown(platform::Node* n) { return n && n->ActiveSelf(); }
    template <class T>
    static bool Shown(const platform::Handle<T>& h) {
        // An empty handle reads as not shown, matching the overload for plain nodes.
        return h.Get() && h->node()->ActiveSelf();
    }
    static std::string Text(const platform::Handle<ui::Label>& l) { return l->Text(); }
    void CloseReward() { gm->ClosePopupWithoutTween(PopupType::hintStageReward); }

    std::shared_ptr<InstantVideos> videos;
    // Declared after videos, so it is destroyed first and the seam ends while the services it
    // installed are still held by the fixture.
    std::unique_ptr<Korvo::ScopedSeam<PopupServices>> videoGuard;
};

// --- the shop ---------------------------------------------------------------------------------

TEST_F(OffersTest, TheShopPaysOneHintOrFiveCoinsThroughTheRewardPopupAndShowsTheBalanceAfterIt) {
    UserStorage::SetHint(2);
    // Five digits make the label's thousands separator visible: 12345 has to read as "12,345".
    UserStorage::SetCoin(12345);
    auto* shop = Open<PanelShop>(PopupType::shop);
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->curTapType, PanelShop::TabType::hint);
    EXPECT_EQ(Text(shop->lblCurHint), "2");
    EXPECT_EQ(Text(shop->lblCurCoin), "12,345");
    EXPECT_TRUE(Shown(shop->curHintRoot.Get()));
    EXPECT_FALSE(Shown(shop->curCoinRoot.Get()));

    // The click goes through the whole chain at once: the button, the ad guard, the video, the
    // credit and the opening of the reward popup.
    shop->rewardButtonHint->onButtonHint->Click();
    EXPECT_EQ(videos->log, (std::vector<std::string>{"guard", "video"}));
    EXPECT_TRUE(IsOpen(PopupType::hintStageReward));
    // The store is already at 3 while the reward popup is open. The shop's own label is read only
    // after CloseReward(), because that is when the new balance is due to show.
    EXPECT_EQ(UserStorage::Hint(), 3) << "credited as the reward popup shows it";
    CloseReward();
    EXPECT_EQ(Text(shop->lblCurHint), "3");

    shop->SetTab(PanelShop::TabType::coin);
    EXPECT_TRUE(Shown(shop->curCoinRoot.Get()));
    EXPECT_FALSE(Shown(shop->curHintRoot.Get()));
    EXPECT_TRUE(Shown(shop->tabContents[1].Get()));
    EXPECT_FALSE(Shown(shop->tabContents[0].Get()));
    shop->rewardButtonCoin->onButtonCoin->Click();
    // 12345 plus the five coins of the shop video gives 12350, with no hint paid alongside.
    EXPECT_EQ(UserStorage::Coin(), 12350);
    CloseReward();
    EXPECT_EQ(Text(shop->lblCurCoin), "12,350");

    // An abandoned video pays nothing and opens nothing.
    videos->completes = false;
    shop->rewardButtonCoin->onButtonCoin->Click();
    EXPECT_FALSE(IsOpen(PopupType::hintStageReward));
    EXPECT_EQ(UserStorage::Coin(), 12350);

    // Every opening starts on the hint tab again.
    gm->ClosePopupWithoutTween(PopupType::shop);
    // The same panel object comes back on a second opening, so the coin tab chosen above would
    // still be selected unless opening resets it.
    ASSERT_EQ(Open<PanelShop>(PopupType::shop), shop);
    EXPECT_EQ(shop->curTapType, PanelShop::TabType::hint);
    EXPECT_TRUE(Shown(shop->tabContents[0].Get()));
}

// --- the mode unlock --------------------------------------------------------------------------

class ThemeUnlockTest : public OffersTest {
protected:
    void SetUp() override {
        OffersTest::SetUp();
        // Kept from the mode table that the base SetUp has just loaded. The tests state their
        // balances relative to it, so they hold for whatever positive price is configured.
        price = gm->GetThemePrice(ModeType::rome);
        ASSERT_GT(price, 0);
        // Rome's button of the level-selection screen.
        platform::Node* n = platform::Node::Create("BtnRome", root);
        button = n->AddComponent<ThemeSelectButton>();
        // The button and its lock are attached before Init and Set run, so both calls find them in
        // place.
        button->btn = platform::Node::Create("Btn", n)->AddComponent<ui::Button>();
        button->lockObj = platform::Node::Create("Lock", n);
        button->Init(ModeType::rome);
        button->Set(0, 60);
    }
    // Presses rome's locked button: the unlock popup opens, filled for rome.
    PanelThemePurchase* PressLocked() {
        button->btn->Click();
        auto* panel = dynamic_cast<PanelThemePurchase*>(gm->GetOpeningPopup(PopupType::themePurchase));
        // A googletest ASSERT can only be used in a function returning void, so this one records
        // the failure and goes on. Callers must still assert that the returned panel is not null.
        EXPECT_NE(panel, nullptr);
        if (panel) {
            EXPECT_EQ(panel->stageType, ModeType::rome);
        }
        return panel;
    }

    std::int32_t price = 0;
    ThemeSelectButton* button = nullptr;
};

TEST_F(ThemeUnlockTest, CoinsEqualToThePriceUnlockOneLessShowsTheWayToTheShop) {
    struct Case {
        std::int32_t coinsOverPrice;
        bool buy;
    };
    // The case that cannot buy stands between two that can, so each opening has to undo what the
    // previous one showed. Nothing is bought in the loop, which keeps the button locked for the
    // next press.
    for (const Case c : {Case{0, true}, Case{-1, false}, Case{1, true}}) {
        SCOPED_TRACE("coins = price + " + std::to_string(c.coinsOverPrice));
        UserStorage::SetCoin(price + c.coinsOverPrice);
        PanelThemePurchase* panel = PressLocked();
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(Shown(panel->btnBuy), c.buy);
        EXPECT_EQ(Shown(panel->buyOff.Get()), !c.buy);
        EXPECT_TRUE(Shown(panel->btnShop));
        EXPECT_EQ(Text(panel->lblConditionState),
                  "(" + std::to_string(price + c.coinsOverPrice) + " / " + std::to_string(price) + ")");
        // One coin short gives (price - 1) / price, for example 199 / 200 = 0.995. One coin over
        // would give slightly more than 1 and has to be clamped to exactly 1.
        const float expected = c.buy ? 1.0f : static_cast<float>(price - 1) / static_cast<float>(price);
        EXPECT_FLOAT_EQ(panel->conditionBar->Value(), expected);
        EXPECT_EQ(panel->conditionBar->ForegroundColor(),
                  c.buy ? PanelThemePurchase::GAUGE_COLOR_FULL : PanelThemePurchase::GAUGE_COLOR_NORMAL);
        // Closed before the next case so that the next press opens the popup afresh and fills it
        // from the new balance.
        gm->ClosePopupWithoutTween(PopupType::themePurchase);
    }
}

TEST_F(ThemeUnlockTest, TheUnlockTakesThePriceOnceAndTheModeOpensAfterTheConfirmation) {
    UserStorage::SetCoin(2 * price);  // enough for a second, wrongful, debit
    PanelThemePurchase* panel = PressLocked();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->OnClick_Buy());
    // Starting from twice the price, one debit leaves exactly the price. A second debit would
    // leave 0, and it could not be refused for lack of coins, so only the ownership check can stop
    // it.
    EXPECT_EQ(UserStorage::Coin(), price);
    EXPECT_TRUE(UserStorage::HasStage(ModeType::rome));
    EXPECT_FALSE(IsOpen(PopupType::themePurchase));
    ASSERT_TRUE(IsOpen(PopupType::modePurchaseConfirm));
    auto* confirm = dynamic_cast<PanelModePurchaseConfirm*>(gm->GetOpeningPopup(PopupType::modePurchaseConfirm));
    EXPECT_EQ(confirm->lblTitle->Text(), ui::Localization::Get("VK_UI_0101"));
    EXPECT_EQ(confirm->lblCondition->Text(), gm->GetModeName(ModeType::rome));

    // A second press of a button from a stale frame: the mode is owned, nothing is taken.
    EXPECT_FALSE(panel->OnClick_Buy());
    EXPECT_EQ(UserStorage::Coin(), price);
    EXPECT_EQ(UserStorage::PurchasedStage(), (std::vector<ModeType>{ModeType::rome}));

    EXPECT_TRUE(Shown(button->lockObj.Get())) << "the buttons hear of it when the confirmation closes";
    gm->ClosePopupWithoutTween(PopupType::modePurchaseConfirm);
    EXPECT_FALSE(Shown(button->lockObj.Get()));
    // The same click that opened the unlock popup now selects the mode, since the lock is gone.
    button->btn->Click();
    EXPECT_FALSE(IsOpen(PopupType::themePurchase));
    EXPECT_EQ(UserStorage::CurStageType(), ModeType::rome);
    // The scene change is not finished when the click returns, so the game is run on before the
    // current scene is checked.
    RunFor(3.0);
    EXPECT_EQ(changer->GetCurSceneType(), SceneType::SelectStage);
    EXPECT_FALSE(TableStage::instance()->GetPlayableStageIds(ModeType::rome).empty());
}

TEST_F(ThemeUnlockTest, APressAfterTheCoinsFellShortUnlocksNothing) {
    UserStorage::SetCoin(price);
    PanelThemePurchase* panel = PressLocked();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(Shown(panel->btnBuy));
    UserStorage::SetCoin(price - 1);  // spent elsewhere while the popup shows
    // Nothing is called on the panel between SetCoin and this check: the change of balance alone
    // has to hide the button. The direct call below then tests the handler's own check, which a
    // hidden button does not replace.
    EXPECT_FALSE(Shown(panel->btnBuy)) << "the popup follows the coins";
    EXPECT_FALSE(panel->OnClick_Buy());
    EXPECT_EQ(UserStorage::Coin(), price - 1);
    EXPECT_FALSE(UserStorage::HasStage(ModeType::rome));
    EXPECT_TRUE(IsOpen(PopupType::themePurchase));
    EXPECT_FALSE(IsOpen(PopupType::modePurchaseConfirm));
}

TEST_F(ThemeUnlockTest, TheCoinVideoPaysWhileVideosAreLeftAndTheGaugeFollowsItLive) {
    // Ten coins short, so the 25 of the first coin video end 15 above the price and take the popup
    // from locked to affordable in one step.
    UserStorage::SetCoin(price - 10);
    UserStorage::SetAdCountForCoin(1);
    PanelThemePurchase* panel = PressLocked();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(Shown(panel->btnReward));
    EXPECT_EQ(Text(panel->lblAdCount), "1");
    EXPECT_FALSE(Shown(panel->btnBuy));

    panel->btnReward->onButtonCoin->Click();
    ASSERT_TRUE(IsOpen(PopupType::hintStageReward));
    EXPECT_EQ(UserStorage::Coin(), price - 10 + 25) << "the first coin video pays 25";
    EXPECT_EQ(UserStorage::AdCountForCoin(), 0);
    // Checked while the reward popup is still on top, so the unlock popup must have reacted to the
    // credit itself and not to the closing.
    EXPECT_TRUE(Shown(panel->btnBuy)) << "revealed without reopening";
    EXPECT_EQ(panel->conditionBar->ForegroundColor(), PanelThemePurchase::GAUGE_COLOR_FULL);
    CloseReward();
    EXPECT_FALSE(Shown(panel->btnReward));
    EXPECT_EQ(Text(panel->lblAdCount), "0");

    // No videos left (or a count gone below zero): no offer, and a stray press pays nothing.
    UserStorage::SetAdCountForCoin(-3);
    panel->SetRewardButton();
    EXPECT_EQ(Text(panel->lblAdCount), "0");
    EXPECT_FALSE(Shown(panel->btnReward));
    const std::int32_t coins = UserStorage::Coin();
    // The handler is called directly because the button is hidden; it has to refuse by the stored
    // count and leave the balance as it was.
    panel->OnClick_AD(PuzzleRewardType::Coin);
    EXPECT_EQ(UserStorage::Coin(), coins);
}

TEST_F(ThemeUnlockTest, TheShopButtonOpensTheCoinTabAboveThePopup) {
    UserStorage::SetCoin(0);
    PanelThemePurchase* panel = PressLocked();
    ASSERT_NE(panel, nullptr);
    panel->btnShop->Click();
    auto* shop = dynamic_cast<PanelShop*>(gm->GetOpeningPopup(PopupType::shop));
    ASSERT_NE(shop, nullptr);
    // A shop opened in the ordinary way starts on the hint tab, so the coin tab here comes from
    // this button. The unlock popup stays open underneath.
    EXPECT_EQ(shop->curTapType, PanelShop::TabType::coin);
    EXPECT_TRUE(Shown(shop->curCoinRoot.Get()));
    EXPECT_TRUE(IsOpen(PopupType::themePurchase));
}

TEST_F(ThemeUnlockTest, AHardPackShowsItsMarksAndTitle) {
    UserStorage::SetCoin(1000000);
    auto* panel = Open<PanelThemePurchase>(PopupType::themePurchase);
    ASSERT_NE(panel, nullptr);
    // The popup is opened without a mode button here, so Set has to fill it for the hard pack
    // before anything is read or bought.
    panel->Set(ModeType::hard_003);
    EXPECT_TRUE(Shown(panel->marksHard.Get()));
    EXPECT_FALSE(Shown(panel->marksTheme.Get()));
    ASSERT_TRUE(panel->OnClick_Buy());
    auto* confirm = dynamic_cast<PanelModePurchaseConfirm*>(gm->GetOpeningPopup(PopupType::modePurchaseConfirm));
    ASSERT_NE(confirm, nullptr);
    EXPECT_EQ(confirm->lblTitle->Text(), ui::Localization::Get("VK_UI_0145"));
    EXPECT_TRUE(UserStorage::HasStage(ModeType::hard_003));
}

// --- a price of nothing -----------------------------------------------------------------------

class FreeModes : public OfferServices {
public:
    std::int32_t GetThemePrice(ModeType) override { return 0; }
};

TEST(ThemeGauge, CoinsAgainstThePriceClampedAndFullForAZeroPrice) {
    EXPECT_FLOAT_EQ(PanelThemePurchase::GaugeValue(150, 200), 0.75f);
    EXPECT_FLOAT_EQ(PanelThemePurchase::GaugeValue(200, 200), 1.0f);
    EXPECT_FLOAT_EQ(PanelThemePurchase::GaugeValue(900, 200), 1.0f);
    EXPECT_FLOAT_EQ(PanelThemePurchase::GaugeValue(-5, 200), 0.0f);
    EXPECT_FLOAT_EQ(PanelThemePurchase::GaugeValue(0, 0), 1.0f);
    EXPECT_FLOAT_EQ(PanelThemePurchase::GaugeValue(7, 0), 1.0f);
}

TEST_F(ThemeUnlockTest, AZeroPriceFillsTheGaugeAndUnlocksForNothing) {
    // Installed after SetUp, so the price member still holds the configured price while the popup
    // is told 0. The seam lasts until the end of this test.
    Korvo::ScopedSeam<OfferServices> free(std::make_shared<FreeModes>());
    UserStorage::SetCoin(0);
    PanelThemePurchase* panel = PressLocked();
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(std::isnan(panel->conditionBar->Value()));
    EXPECT_FLOAT_EQ(panel->conditionBar->Value(), 1.0f);
    EXPECT_TRUE(Shown(panel->btnBuy));
    EXPECT_TRUE(panel->OnClick_Buy());
    // Zero coins cover a price of zero, and the debit of nothing must not push the balance below
    // 0.
    EXPECT_EQ(UserStorage::Coin(), 0);
    EXPECT_TRUE(UserStorage::HasStage(ModeType::rome));
}

}  // namespace
}  // namespace app_test
