#pragma once
// The full-screen input blocker: while its node is active it covers the whole screen and takes
// every UI touch that would reach widgets below it (by draw order; put it on a panel above
// what it must block). It draws nothing.
//
// It is one on/off flag, not a counter: SetOn(true) twice and SetOn(false) once leaves it off.
#include "platform/ui/widget.h"

namespace platform::ui {

class InputBlocker : public Widget {
public:
    InputBlocker();

    // Whether it blocks now: its node is active in the hierarchy and the component enabled.
    bool IsOn() const;
    // Activates or deactivates its node.
    void SetOn(bool on);
};

}  // namespace platform::ui
