#pragma once
// The clear popup of a daily puzzle: the grade and the moves, a fixed half-second act, the
// day's progress, the next button (hidden once the daily puzzle has closed for the day), the
// close button, and the all-solved caption shown with the buttons once every puzzle of the day
// is solved. Its layout is assets/layouts/popup_clear_daily_puzzle.json, bound by node path.
#include <cstdint>
#include <functional>
#include <memory>

#include "foundation/seam_slot.h"
#include "platform/engine/object.h"
#include "screens/panel_clear_base.h"

namespace platform {
class Node;
}
namespace platform::ui {
class Button;
}
namespace platform::layout {
class LayoutLibrary;
}
struct PopupCatalogEntry;

class PanelClearDailyPuzzle : public PanelClearBase {
public:
    static constexpr float kActSeconds = 0.5f;

    platform::Handle<platform::ui::Button> btnClose;
    platform::Handle<platform::Node> progress;
    platform::Handle<platform::Node> allClearDesc;
    std::function<void()> onClickClose = [] {};

    void Init(Korvo::PopupType type) override;
    void Set(std::int32_t totalMove, Korvo::GameClearResult result, std::function<void()> onOpeningActEnd,
             std::function<void()> onClickNext, std::function<void()> onClickClose);

    bool IsNextLocked() override;
    bool IsButtonsDisabled() override { return false; }
    void SkipAct() override {}
    void SetButtonsActive(bool enabled) override;

    void OnClick_Close();
};

PopupBase* BuildPanelClearDailyPuzzle(platform::Node* parent, const PopupCatalogEntry& entry,
                                      platform::layout::LayoutLibrary& layouts);
// Registers the builder for the clearDailyPuzzle type, reading the packaged layouts.
void RegisterPanelClearDailyPuzzle();
