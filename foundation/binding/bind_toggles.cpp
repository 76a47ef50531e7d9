#include "foundation/binding/bind_toggles.h"

#include "platform/layout/component_registry.h"

namespace Korvo {

using platform::layout::ComponentRegistry;
using platform::layout::InstanceContext;
using platform::layout::NodeRef;
using platform::layout::PropertyReader;

void BindNodeToggle::OnValueChanged(bool value) {
    const bool target = value != reversed;
    platform::Node* node = go.Get();
    if (node && node->ActiveSelf() != target) node->SetActive(target);
}

void BindUIToggle::OnValueChanged(bool value) {
    const bool target = value != reversed;
    platform::ui::Toggle* toggle = uiToggle.Get();
    if (toggle && toggle->Value() != target) toggle->SetValue(target);
}

void BindingComponents::Register() {
    if (!ComponentRegistry::Has("BindNodeToggle"))
        ComponentRegistry::Register<BindNodeToggle>("BindNodeToggle", [](PropertyReader& r) {
            const std::string key = r.String("dataTypeKey");
            const bool keepLive = r.Bool("keepLiveOnDisabled", false);
            const bool reversed = r.Bool("reversed", false);
            const NodeRef go = r.Node("go");
            return [=](BindNodeToggle& b, const InstanceContext& ctx) {
                b.dataTypeKey = key;
                b.keepLiveOnDisabled = keepLive;
                b.reversed = reversed;
                b.go = ctx.NodeOf(go);
            };
        });
    if (!ComponentRegistry::Has("BindUIToggle"))
        ComponentRegistry::Register<BindUIToggle>("BindUIToggle", [](PropertyReader& r) {
            const std::string key = r.String("dataTypeKey");
            const bool keepLive = r.Bool("keepLiveOnDisabled", false);
            const bool reversed = r.Bool("reversed", false);
            const NodeRef toggle = r.Node("uiToggle");
            return [=](BindUIToggle& b, const InstanceContext& ctx) {
                b.dataTypeKey = key;
                b.keepLiveOnDisabled = keepLive;
                b.reversed = reversed;
                b.uiToggle = ctx.Get<platform::ui::Toggle>(toggle);
            };
        });
}

}  // namespace Korvo
