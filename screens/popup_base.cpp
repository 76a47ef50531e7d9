#include "screens/popup_base.h"

#include <algorithm>

#include "foundation/eventbus/event_bus.h"
#include "platform/engine/node.h"
#include "platform/ui/ui_tween.h"
#include "platform/ui/widget.h"

using Korvo::EventBusSystem::EventBus;
using Korvo::EventBusSystem::EventParam;
using platform::ui::Panel;
using platform::ui::UiTween;

void PopupBase::Init(Korvo::PopupType type) {
    popupType = type;
    InitPanels();
    InitOpeningTweeners();
}

void PopupBase::InitPanels() {
    panels.clear();
    if (!node()) return;
    std::vector<Panel*> found = node()->GetComponentsInChildren<Panel>(true);
    std::stable_sort(found.begin(), found.end(), [](const Panel* a, const Panel* b) { return a->Depth() < b->Depth(); });
    for (Panel* p : found) panels.emplace_back(p);
}

void PopupBase::InitOpeningTweeners() {
    openingTweeners.clear();
    maxDurationTweener.Reset();
    platform::Node* n = node();
    if (!n) return;
    if (UiTween* own = n->GetComponent<UiTween>()) openingTweeners.emplace_back(own);
    for (platform::Node* child : n->Children())
        for (UiTween* t : child->GetComponents<UiTween>()) openingTweeners.emplace_back(t);
    for (const auto& h : openingTweeners) {
        UiTween* t = h.Get();
        if (!t) continue;
        if (!maxDurationTweener || t->Duration() > maxDurationTweener->Duration()) maxDurationTweener = t;
    }
}

void PopupBase::SetDepth(int depth) {
    int i = 0;
    for (const auto& h : panels) {
        if (Panel* p = h.Get()) p->SetDepth(depth + i);
        ++i;
    }
}

void PopupBase::Open(std::function<void()> finishAction, std::function<void()> closeAction) {
    onFinishOpening = finishAction ? std::move(finishAction) : [] {};
    onClose = closeAction ? std::move(closeAction) : [] {};
    node()->SetActive(true);
    UiTween* longest = maxDurationTweener.Get();
    if (openingTweeners.empty() || !longest) {
        OnFinishOpening();
        return;
    }
    longest->SetOnFinished([this] { OnFinishOpening(); }, this);
    for (const auto& h : openingTweeners)
        if (UiTween* t = h.Get()) t->PlayForward();
}

void PopupBase::Close(bool tween) {
    UiTween* longest = maxDurationTweener.Get();
    const bool hasTweens = !openingTweeners.empty() && longest;
    if (tween && hasTweens) {
        longest->SetOnFinished(
            [this] {
                node()->SetActive(false);
                OnCloseEnd();
            },
            this);
        for (const auto& h : openingTweeners)
            if (UiTween* t = h.Get()) t->PlayReverse();
        return;
    }
    if (hasTweens)
        for (const auto& h : openingTweeners)
            if (UiTween* t = h.Get()) t->ResetToBeginning();
    node()->SetActive(false);
    OnCloseEnd();
}

void PopupBase::OnFinishOpening() {
    // A copy: the action may open this popup again, which replaces the field.
    const std::function<void()> action = onFinishOpening;
    if (action) action();
}

void PopupBase::OnCloseEnd() {
    const std::function<void()> action = onClose;
    if (action) action();
    EventBus::Dispatch(Korvo::GameEventType::CloseEndPanel, EventParam(popupType));
}
