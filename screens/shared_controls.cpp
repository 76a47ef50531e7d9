#include "screens/shared_controls.h"

#include <string>

#include "platform/engine/node.h"
#include "platform/runtime/errors.h"
#include "platform/ui/button.h"
#include "platform/ui/widget.h"  // button.h needs the Widget definition

// --- CustomToggle ---

void CustomToggle::OnCreate() { UpdateState(); }

void CustomToggle::SetOn(bool value) {
    on = value;
    UpdateState();
}

void CustomToggle::OnClick() {
    on = !on;
    UpdateState();
    const std::function<void(bool)> action = onClick;
    if (action) action(on);
}

void CustomToggle::UpdateState() {
    if (platform::Node* n = imgOn.Get()) n->SetActive(on);
    if (platform::Node* n = imgOff.Get()) n->SetActive(!on);
}

// --- TabBTN ---

void TabBTN::Init(TabView* view, int index) {
    tabView = view;
    tabIndex = index;
    if (platform::ui::Button* b = info.tabButton.Get()) b->SetOnClick([this] { OnClick_Tab(); }, this);
}

void TabBTN::OnClick_Tab() {
    if (TabView* v = tabView.Get()) v->Click_Tab(tabIndex);
}

void TabBTN::SetState(bool clicked) {
    if (platform::ui::Button* b = info.tabButton.Get()) b->node()->SetActive(!clicked);
    if (platform::Node* n = info.pressedTabObject.Get()) n->SetActive(clicked);
    for (const auto& h : info.contents)
        if (platform::Node* n = h.Get()) n->SetActive(clicked);
}

// --- TabView ---

void TabView::Init() {
    for (std::size_t i = 0; i < tabBtns.size(); ++i)
        if (TabBTN* tab = tabBtns[i].Get()) tab->Init(this, static_cast<int>(i));
}

void TabView::Click_Tab(int tabIndex) {
    if (tabIndex < 0 || static_cast<std::size_t>(tabIndex) >= tabBtns.size())
        throw platform::ArgumentOutOfRangeException("TabView.Click_Tab: no tab " + std::to_string(tabIndex));
    for (const auto& h : tabBtns)
        if (TabBTN* tab = h.Get()) tab->SetState(false);
    if (TabBTN* tab = tabBtns[static_cast<std::size_t>(tabIndex)].Get()) tab->SetState(true);
    const std::function<void(int)> action = onClickTab;
    if (action) action(tabIndex);
}
