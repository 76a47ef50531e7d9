#include "platform/services/ad_video_overlay.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <exception>
#include <utility>

#include "platform/engine/collider.h"
#include "platform/engine/engine_time.h"
#include "platform/engine/log.h"
#include "platform/engine/node.h"
#include "platform/runtime/number_text.h"
#include "platform/ui/input_blocker.h"
#include "platform/ui/label.h"
#include "platform/ui/localization.h"
#include "platform/ui/sprite.h"
#include "platform/ui/widget.h"

namespace platform {
namespace detail {

// The overlay's widgets and what they show; on the overlay's UI root node.
class AdVideoOverlayView final : public Component {
public:
    void Build() {
        Node* screen = Child("Screen", node());
        screen->AddComponent<ui::Panel>()->SetDepth(AdVideoOverlay::kPanelDepth);
        screen_ = screen;

        auto* backdrop = Child("Backdrop", screen)->AddComponent<ui::Sprite>();
        backdrop->SetFullScreen(true);
        backdrop->SetColor({0.03f, 0.03f, 0.05f, 1.0f});
        Child("Blocker", screen)->AddComponent<ui::InputBlocker>();

        // Where the video would play.
        Node* frameNode = Child("Frame", screen);
        frameNode->SetLocalPosition({0, 100, 0});
        auto* frame = frameNode->AddComponent<ui::Sprite>();
        frame->SetSize(640, 360);
        frame->SetColor({0.13f, 0.14f, 0.20f, 1.0f});
        frame->SetDepth(1);

        title_ = AddLabel(screen, "Title", 160, ui::Fonts::kHeader, 44);
        countdown_ = AddLabel(screen, "Countdown", 40, ui::Fonts::kNormal, 36);
        screen->SetActive(false);
    }

    void Show(const FullScreenAdInfo& ad) {
        ++openAds_;
        shownAt_ = Time::RealtimeSinceStartup();
        playSeconds_ = ad.playSeconds;
        if (auto* title = title_.Get())
            title->SetKey(ad.format == AdFormat::Interstitial ? AdVideoOverlay::kTitleInterstitialKey
                                                              : AdVideoOverlay::kTitleRewardedKey);
        shownSeconds_ = -1;
        if (Node* screen = screen_.Get()) screen->SetActive(true);
        Refresh();
    }

    void End() {
        if (openAds_ > 0) --openAds_;
        if (openAds_ == 0) Hide();
    }

    bool Showing() const {
        const Node* screen = screen_.Get();
        return openAds_ > 0 && screen && screen->ActiveSelf();
    }

    int SecondsLeft() const {
        if (!Showing()) return 0;
        // Whole seconds, rounded up: "1" until the very end. A non-finite or absurd play time
        // cannot overflow the count.
        const double left = std::clamp(Remaining(), 0.0, 1.0e6);
        if (!(left > 0)) return 0;
        return static_cast<int>(std::ceil(left - 1e-9));
    }

    std::string TitleText() const {
        const ui::Label* title = title_.Get();
        return Showing() && title ? title->Text() : std::string();
    }
    std::string CountdownText() const {
        const ui::Label* countdown = countdown_.Get();
        return Showing() && countdown ? countdown->Text() : std::string();
    }

protected:
    void OnUpdate() override {
        if (!Showing()) return;
        if (Remaining() < -AdVideoOverlay::kEndGraceSeconds) {
            Log::Warning("[AdVideoOverlay] the ad's end was never reported; the overlay is removed");
            openAds_ = 0;
            Hide();
            return;
        }
        Refresh();
    }

private:
    static Node* Child(const char* name, Node* parent) {
        Node* n = Node::Create(name, parent);
        n->SetLayer(kUiLayer);
        return n;
    }

    static ui::Label* AddLabel(Node* parent, const char* name, float y, std::string_view font, int size) {
        Node* n = Child(name, parent);
        n->SetLocalPosition({0, y, 0});
        auto* label = n->AddComponent<ui::Label>();
        label->SetSize(600, 80);
        label->SetFont(std::string(font));
        label->SetFontSize(size);
        label->SetDepth(2);
        return label;
    }

    double Remaining() const { return playSeconds_ - (Time::RealtimeSinceStartup() - shownAt_); }

    // Rewrites the countdown when its number or the language changed.
    void Refresh() {
        ui::Label* countdown = countdown_.Get();
        if (!countdown) return;
        const int seconds = SecondsLeft();
        const std::uint64_t revision = ui::Localization::Revision();
        if (seconds == shownSeconds_ && revision == shownRevision_) return;
        shownSeconds_ = seconds;
        shownRevision_ = revision;
        std::string text;
        try {
            text = ui::Localization::Format(AdVideoOverlay::kCountdownKey, seconds);
        } catch (const std::exception&) {
            text = ToText(seconds);  // a broken translation still shows the number
        }
        countdown->SetText(std::move(text));
    }

    void Hide() {
        if (Node* screen = screen_.Get()) screen->SetActive(false);
    }

    Handle<Node> screen_;
    Handle<ui::Label> title_;
    Handle<ui::Label> countdown_;
    int openAds_ = 0;
    double shownAt_ = 0;
    double playSeconds_ = 0;
    int shownSeconds_ = -1;
    std::uint64_t shownRevision_ = 0;
};

}  // namespace detail

std::shared_ptr<AdVideoOverlay> AdVideoOverlay::Install(SimulatedAdClient& client) {
    auto overlay = std::make_shared<AdVideoOverlay>();
    client.SetFullScreenObserver(overlay);
    return overlay;
}

std::shared_ptr<AdVideoOverlay> AdVideoOverlay::Install() {
    auto simulated = std::dynamic_pointer_cast<SimulatedAdClient>(AdClient::Current());
    if (!simulated) return nullptr;
    return Install(*simulated);
}

void AdVideoOverlay::OnFullScreenAdShown(const FullScreenAdInfo& ad) {
    if (auto* view = EnsureView()) view->Show(ad);
}

void AdVideoOverlay::OnFullScreenAdEnded(const FullScreenAdInfo& /*ad*/, bool /*rewarded*/) {
    if (auto* view = View()) view->End();
}

bool AdVideoOverlay::IsShowing() const {
    const auto* view = View();
    return view && view->Showing();
}

int AdVideoOverlay::SecondsLeft() const {
    const auto* view = View();
    return view ? view->SecondsLeft() : 0;
}

std::string AdVideoOverlay::TitleText() const {
    const auto* view = View();
    return view ? view->TitleText() : std::string();
}

std::string AdVideoOverlay::CountdownText() const {
    const auto* view = View();
    return view ? view->CountdownText() : std::string();
}

Node* AdVideoOverlay::Root() const { return root_.Get(); }

detail::AdVideoOverlayView* AdVideoOverlay::View() const {
    Node* root = root_.Get();
    return root ? root->GetComponent<detail::AdVideoOverlayView>() : nullptr;
}

detail::AdVideoOverlayView* AdVideoOverlay::EnsureView() {
    if (Node* root = root_.Get(); root && !root->IsDestroyPending())
        if (auto* view = root->GetComponent<detail::AdVideoOverlayView>()) return view;
    Node* root = Node::Create("AdVideoOverlay");
    root->SetKeptAcrossLoads(true);
    root->AddComponent<ui::UiRoot>();
    auto* view = root->AddComponent<detail::AdVideoOverlayView>();
    view->Build();
    root_ = root;
    return view;
}

}  // namespace platform
