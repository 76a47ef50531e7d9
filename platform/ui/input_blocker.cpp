#include "platform/ui/input_blocker.h"

#include "platform/engine/node.h"

namespace platform::ui {

InputBlocker::InputBlocker() {
    SetFullScreen(true);
    SetRaycastTarget(true);
}

bool InputBlocker::IsOn() const { return node() && node()->ActiveInHierarchy() && Enabled(); }

void InputBlocker::SetOn(bool on) {
    if (node()) node()->SetActive(on);
}

}  // namespace platform::ui
