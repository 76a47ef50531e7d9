#pragma once
// The stage-selection screen: the stages of the current mode as a scrolling grid, five to a
// row (StageScrollView), with the number of cleared stages, the stars won out of the stars
// possible, the mode's plate and its name. Pressing an open stage starts it; the back button
// returns to level selection and the shop button opens the shop.
//
// The screen remembers each mode's scroll position for as long as it lives: the first visit
// of a mode starts at the top, a later visit returns to where the list was left. Two frames
// after entering, the first row holding an open, uncleared stage is brought wholly into view
// when it is not already.
//
// Layout: assets/layouts/screen_select_stage.json with the rows of row_stage.json, bound by
// node path (BindSelectStageScreen).
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/engine/math_types.h"
#include "platform/engine/object.h"
#include "platform/engine/task_runner.h"
#include "platform/layout/layout.h"
#include "platform/ui/ui_types.h"
#include "screens/scene_base.h"
#include "shared/korvo_enums.h"

namespace platform::ui {
class Button;
class Label;
}  // namespace platform::ui

class StageScrollView;

class SceneSelectStage : public SceneBase {
public:
    // One mode's scroll memory.
    class ScrollViewInfo {
    public:
        ScrollViewInfo() = default;
        explicit ScrollViewInfo(Korvo::ModeType mode) : modeType(mode) {}
        void Set(const platform::Vector3& position, float value) {
            ScrollViewPos = position;
            ScrollbarValue = value;
            IsSet = true;
        }

        platform::Vector3 ScrollViewPos;
        float ScrollbarValue = 0.0f;
        Korvo::ModeType modeType = Korvo::ModeType::none;
        // False until the mode was first shown.
        bool IsSet = false;
    };

    // Colours of the mode name: level modes, theme modes, hard packs.
    const platform::ui::Color LEVEL_COLOR{80.0f / 255.0f, 61.0f / 255.0f, 33.0f / 255.0f, 1.0f};
    const platform::ui::Color THEME_COLOR{1.0f, 1.0f, 1.0f, 1.0f};
    const platform::ui::Color HARD_COLOR{250.0f / 255.0f, 223.0f / 255.0f, 155.0f / 255.0f, 1.0f};
    // Frames that pass after entering before the first open row is brought into view.
    static constexpr int kSortDelayFrames = 2;

    platform::Handle<platform::ui::Button> btnPrev, btnShop;
    platform::Handle<platform::ui::Label> lblClearStage, lblStar;
    // One memory per mode the screen can show (MakeScrollViewInfos); a mode without one gets
    // an entry on its first visit.
    std::vector<ScrollViewInfo> stageScrollViews;
    // The level mark: a node with the sprites "IconLevel" and "Icon", filled for the stored mode.
    platform::Handle<platform::Node> _levelMark;
    platform::Handle<platform::ui::Label> lblModeName;
    // The name's plates behind it, one per kind of mode (optional): the one that matches the
    // mode shows.
    platform::Handle<platform::Node> namePlateLevel, namePlateTheme, namePlateHard;
    platform::Handle<StageScrollView> scrollView;
    // Run every frame while the screen is shown.
    std::function<void()> updater = [] {};

    Korvo::SceneType GetSceneType() override { return Korvo::SceneType::SelectStage; }
    void Init() override;
    void Enter() override;
    void Exit() override;

    void OnClick_Prev();
    void OnClick_Shop();

    // The memory of the stored mode (UserStorage::CurStageType), made when there is none.
    ScrollViewInfo& CurrentScrollViewInfo();
    // The colour of the mode name for a mode.
    platform::ui::Color ModeNameColor(Korvo::ModeType mode) const;
    // A sort into view is waiting for its frames.
    bool SortPending() const { return sortTask_.Running(); }

    // One untouched memory for every level mode, theme mode and hard pack.
    static std::vector<ScrollViewInfo> MakeScrollViewInfos();

protected:
    void OnUpdate() override;

private:
    void SetScrollView();
    void SetModeName();

    platform::Task sortTask_;
};

// Binds a stage-selection screen instance (screen_select_stage) to a SceneSelectStage on its
// root, with the rows made from the packaged row_stage layout; raises
// platform::layout::LayoutError when a node is missing.
SceneSelectStage* BindSelectStageScreen(const platform::layout::LayoutInstance& screen);
// The same with the row layout given (tests read the source folder's layouts).
SceneSelectStage* BindSelectStageScreen(const platform::layout::LayoutInstance& screen,
                                        std::shared_ptr<const platform::layout::Layout> rowLayout);
