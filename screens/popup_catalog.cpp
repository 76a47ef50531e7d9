#include "screens/popup_catalog.h"

#include <array>
#include <map>
#include <string>

#include "platform/engine/node.h"
#include "platform/runtime/errors.h"
#include "platform/ui/input_blocker.h"
#include "platform/ui/widget.h"
#include "screens/panel_placeholder.h"
#include "screens/panel_transition.h"
#include "screens/popup_base.h"
#include "screens/popup_control.h"

using Korvo::PopupType;

namespace {

constexpr std::array<PopupCatalogEntry, 41> kCatalog{{
    {PopupType::shop, "PanelShop", "@UI_POPUP_SHOP"},
    {PopupType::pause, "PanelPause", "@UI_POPUP_PAUSE"},
    {PopupType::hint, "PanelHint", "@UI_POPUP_HINT"},
    {PopupType::clear, "PanelClear", "@UI_POPUP_CLEAR"},
    {PopupType::attendance, "PanelAttendance", "@UI_POPUP_ATTENDANCE"},
    {PopupType::playerReward, "PanelPlayerReward", "@UI_POPUP_PLAYER_REWARD"},
    {PopupType::lockPlayerInfo, "PanelLockPlayerInfo", "@UI_POPUP_LOCK_PLAYER_INFO"},
    {PopupType::transition, "PanelTransition", ""},
    {PopupType::StageAllClear, "PanelStageAllClear", "@UI_POPUP_STAGE_ALL_CLEAR"},
    {PopupType::loading, "PanelLoading", "@UI_LOADING"},
    {PopupType::stageMoveConfirm, "PanelStageMoveConfirm", "@UI_POPUP_STAGE_MOVE_CONFIRM"},
    {PopupType::language, "PanelLanguage", "@UI_POPUP_LANGUAGE"},
    {PopupType::credit, "PanelCredit", "@UI_POPUP_CREDIT"},
    {PopupType::hintStageReward, "PanelHintStageReward", "@UI_POPUP_HINT_STAGE_REWARD"},
    {PopupType::exitGame, "PanelExitGame", "@UI_POPUP_EXIT_GAME"},
    {PopupType::playerSelect, "PanelPlayerSelect", "@UI_POPUP_PLAYER_SELECT"},
    {PopupType::Review, "PanelReview", "@UI_POPUP_REVIEW"},
    {PopupType::rewardStageEnter, "PanelRewardStageEnter", "@UI_POPUP_REWARD_STAGE_ENTER"},
    {PopupType::levelUp, "PanelLevelup", "@UI_POPUP_LEVEL_UP"},
    {PopupType::lockLevelInfo, "PanelLockLevelInfo", "@UI_POPUP_LOCK_LEVEL_INFO"},
    {PopupType::warningDataSave, "PanelWarningDataSave", "@UI_POPUP_WARNING_DATA_SAVE"},
    {PopupType::warningDataLoad, "PanelWarningDataLoad", "@UI_POPUP_WARNING_DATA_LOAD"},
    {PopupType::notice, "PanelNotice", "@UI_POPUP_NOTICE"},
    {PopupType::selectRankAchieve, "PanelSelectRankAchieve", "@UI_POPUP_SELECT_RANK_ACHIEVE"},
    {PopupType::tutorialStageEnter, "PanelTutorialStageEnter", "@UI_POPUP_TUTORIAL_STAGE_ENTER"},
    {PopupType::selectSaveLoad, "PanelSelectSaveLoad", "@UI_POPUP_SELECT_SAVE_LOAD"},
    {PopupType::loadingSave, "PanelLoading", "@UI_LOADING"},
    {PopupType::loadingLoad, "PanelLoading", "@UI_LOADING"},
    {PopupType::clearDailyPuzzle, "PanelClearDailyPuzzle", "@UI_POPUP_CLEAR_DAILY_PUZZLE"},
    {PopupType::pauseDailyPuzzle, "PanelPauseDailyPuzzle", "@UI_POPUP_PAUSE_DAILY_PUZZLE"},
    {PopupType::solve, "PanelSolve", "@UI_POPUP_SOLVE"},
    {PopupType::dailyPuzzleEnter, "PanelDailyPuzzleEnter", "@UI_POPUP_DAILY_PUZZLE_ENTER"},
    {PopupType::notification, "PanelNotification", "@UI_POPUP_NOTIFICATION"},
    {PopupType::themePurchase, "PanelThemePurchase", "@UI_POPUP_THEME_PURCHASE"},
    {PopupType::modePurchaseConfirm, "PanelModePurchaseConfirm", "@UI_POPUP_MODE_PURCHASE_CONFIRM"},
    {PopupType::attendanceReward, "PanelHintStageReward", "@UI_POPUP_ATTENDANCE_REWARD"},
    {PopupType::retryConfirm, "PanelRetryConfirm", "@UI_POPUP_RETRY_CONFIRM"},
    {PopupType::moveReward, "PanelMoveReward", "@UI_POPUP_MOVE_REWARD"},
    {PopupType::subscriptionReward, "PanelSubscriptionReward", "@UI_POPUP_SUBSCRIPTION_REWARD"},
    {PopupType::bank, "PanelBank", "@UI_POPUP_BANK"},
    {PopupType::starReward, "PanelStarReward", "@UI_POPUP_STAR_REWARD"},
}};

std::map<PopupType, PopupBuilder>& Registered() {
    static std::map<PopupType, PopupBuilder> builders;
    return builders;
}

PopupBase* BuildBuiltIn(platform::Node* parent, const PopupCatalogEntry& entry) {
    switch (entry.type) {
        case PopupType::transition: return BuildPanelTransition(parent, entry);
        case PopupType::loading:
        case PopupType::loadingSave:
        case PopupType::loadingLoad: return BuildPanelLoading(parent, entry);
        default: return BuildPanelPlaceholder(parent, entry);
    }
}

}  // namespace

std::span<const PopupCatalogEntry> PopupCatalog() { return kCatalog; }

const PopupCatalogEntry* FindPopupCatalogEntry(PopupType type) {
    for (const PopupCatalogEntry& e : kCatalog)
        if (e.type == type) return &e;
    return nullptr;
}

void PopupBuilders::Register(PopupType type, PopupBuilder builder) {
    if (!FindPopupCatalogEntry(type))
        throw platform::ArgumentException("PopupBuilders.Register: " + Korvo::EnumToString(type) + " has no popup");
    if (!builder) throw platform::ArgumentNullException("PopupBuilders.Register: empty builder");
    Registered()[type] = std::move(builder);
}

void PopupBuilders::Unregister(PopupType type) { Registered().erase(type); }

bool PopupBuilders::IsRegistered(PopupType type) { return Registered().count(type) != 0; }

void PopupBuilders::Clear() { Registered().clear(); }

PopupBuilder PopupBuilders::For(PopupType type) {
    if (!FindPopupCatalogEntry(type)) return nullptr;
    auto it = Registered().find(type);
    if (it != Registered().end()) return it->second;
    return &BuildBuiltIn;
}

PopupControl* BuildPopupLayer(platform::Node* parent) {
    platform::Node* controlNode = platform::Node::Create("PopupControl", parent);
    auto* control = controlNode->AddComponent<PopupControl>();
    control->popups.resize(static_cast<std::size_t>(Korvo::ToInt(PopupType::starReward)) + 1);
    for (const PopupCatalogEntry& entry : kCatalog) {
        PopupBase* popup = PopupBuilders::For(entry.type)(controlNode, entry);
        if (!popup)
            throw platform::InvalidOperationException("BuildPopupLayer: the builder of " +
                                                      Korvo::EnumToString(entry.type) + " made no popup");
        control->popups[static_cast<std::size_t>(Korvo::ToInt(entry.type))] = popup;
    }
    platform::Node* blockNode = platform::Node::Create("PopupBlock", parent);
    blockNode->AddComponent<platform::ui::Panel>()->SetDepth(kPopupBlockerDepth);
    blockNode->AddComponent<platform::ui::InputBlocker>();
    blockNode->SetActive(false);
    control->block = blockNode;
    return control;
}
