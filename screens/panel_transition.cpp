#include "screens/panel_transition.h"

#include <string>

#include "platform/engine/node.h"
#include "platform/runtime/errors.h"
#include "platform/ui/sprite.h"
#include "platform/ui/ui_tween.h"
#include "platform/ui/widget.h"
#include "screens/popup_catalog.h"
#include "screens/screen_widgets.h"
#include "screens/screens_seams.h"

using platform::Node;
using platform::ui::UiTween;
namespace ui = platform::ui;

void PanelTransition::Init(Korvo::PopupType /*type*/) {
    InitPanels();
    InitTweens();
}

void PanelTransition::InitTweens() {
    tweens.clear();
    startTween_.Reset();
    endTween_.Reset();
    if (Node* root = tweenRoot.Get())
        for (UiTween* t : root->GetComponents<UiTween>()) tweens.emplace_back(t);
    UiTween* start = nullptr;
    UiTween* end = nullptr;
    for (const auto& h : tweens) {
        UiTween* t = h.Get();
        if (!t) continue;
        if (!start || t->Delay() < start->Delay()) start = t;
        if (!end || t->Delay() > end->Delay()) end = t;
    }
    if (!start || !end || start == end || !(start->Delay() < end->Delay()))
        throw platform::InvalidOperationException(
            "PanelTransition: the tween root needs two tweens, the covering one with a smaller delay");
    if (!(start->Delay() + start->Duration() < end->Delay() + end->Duration()))
        throw platform::InvalidOperationException(
            "PanelTransition: the covering tween must end before the uncovering one");
    startTween_ = start;
    endTween_ = end;
    start->SetOnFinished([this] { OnFinish_StartTween(); }, this);
    end->SetOnFinished([this] { OnFinish_EndTween(); }, this);
}

void PanelTransition::Set(std::function<void()> deepDark) { onDeepDark = deepDark ? std::move(deepDark) : [] {}; }

void PanelTransition::Open(std::function<void()> finishAction, std::function<void()> closeAction) {
    covered_ = false;
    PopupBase::Open(std::move(finishAction), std::move(closeAction));
    for (const auto& h : tweens)
        if (UiTween* t = h.Get()) t->PlayForward();
}

void PanelTransition::Close(bool tween) {
    PopupBase::Close(tween);
    for (const auto& h : tweens)
        if (UiTween* t = h.Get()) t->ResetToBeginning();
}

void PanelTransition::OnFinish_StartTween() {
    if (covered_) return;
    covered_ = true;
    const std::function<void()> action = onDeepDark;
    if (action) action();
}

void PanelTransition::OnFinish_EndTween() {
    // One long frame can finish both tweens, and the uncovering one may step first: the
    // covered moment is then run here, with the cover put fully in place, before the close.
    auto close = [] { ScreensGameManager::Current()->ClosePopupWithoutTween(Korvo::PopupType::transition); };
    if (!covered_) {
        if (UiTween* start = startTween_.Get()) start->SkipToEnd();
        try {
            OnFinish_StartTween();
        } catch (...) {
            close();  // a failing switch must not leave the screen covered and blocked
            throw;
        }
    }
    close();
}

PopupBase* BuildPanelTransition(Node* parent, const PopupCatalogEntry& entry) {
    Node* n = Node::Create(std::string(entry.className), parent);
    n->AddComponent<ui::Panel>();
    ui::Sprite* cover = screens::AddScreenCover(n, "TweenRoot", 0.0f, 0);
    Node* root = cover->node();
    // The uncovering tween comes first, so that a reset of the list leaves the cover clear.
    auto* uncover = root->AddComponent<ui::TweenAlpha>();
    uncover->from = 1.0f;
    uncover->to = 0.0f;
    uncover->delay = kTransitionUncoverDelay;
    uncover->duration = kTransitionUncoverSeconds;
    auto* coverTween = root->AddComponent<ui::TweenAlpha>();
    coverTween->from = 0.0f;
    coverTween->to = 1.0f;
    coverTween->delay = 0.0f;
    coverTween->duration = kTransitionCoverSeconds;
    auto* popup = n->AddComponent<PanelTransition>();
    popup->tweenRoot = root;
    return popup;
}
