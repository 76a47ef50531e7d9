#pragma once
// Bool setters of the one-way binding (foundation/binding/data_setter.h):
//   BindNodeToggle  switches the active flag of the node `go` to value XOR reversed;
//   BindUIToggle    sets the value of the toggle widget `uiToggle` to value XOR reversed
//                   (the toggle's own onChange listeners hear the change).
// A state that is already right is left untouched. A target that is missing or gone is
// ignored.
//
// Layouts name them "BindNodeToggle" (properties "dataTypeKey", "keepLiveOnDisabled",
// "reversed", "go": a node path) and "BindUIToggle" (the same with "uiToggle": the path of a
// node holding a Toggle); BindingComponents::Register() makes them known to the layout loader
// (safe to call more than once).
#include "foundation/binding/data_setter.h"
#include "platform/engine/node.h"
#include "platform/engine/object.h"
#include "platform/ui/ui.h"

namespace Korvo {

class BindNodeToggle : public DataSetter<bool> {
public:
    platform::Handle<platform::Node> go;
    bool reversed = false;

protected:
    using DataSetter<bool>::OnValueChanged;
    void OnValueChanged(bool value) override;
};

class BindUIToggle : public DataSetter<bool> {
public:
    platform::Handle<platform::ui::Toggle> uiToggle;
    bool reversed = false;

protected:
    using DataSetter<bool>::OnValueChanged;
    void OnValueChanged(bool value) override;
};

class BindingComponents {
public:
    static void Register();
};

}  // namespace Korvo
