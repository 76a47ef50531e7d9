#pragma once
// A hidden view for checking the clocks, reachable only in debug builds: the device's local
// clock and, once network time is known, the time server and the game clock.
//
//   BuildClockTestView(uiRoot);   // debug builds: the view, hidden; the T key shows and hides it
#include "platform/engine/component.h"
#include "platform/engine/object.h"

namespace platform {
class Node;
}
namespace platform::ui {
class Label;
}

// The view: hides its own node when made; while shown, refreshes both labels every frame.
class NTPTimeTest : public platform::Component {
public:
    platform::Handle<platform::ui::Label> lblLocal;
    platform::Handle<platform::ui::Label> lblServer;

protected:
    void OnCreate() override;
    void OnUpdate() override;
};

// Shows and hides the view on the debug key (the view cannot watch keys while hidden).
class ClockTestViewToggle : public platform::Component {
public:
    platform::Handle<platform::Node> view;

protected:
    void OnUpdate() override;
};

// In debug builds: builds the view (layout "debug_clock_view") under the UI root with its
// toggle, and returns the view's node; elsewhere builds nothing and returns null.
platform::Node* BuildClockTestView(platform::Node* uiRoot);
