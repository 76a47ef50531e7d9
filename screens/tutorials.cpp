/*
 * Builds the two overlays of the early beginner stages under the game screen's node and carries
 * them from showing to closing. BuildTutorials instantiates both layouts, wraps the components in
 * an OverlayTutorials and calls its Init, which hides them and connects the close button and the
 * event bus. The hint overlay is shown from outside through ShowHintTutorial, while the coin
 * overlay shows itself from its event handler. Both share TutorialBase for showing, hiding and
 * subscribing, and differ in the stored flag they set and in how they are placed.
 */
#include "screens/tutorials.h"

#include <functional>
#include <vector>

#include "foundation/eventbus/event_bus.h"
#include "platform/engine/camera.h"
#include "platform/engine/node.h"
#include "platform/layout/layout_library.h"
#include "platform/ui/button.h"
#include "platform/ui/widget.h"  // button.h needs the Widget definition
#include "play/global_data.h"
#include "play/hint_checker.h"
#include "storage/user_storage.h"

using Korvo::GameEventType;
using Korvo::ModeType;
using Korvo::EventBusSystem::EventBus;
using Korvo::EventBusSystem::EventParam;
using platform::Node;

namespace {

constexpr std::int32_t kCoinTutorialStage = 3;

// Depth first, in tree order: the first node with the tag that is active in the hierarchy.
Node* FindFirstActiveWithTag(Node* node, std::string_view tag) {
    if (!node->ActiveSelf()) return nullptr;  // nothing below an inactive node is active
    if (node->CompareTag(tag)) return node;
    for (Node* child : node->Children())
        if (Node* found = FindFirstActiveWithTag(child, tag)) return found;
    return nullptr;
}

// Both overlays are held through handles that are tested on each call, so a call for an overlay
// that no longer resolves does nothing.
class OverlayTutorials final : public StageTutorials {
public:
    OverlayTutorials(TutorialHint* hint, TutorialCoin* coin) : hint_(hint), coin_(coin) {}

    void Init() override {
        if (TutorialHint* h = hint_.Get()) h->Init();
        if (TutorialCoin* c = coin_.Get()) c->Init();
    }
    void ShowHintTutorial() override {
        if (TutorialHint* h = hint_.Get()) h->Show();
    }

private:
    platform::Handle<TutorialHint> hint_;
    platform::Handle<TutorialCoin> coin_;
};

template <class T>
T* InstantiateOverlay(const char* layout, Node* parent) {
    const auto instance = platform::layout::LayoutLibrary::Packaged().Instantiate(layout, parent);
    Node* root = instance.Root();
    T* tutorial = root->GetComponent<T>();
    // A component that the layout already put on the root is reused; adding one regardless would
    // leave two there.
    if (!tutorial) tutorial = root->AddComponent<T>();
    tutorial->btnClose = instance.Get<platform::ui::Button>("Card/BtnClose");
    return tutorial;
}

}  // namespace

// --- TutorialBase ---

void TutorialBase::Init() {
    Hide();
    if (platform::ui::Button* b = btnClose.Get()) b->SetOnClick([this] { OnClick_Close(); }, this);
    // Repeated calls bind the button again, but the flag keeps them from adding a second
    // subscription.
    if (!subscribed_) {
        EventBus::Subscribe<GameEventType>(Korvo::Delegate<GameEventType>(this, &TutorialBase::OnGameEvent_NoParam));
        subscribed_ = true;
    }
}

void TutorialBase::OnDestroy() {
    if (subscribed_) {
        // The delegate names the same object and method as the one in Init, so it stands for the
        // subscription made there.
        EventBus::Unsubscribe<GameEventType>(Korvo::Delegate<GameEventType>(this, &TutorialBase::OnGameEvent_NoParam));
        subscribed_ = false;
    }
}

void TutorialBase::Hide() { node()->SetActive(false); }

void TutorialBase::Show() {
    EventBus::Dispatch(GameEventType::Tutorial_Start);
    node()->SetActive(true);
    SetPosition();
    CheckTutorialPlaying();
}

void TutorialBase::OnClick_Close() {
    Hide();
    EventBus::Dispatch(GameEventType::Tutorial_End);
}

bool TutorialBase::IsTutorialStage() {
    return HintChecker::IsTutorialStage(GlobalData::CurStageType(), GlobalData::CurStageID());
}

// --- TutorialHint ---

void TutorialHint::CheckTutorialPlaying() { UserStorage::SetHintTutorial(true); }

// --- TutorialCoin ---

void TutorialCoin::CheckTutorialPlaying() { UserStorage::SetCoinTutorial(true); }

bool TutorialCoin::IsCoinTutorialStage() {
    return GlobalData::CurStageType() == ModeType::beginner && GlobalData::CurStageID() == kCoinTutorialStage;
}

void TutorialCoin::OnGameEvent_NoParam(GameEventType e) {
    if (e != GameEventType::FinishPuttingCoinStep) return;
    // Show sets the stored flag, so a later FinishPuttingCoinStep on this stage stops here.
    if (!IsCoinTutorialStage() || UserStorage::CoinTutorial()) return;
    // The coin is requested before Show because Show calls SetPosition, which searches for an
    // active coin node to sit over.
    EventBus::Dispatch(GameEventType::RequestPutCoin, EventParam(COIN_INDEX));
    Show();
}

void TutorialCoin::SetPosition() {
    Node* coin = nullptr;
    // The search ends at the first match; when no root holds one, the last assignment leaves coin
    // null and the overlay stays where it is.
    for (Node* root : Node::Roots())
        if ((coin = FindFirstActiveWithTag(root, kCoinTag))) break;
    if (!coin) return;
    const platform::Camera* camera = platform::Camera::Main();
    const platform::Vector3 screen =
        camera ? camera->WorldToScreenPoint(coin->Position()) : platform::WorldToScreen(coin->Position());
    const platform::Vector3 ui = platform::UiCamera::ScreenToWorldPoint(screen);
    // The z is set to 0 so that the depth from the conversion does not carry over to the overlay.
    node()->SetPosition({ui.x, ui.y, 0});
}

// --- building ---

std::shared_ptr<StageTutorials> BuildTutorials(Node* gameScreenNode) {
    auto* hint = InstantiateOverlay<TutorialHint>("tutorial_hint", gameScreenNode);
    auto* coin = InstantiateOverlay<TutorialCoin>("tutorial_coin", gameScreenNode);
    auto tutorials = std::make_shared<OverlayTutorials>(hint, coin);
    tutorials->Init();
    return tutorials;
}
