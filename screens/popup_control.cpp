#include "screens/popup_control.h"

#include <algorithm>
#include <string>

#include "foundation/eventbus/event_bus.h"
#include "platform/engine/log.h"
#include "platform/engine/node.h"
#include "platform/runtime/errors.h"
#include "screens/popup_base.h"
#include "screens/popup_catalog.h"

using Korvo::PopupType;
using Korvo::EventBusSystem::EventBus;
using Korvo::EventBusSystem::EventParam;

void PopupControl::Init() {
    for (std::size_t i = 0; i < popups.size(); ++i) {
        PopupBase* popup = popups[i].Get();
        if (!popup) continue;
        popup->Init(static_cast<PopupType>(i));
        popup->node()->SetActive(false);
    }
    for (const PopupCatalogEntry& entry : PopupCatalog()) {
        if (!GetPopup(entry.type))
            platform::Log::Error("[PopupControl] Init:: no popup for " + Korvo::EnumToString(entry.type) + " (" +
                                 std::to_string(Korvo::ToInt(entry.type)) + ")");
    }
}

PopupBase* PopupControl::GetPopup(PopupType type) const {
    const int index = Korvo::ToInt(type);
    if (index < 0 || static_cast<std::size_t>(index) >= popups.size()) return nullptr;
    return popups[static_cast<std::size_t>(index)].Get();
}

bool PopupControl::IsOpen(PopupType type) const {
    return std::find(openPopups.begin(), openPopups.end(), type) != openPopups.end();
}

PopupBase* PopupControl::Open(PopupType type, std::function<void()> onCloseAction) {
    if (IsOpen(type)) return nullptr;
    PopupBase* popup = GetPopup(type);
    if (!popup)
        throw platform::InvalidOperationException("PopupControl.Open: no popup for " + Korvo::EnumToString(type));
    OpenBlock();
    platform::Handle<PopupControl> self(this);
    auto closeBlock = [self] {
        if (PopupControl* c = self.Get()) c->CloseBlock();
    };
    auto onClosed = [closeBlock, action = std::move(onCloseAction)] {
        closeBlock();
        if (action) action();
    };
    popup->Open(closeBlock, onClosed);
    openPopups.push_back(type);
    SetPopupDepth();
    EventBus::Dispatch(Korvo::GameEventType::OpenPanel, EventParam(type));
    return popup;
}

void PopupControl::SetPopupDepth() {
    int k = 0;
    for (PopupType type : openPopups) {
        ++k;
        PopupBase* popup = GetPopup(type);
        if (!popup) continue;
        if (type == PopupType::loading)
            popup->SetDepth(DEPTH_LOADING);
        else if (type == PopupType::transition)
            popup->SetDepth(DEPTH_TRANSITION);
        else
            popup->SetDepth(k * DEPTH_BASE);
    }
}

void PopupControl::Close(PopupType type, bool tween) {
    auto it = std::find(openPopups.begin(), openPopups.end(), type);
    if (it == openPopups.end()) return;
    OpenBlock();
    openPopups.erase(it);
    if (PopupBase* popup = GetPopup(type)) popup->Close(tween);
    EventBus::Dispatch(Korvo::GameEventType::ClosePanel, EventParam(type));
}

void PopupControl::OpenBlock() {
    if (platform::Node* b = block.Get()) b->SetActive(true);
}

void PopupControl::CloseBlock() {
    if (platform::Node* b = block.Get()) b->SetActive(false);
}

void PopupControl::OpenLoading() { Open(PopupType::loading); }
void PopupControl::OpenLoading_Save() { Open(PopupType::loadingSave); }
void PopupControl::OpenLoading_Load() { Open(PopupType::loadingLoad); }
void PopupControl::CloseLoading() { Close(PopupType::loading, false); }
void PopupControl::CloseLoading_Save() { Close(PopupType::loadingSave, false); }
void PopupControl::CloseLoading_Load() { Close(PopupType::loadingLoad, false); }

PopupType PopupControl::GetTopPopupType() const { return openPopups.empty() ? PopupType::none : openPopups.back(); }

PopupBase* PopupControl::GetOpeningPopup(PopupType type) const { return IsOpen(type) ? GetPopup(type) : nullptr; }

bool PopupControl::IsBlocked() const {
    const platform::Node* b = block.Get();
    if (b && b->ActiveSelf()) return true;
    return IsOpen(PopupType::loading) || IsOpen(PopupType::transition);
}
