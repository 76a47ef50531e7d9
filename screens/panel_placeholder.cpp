#include "screens/panel_placeholder.h"

#include <string>

#include "platform/engine/node.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/sprite.h"
#include "platform/ui/ui_tween.h"
#include "platform/ui/widget.h"
#include "screens/popup_catalog.h"
#include "screens/screen_widgets.h"
#include "screens/screens_seams.h"

using platform::Node;
namespace ui = platform::ui;

namespace {
// Dark text on the white panel; a green button with its white caption.
const ui::Color kPlaceholderTextColor{0.25f, 0.28f, 0.36f, 1.0f};
const ui::Color kPlaceholderButtonColor{0.30f, 0.72f, 0.49f, 1.0f};
}  // namespace

void PanelPlaceholder::Init(Korvo::PopupType type) {
    PopupBase::Init(type);
    if (ui::Button* b = btnClose.Get()) b->SetOnClick([this] { OnClick_Close(); }, this);
}

void PanelPlaceholder::OnClick_Close() { ScreensGameManager::Current()->ClosePopupWithoutTween(popupType); }

PopupBase* BuildPanelPlaceholder(Node* parent, const PopupCatalogEntry& entry) {
    Node* n = Node::Create(std::string(entry.className), parent);
    n->AddComponent<ui::Panel>();
    screens::AddScreenCover(n, "Dim", 0.6f, 0);
    ui::Sprite* frame = screens::AddSprite(n, "Frame", {560, 420}, {}, 1);
    frame->SetRaycastTarget(true);
    auto* open = frame->node()->AddComponent<ui::TweenScale>();
    open->from = {0.8f, 0.8f, 1.0f};
    open->to = {1.0f, 1.0f, 1.0f};
    open->duration = kPlaceholderOpenSeconds;
    open->ease = ui::TweenEase::BackOut;
    auto* popup = n->AddComponent<PanelPlaceholder>();
    ui::Label* title = screens::AddLabel(frame->node(), "Title", std::string(entry.titleKey), {0, 120, 0}, 2);
    title->SetColor(kPlaceholderTextColor);
    popup->lblTitle = title;
    ui::Button* close = screens::AddButton(frame->node(), "BtnClose", "@UI_CLOSE", {240, 90}, {0, -120, 0}, 2);
    close->GetComponent<ui::Sprite>()->SetColor(kPlaceholderButtonColor);
    popup->btnClose = close;
    return popup;
}

PopupBase* BuildPanelLoading(Node* parent, const PopupCatalogEntry& entry) {
    Node* n = Node::Create(std::string(entry.className), parent);
    n->AddComponent<ui::Panel>();
    screens::AddScreenCover(n, "Dim", 0.4f, 0);
    Node* content = Node::Create("Content", n);
    screens::AddLabel(content, "Text", std::string(entry.titleKey), {}, 1);
    return n->AddComponent<PanelLoading>();
}
