#include "platform/ui/draw_list.h"

#include <algorithm>

#include "platform/ui/ui_walk.h"
#include "platform/ui/widget.h"

namespace platform::ui {

void DrawList::Build() {
    scratch_.clear();
    keys_.clear();
    auto visit = [this](Node* n, Widget* w, const Affine2& m, const detail::PanelFrame& pf, float alpha,
                        std::uint32_t seq) {
        if (!(alpha > 0.0f)) return;
        DrawCommand c;
        c.widget = w;
        c.node = n;
        c.panelDepth = pf.depth;
        c.widgetDepth = w->Depth();
        if (w->FullScreen()) {
            c.rect = w->WorldRect();
            c.corners = {Vector2{c.rect.x, c.rect.y}, Vector2{c.rect.x, c.rect.YMax()},
                         Vector2{c.rect.XMax(), c.rect.YMax()}, Vector2{c.rect.XMax(), c.rect.y}};
        } else {
            const Rect lr = w->LocalRect();
            c.corners = {m.Apply({lr.x, lr.y}), m.Apply({lr.x, lr.YMax()}), m.Apply({lr.XMax(), lr.YMax()}),
                         m.Apply({lr.XMax(), lr.y})};
            c.rect = TransformRect(m, lr);
        }
        c.clipped = pf.clipped;
        c.clip = pf.clip;
        c.clipSoftness = pf.softness;
        if (c.clipped && !c.clip.Overlaps(c.rect)) return;
        if (c.clipped && (c.clip.width <= 0.0f || c.clip.height <= 0.0f)) return;
        Color col = w->GetColor();
        col.a = alpha;
        c.color = col;
        c.fillRect = c.rect;
        if (!w->FillDrawCommand(c)) return;
        keys_.push_back({pf.depth, pf.seq, w->Depth(), seq, static_cast<std::uint32_t>(scratch_.size())});
        scratch_.push_back(c);
    };
    detail::WalkUi(visit);
    std::sort(keys_.begin(), keys_.end(), [](const Key& a, const Key& b) {
        if (a.panelDepth != b.panelDepth) return a.panelDepth < b.panelDepth;
        if (a.panelSeq != b.panelSeq) return a.panelSeq < b.panelSeq;
        if (a.widgetDepth != b.widgetDepth) return a.widgetDepth < b.widgetDepth;
        return a.widgetSeq < b.widgetSeq;
    });
    commands_.clear();
    commands_.reserve(keys_.size());
    for (const Key& k : keys_) {
        commands_.push_back(scratch_[k.index]);
        commands_.back().renderQueue = kUiStartingRenderQueue + static_cast<int>(commands_.size() - 1);
    }
}

const DrawCommand* DrawList::Find(const Widget* widget) const {
    for (const auto& c : commands_)
        if (c.widget == widget) return &c;
    return nullptr;
}

std::ptrdiff_t DrawList::IndexOf(const Widget* widget) const {
    for (std::size_t i = 0; i < commands_.size(); ++i)
        if (commands_[i].widget == widget) return static_cast<std::ptrdiff_t>(i);
    return -1;
}

std::optional<int> DrawCallRenderQueue(const Widget* widget) {
    if (!widget) return std::nullopt;
    static DrawList* list = new DrawList();  // kept: Build reuses its memory
    list->Build();
    if (const DrawCommand* c = list->Find(widget)) return c->renderQueue;
    return std::nullopt;
}

}  // namespace platform::ui
