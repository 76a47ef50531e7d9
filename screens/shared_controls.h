#pragma once
// Controls shared by the screens and popups: the two-state switch CustomToggle (pause popup,
// options screen) and the tab strip TabView with its tabs TabBTN (mode selection, shop).
//
//   toggle->SetOn(UserStorage::Sound());              // shows the state; onClick does not run
//   toggle->onClick = [](bool on) { ... };            // runs on every press, with the new state
//   tabs->onClickTab = [this](int i) { ShowTab(i); };
//   tabs->Init();
//   tabs->Click_Tab(0);                               // choose the first tab
#include <functional>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/object.h"

namespace platform {
class Node;
}
namespace platform::ui {
class Button;
}

class CustomToggle : public platform::Component {
public:
    // The on and off looks.
    platform::Handle<platform::Node> imgOn;
    platform::Handle<platform::Node> imgOff;
    std::function<void(bool)> onClick = [](bool) {};

    bool On() const { return on; }
    // Shows the new state; onClick is not run.
    void SetOn(bool value);
    // The press (bound to the switch's button): flips the state, shows it, runs onClick.
    void OnClick();

protected:
    void OnCreate() override;

private:
    void UpdateState();
    bool on = true;
};

class TabView;

class TabBTN : public platform::Component {
public:
    struct TabInfo {
        platform::Handle<platform::ui::Button> tabButton;
        // The look of the chosen tab.
        platform::Handle<platform::Node> pressedTabObject;
        // Shown while the tab is chosen.
        std::vector<platform::Handle<platform::Node>> contents;
    };

    TabInfo info;
    platform::Handle<TabView> tabView;
    int tabIndex = 0;

    // Stores both and binds the tab button's click (replacing its list) to OnClick_Tab.
    virtual void Init(TabView* view, int index);
    // The tab button shown iff not clicked; the pressed look and the contents iff clicked.
    virtual void SetState(bool clicked);
    void OnClick_Tab();
};

class TabView : public platform::Component {
public:
    std::vector<platform::Handle<TabBTN>> tabBtns;
    std::function<void(int)> onClickTab = [](int) {};

    // Sets up every tab with its index.
    void Init();
    // Every tab off, tab i on, then onClickTab(i) (also for the tab already chosen). Raises
    // ArgumentOutOfRangeException for an index without a tab, before anything changes.
    void Click_Tab(int tabIndex);
};
