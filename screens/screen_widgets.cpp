#include "screens/screen_widgets.h"

#include "platform/engine/node.h"
#include "platform/ui/button.h"
#include "platform/ui/widget.h"  // button.h needs the Widget definition
#include "platform/ui/label.h"
#include "platform/ui/sprite.h"

namespace screens {

using platform::Node;
namespace ui = platform::ui;

ui::Sprite* AddSprite(Node* parent, const std::string& name, const ui::SpriteArt& art, float border,
                      platform::Vector2 size, platform::Vector3 position, int depth) {
    Node* n = Node::Create(name, parent);
    n->SetLocalPosition(position);
    auto* s = n->AddComponent<ui::Sprite>();
    s->SetSize(size.x, size.y);
    s->SetDepth(depth);
    s->SetArt(art);
    if (border > 0.0f) {
        s->SetType(ui::SpriteType::Sliced);
        s->SetBorder({border, border, border, border});
    }
    return s;
}

ui::Sprite* AddSprite(Node* parent, const std::string& name, platform::Vector2 size, platform::Vector3 position,
                      int depth) {
    return AddSprite(parent, name, kPanelArt, kPanelBorder, size, position, depth);
}

ui::Sprite* AddScreenCover(Node* parent, const std::string& name, float alpha, int depth) {
    ui::Sprite* s = AddSprite(parent, name, ui::SpriteArt{}, 0.0f, {10, 10}, {}, depth);
    s->SetFullScreen(true);
    s->SetRaycastTarget(true);
    s->SetColor(ui::Color(0, 0, 0, alpha));
    return s;
}

ui::Label* AddLabel(Node* parent, const std::string& name, const std::string& key, platform::Vector3 position,
                    int depth) {
    Node* n = Node::Create(name, parent);
    n->SetLocalPosition(position);
    auto* l = n->AddComponent<ui::Label>();
    l->SetDepth(depth);
    l->SetSize(520, 60);
    if (!key.empty()) l->SetKey(key);
    return l;
}

ui::Button* AddButton(Node* parent, const std::string& name, const std::string& captionKey, platform::Vector2 size,
                      platform::Vector3 position, int depth) {
    ui::Sprite* s = AddSprite(parent, name, kButtonArt, kButtonBorder, size, position, depth);
    auto* b = s->node()->AddComponent<ui::Button>();
    if (!captionKey.empty()) AddLabel(s->node(), "Caption", captionKey, {}, depth + 1)->SetSize(size.x, size.y);
    return b;
}

}  // namespace screens
