#pragma once
// Keeps the world renderers below its node drawn just in front of (or just behind) a widget:
// their materials follow the render queue of the widget's UI draw call, plus or minus an
// offset.
//
//   modifier->SetTarget(popupBackground);
//   modifier->type = Korvo::RenderQueueModifier::RenderType::Front;
//
// The renderers are those on the node and its active descendants before the first frame.
// The engine has no fixed-rate step, so the queue is checked once a frame, in late update
// (after the frame's widget changes, before drawing); materials are written only when the
// queue changes. Nothing happens while the widget is missing or not drawn.
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/engine/sprite_renderer.h"
#include "platform/ui/widget.h"

namespace Korvo {

class RenderQueueModifier : public platform::Component {
public:
    enum class RenderType { Front = 0, Back = 1 };

    // Scene-set.
    platform::Handle<platform::ui::Widget> target;
    RenderType type = RenderType::Front;
    int queueOffset = 1000;

    std::vector<platform::Handle<platform::Renderer>> renderers;
    int lastQueue = 0;

    void SetTarget(platform::ui::Widget* widget) { target = widget; }
    // One check: applies the widget's queue when it changed.
    void Apply();

protected:
    void OnStart() override;
    void OnLateUpdate() override { Apply(); }
};

}  // namespace Korvo
