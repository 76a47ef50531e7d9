#include "foundation/visual/render_queue_modifier.h"

#include "platform/engine/node.h"
#include "platform/ui/draw_list.h"

namespace Korvo {

void RenderQueueModifier::OnStart() {
    renderers.clear();
    for (platform::Renderer* r : node()->GetComponentsInChildren<platform::Renderer>(false)) renderers.emplace_back(r);
}

void RenderQueueModifier::Apply() {
    platform::ui::Widget* widget = target.Get();
    if (!widget) return;
    const std::optional<int> reference = platform::ui::DrawCallRenderQueue(widget);
    if (!reference) return;
    const int queue = *reference + (type == RenderType::Front ? queueOffset : -queueOffset);
    if (queue == lastQueue) return;
    lastQueue = queue;
    for (const auto& h : renderers)
        if (platform::Renderer* r = h.Get())
            for (platform::Material& m : r->Materials()) m.renderQueue = queue;
}

}  // namespace Korvo
