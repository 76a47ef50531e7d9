/*
 * Fills and runs the clear popup of a daily puzzle on top of the shared act logic. Set hands the
 * texts and callbacks to SetCommon, has the progress node filled by ClearPopupServices and then
 * starts the fixed-length act. When the act ends, the base calls SetButtonsActive, which also
 * decides on the all-solved caption.
 */
#include "screens/panel_clear_daily_puzzle.h"

#include <utility>

#include "platform/engine/node.h"
#include "platform/layout/layout_library.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/sprite.h"
#include "play/cur_player.h"
#include "screens/clear_popup_seams.h"
#include "screens/popup_catalog.h"
#include "storage/user_storage.h"

using Korvo::PopupType;
using platform::Node;
namespace ui = platform::ui;

void PanelClearDailyPuzzle::Init(PopupType type) {
    PanelClearBase::Init(type);
    if (ui::Button* b = btnClose.Get()) b->SetOnClick([this] { OnClick_Close(); }, this);
}

void PanelClearDailyPuzzle::Set(std::int32_t totalMove, Korvo::GameClearResult clearResult,
                                std::function<void()> actEnd, std::function<void()> nextAction,
                                std::function<void()> closeAction) {
    SetCommon(totalMove, clearResult, std::move(actEnd), std::move(nextAction));
    onClickClose = closeAction ? std::move(closeAction) : [] {};
    ClearPopupServices::Current()->SetDailyProgress(progress.Get());
    // Started last, so everything is filled in before the act can end.
    PlayOpeningActEndTimer(kActSeconds);
}

bool PanelClearDailyPuzzle::IsNextLocked() { return !UserStorage::DailyPuzzleOpen(); }

void PanelClearDailyPuzzle::SetButtonsActive(bool enabled) {
    PanelClearBase::SetButtonsActive(enabled);
    // While the buttons are hidden the caption is hidden too, without asking the service.
    if (Node* n = allClearDesc.Get()) n->SetActive(enabled && ClearPopupServices::Current()->IsDailyAllClear());
}

// Does not look at the Next lock, so the popup can still be closed when Next is hidden.
void PanelClearDailyPuzzle::OnClick_Close() {
    if (IsButtonsDisabled()) return;
    const std::function<void()> action = onClickClose;
    CloseSelf();
    if (action) action();
}

namespace {
constexpr const char* kDailyClearLayout = "popup_clear_daily_puzzle";
}

PopupBase* BuildPanelClearDailyPuzzle(Node* parent, const PopupCatalogEntry& /*entry*/,
                                      platform::layout::LayoutLibrary& layouts) {
    platform::layout::LayoutInstance l = layouts.Instantiate(kDailyClearLayout, parent);
    auto* p = l.Root()->AddComponent<PanelClearDailyPuzzle>();
    BindClearBaseControls(*p, l);
    p->btnClose = l.Get<ui::Button>("Frame/Buttons/BtnClose");
    p->progress = l.Get<Node>("Frame/Progress");
    p->allClearDesc = l.Get<Node>("Frame/AllClearDesc");
    // Built hidden; the popup is not on screen merely because it was created.
    l.Root()->SetActive(false);
    return p;
}

void RegisterPanelClearDailyPuzzle() {
    // The packaged layouts are fetched when the popup is built, not at registration.
    PopupBuilders::Register(PopupType::clearDailyPuzzle, [](Node* parent, const PopupCatalogEntry& entry) {
        return BuildPanelClearDailyPuzzle(parent, entry, platform::layout::LayoutLibrary::Packaged());
    });
}
