#pragma once
// Level selection: every mode the player can play under three tabs (the five level modes, the
// seventeen theme modes, the eighteen hard packs), one button per mode with its cleared count,
// lock, current-mode mark and NEW mark (screens/mode_select_button.h). It leads back to the
// title, to the shop and to the character selection.
//
// Each Enter opens the tab of the stored current mode (level modes the level tab, theme modes
// the theme tab, anything else, the daily puzzle included, the hard tab) and refreshes every
// button's counts from the stage and puzzle tables, which must be loaded by then.
//
// Layout: assets/layouts/screen_select_level.json, bound by node path (BindSelectLevelScreen);
// the buttons are instances of button_mode_level and button_mode_theme.
#include <cstdint>
#include <vector>

#include "platform/engine/object.h"
#include "platform/layout/layout.h"
#include "screens/scene_base.h"
#include "shared/korvo_enums.h"

namespace platform::ui {
class Button;
}

class ModeSelectButtonBase;
class TabView;

class SceneSelectLevel : public SceneBase {
public:
    static constexpr int kTabLevel = 0;
    static constexpr int kTabTheme = 1;
    static constexpr int kTabHard = 2;

    platform::Handle<platform::ui::Button> btnPrev, btnShop, btnPlayerSelect;
    // Tabs of ModeTabBTN: level, theme, hard.
    platform::Handle<TabView> tabView;
    // One button per mode of the group, in ascending mode order (5, 17 and 18).
    std::vector<platform::Handle<ModeSelectButtonBase>> selectButtonsLevel, selectButtonsTheme, selectButtonsHard;

    Korvo::SceneType GetSceneType() override { return Korvo::SceneType::SelectLevel; }
    void Init() override;
    void Enter() override;

    // The tab that shows a mode: level, theme, else hard.
    static int TabOf(Korvo::ModeType mode);

    void OnClick_Prev();
    void OnClick_Shop();
    void OnClick_PlayerSelect();
};

// Binds a level-selection instance (screen_select_level) to a SceneSelectLevel on its root,
// with a ModeTabBTN on each tab and a mode button on each button instance; raises
// platform::layout::LayoutError when a node is missing.
SceneSelectLevel* BindSelectLevelScreen(const platform::layout::LayoutInstance& screen);
