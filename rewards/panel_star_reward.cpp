/*
 * Runs a prize wheel popup as a small state machine: a free spin, its prize, an offer, then a
 * second spin paid for by a video. OnUpdate counts down the delays that start the free spin and
 * reveal the stop buttons; the stop button draws a prize, which is credited and shown in the
 * reward popup. The closing of that popup calls the wheel's onRewardEnd, which moves the flow on
 * to the offer or closes this popup. The rest builds the wheels from tuning data, pushing them in
 * SpinWheelType order because that value indexes spinWheelInfos.
 */
#include "rewards/panel_star_reward.h"

#include <algorithm>
#include <array>
#include <limits>
#include <string>
#include <utility>

#include "foundation/eventbus/event_bus.h"
#include "platform/audio/audio.h"
#include "platform/engine/engine_time.h"
#include "platform/engine/node.h"
#include "platform/layout/layout.h"
#include "platform/ui/button.h"
#include "platform/ui/drawn_as_one_picture.h"
#include "platform/ui/label.h"
#include "platform/ui/sprite.h"
#include "platform/ui/ui_tween.h"
#include "play/tuning.h"
#include "rewards/panel_hint_stage_reward.h"
#include "screens/ad_button.h"
#include "screens/popup_catalog.h"
#include "screens/popup_layout.h"
#include "screens/screens_seams.h"
#include "shared/constants.h"
#include "storage/store_transaction.h"
#include "storage/user_storage.h"

using Korvo::GameEventType;
using Korvo::PopupType;
using Korvo::PuzzleRewardType;
using Korvo::EventBusSystem::EventBus;
namespace ui = platform::ui;

namespace {


void SetShown(const platform::Handle<platform::Node>& node, bool shown) {
    if (platform::Node* n = node.Get()) n->SetActive(shown);
}

constexpr std::size_t kWheelCount = 2;

}  // namespace

void PanelStarReward::Init(PopupType type) {
    PopupBase::Init(type);
    for (std::size_t i = 0; i < spinWheelInfos.size(); ++i) {
        SpinWheelInfo& info = spinWheelInfos[i];
        if (SpinWheel* w = info.spinWheel.Get()) w->Init();
        // The position in spinWheelInfos is the wheel's type: 0 is normal, 1 is ad. It is captured
        // by value so each stop button keeps its own wheel.
        const auto wheel = static_cast<SpinWheelType>(i);
        if (ui::Button* b = info.btnStopSpin.Get()) b->SetOnClick([this, wheel] { OnClick_Stop(wheel); }, this);
    }
    if (AdButton* ad = btnAd.Get()) ad->onCompleteAD = [this] { OnCompleteAD(); };
    if (ui::Button* b = btnClose.Get()) b->SetOnClick([this] { OnClick_Close(); }, this);
}

void PanelStarReward::Open(std::function<void()> onFinish, std::function<void()> onCloseAction) {
    PopupBase::Open(std::move(onFinish), std::move(onCloseAction));
    // Set again on each opening, so SetChargeStars(false) has an effect only when called after
    // Open.
    chargeStars_ = true;
    state_ = State::Waiting;
    SetShown(widBtnAd, false);
    SetShown(widBtnClose, false);
    SetSpinWheel(SpinWheelType::normal);
    startDelay_ = START_DELAY;
}

void PanelStarReward::Close(bool tween) {
    // Nothing of this opening runs on after it: no start, no stop button, no stop's prize.
    startDelay_ = -1.0f;
    for (SpinWheelInfo& info : spinWheelInfos) {
        info.stopDelay = -1.0f;
        info.onRewardEnd = nullptr;
        if (SpinWheel* w = info.spinWheel.Get()) w->ResetRotation();
    }
    PopupBase::Close(tween);
}

// False from Open until ShowOffer, and again once the video spin starts. A missing button node
// also counts as not closable.
bool PanelStarReward::CanClose() {
    platform::Node* n = widBtnClose.Get();
    return n && n->ActiveSelf();
}

void PanelStarReward::HideAllSpinWheels() {
    for (SpinWheelInfo& info : spinWheelInfos)
        if (SpinWheel* w = info.spinWheel.Get()) w->node()->SetActive(false);
}

// Leaves just this wheel visible, at its starting rotation, with its stop and receive nodes hidden
// and any pending stop button cancelled. Info indexes the vector without a check, so both wheels
// must have been added by then.
void PanelStarReward::SetSpinWheel(SpinWheelType type) {
    HideAllSpinWheels();
    SpinWheelInfo& info = Info(type);
    if (SpinWheel* w = info.spinWheel.Get()) {
        w->node()->SetActive(true);
        w->ResetRotation();
    }
    info.stopDelay = -1.0f;
    SetShown(info.widStopSpin, false);
    SetShown(info.widReceive, false);
}

// Starts the spin but does not make the wheel visible, so SetSpinWheel has to come first.
// onRewardEnd replaces the wheel's previous callback and runs when the reward popup closes, or at
// once if that popup cannot be opened.
void PanelStarReward::PlaySpinWheel(SpinWheelType type, std::function<void()> onRewardEnd) {
    SpinWheelInfo& info = Info(type);
    info.onRewardEnd = std::move(onRewardEnd);
    SetShown(info.widStopSpin, false);
    if (SpinWheel* w = info.spinWheel.Get()) w->Play();
    info.stopDelay = STOP_BUTTON_DELAY;
}

void PanelStarReward::OnUpdate() {
    const float dt = platform::Time::DeltaTime();
    // Below 0 means no start is pending. With frames of 0.3 s the 0.5 s delay goes 0.2, -0.1, so
    // the spin begins in the second update; the delay is then set to -1 so it fires once.
    if (startDelay_ >= 0.0f) {
        startDelay_ -= dt;
        if (startDelay_ <= 0.0f) {
            startDelay_ = -1.0f;
            state_ = State::FreeSpin;
            platform::Handle<PanelStarReward> self(this);
            PlaySpinWheel(SpinWheelType::normal, [self] {
                if (PanelStarReward* p = self.Get()) p->ShowOffer();
            });
        }
    }
    // A spin started just above is counted in this same pass: with 0.3 s frames its 1 s delay is
    // already 0.7 here, then 0.4, 0.1 and -0.2, when the button appears.
    for (SpinWheelInfo& info : spinWheelInfos) {
        if (info.stopDelay < 0.0f) continue;
        info.stopDelay -= dt;
        if (info.stopDelay <= 0.0f) {
            info.stopDelay = -1.0f;
            SetShown(info.widStopSpin, true);
        }
    }
}

void PanelStarReward::OnClick_Stop(SpinWheelType type) {
    SpinWheelInfo& info = Info(type);
    SpinWheel* wheel = info.spinWheel.Get();
    // A stop before the free spin has begun (a long stalled frame) or a second press does
    // nothing: the wheel would otherwise slow down and then spin on without end.
    if (!wheel || !wheel->CanStop()) return;
    platform::Handle<PanelStarReward> self(this);
    // The prize comes back through this callback, which stores it in the wheel's info for
    // OnClick_Receive and Pay to read. The handle makes it do nothing if the popup no longer
    // exists.
    const bool stopping = wheel->SelectRandomly([self, type](std::int32_t itemID, std::int32_t count) {
        PanelStarReward* p = self.Get();
        if (!p) return;
        platform::Audio::PlaySound(SpinWheelInfo::SOUND_SPIN_END);
        SpinWheelInfo& won = p->Info(type);
        won.rewardItemID = itemID;
        won.rewardItemCount = count;
        p->OnClick_Receive(type);
    });
    // If the wheel refuses to stop, the button and the state stay as they are, so the player can
    // press again.
    if (!stopping) return;
    info.stopDelay = -1.0f;
    SetShown(info.widStopSpin, false);
    // The prize states block Respin until the drawn prize has been dealt with.
    if (state_ == State::FreeSpin) state_ = State::FreePrize;
    if (state_ == State::VideoSpin) state_ = State::VideoPrize;
}

// Called straight from the wheel's stop callback, without a further press. The reward popup is
// opened before paying, because only an open panel can show the prize and report its closing.
void PanelStarReward::OnClick_Receive(SpinWheelType type) {
    SpinWheelInfo& info = Info(type);
    SetShown(info.widReceive, false);
    // A copy, because Close empties info.onRewardEnd and a new spin replaces it, while the reward
    // popup still needs the callback of this spin.
    std::function<void()> onRewardEnd = info.onRewardEnd;
    PopupBase* popup = ScreensGameManager::Current()->OpenPopup(PopupType::hintStageReward, [onRewardEnd] {
        if (onRewardEnd) onRewardEnd();
    });
    auto* panel = dynamic_cast<PanelHintStageReward*>(popup);
    if (!panel) {
        // No reward popup (one is open already): nothing is paid or spent, and the popup goes
        // on rather than waiting for a close that never comes.
        if (onRewardEnd) onRewardEnd();
        return;
    }
    // Paid before it is shown: ShowCredited is handed a prize that is already in storage.
    Pay(type);
    panel->ShowCredited(static_cast<PuzzleRewardType>(info.rewardItemID), info.rewardItemCount,
                        PanelHintStageReward::Mode::Bonus, PanelHintStageReward::GiftBoxType::Star);
}

void PanelStarReward::Pay(SpinWheelType type) {
    const SpinWheelInfo& info = Info(type);
    const auto item = static_cast<PuzzleRewardType>(info.rewardItemID);
    // Lives until the method returns, so it covers both the star charge and the reward, including
    // the early return for an empty prize.
    StoreTransaction transaction;
    // Only the first free prize of an opening is charged; clearing the flag makes a later Respin
    // free. The video wheel never spends stars.
    if (type == SpinWheelType::normal && chargeStars_) {
        chargeStars_ = false;
        const std::int32_t stars = UserStorage::StarForReward();
        // Stars above the cost are kept and the balance stops at 0: with a cost of 20, 27 stars
        // leave 7 and 13 leave 0.
        UserStorage::SetStarForReward(std::max(0, stars - Korvo::Constants::STAR_FOR_COIN_REWARD));
    }
    // A prize of 0 or less adds nothing, but the stars above have been charged by then.
    if (info.rewardItemCount <= 0) return;
    UserStorage::AddReward(item, info.rewardItemCount);
}

// The end of the free wheel's turn. The Offer state is what lets OnCompleteAD accept a video, and
// showing the close button is what makes CanClose true.
void PanelStarReward::ShowOffer() {
    state_ = State::Offer;
    SetSpinWheel(SpinWheelType::ad);
    SetShown(widBtnAd, true);
    SetShown(widBtnClose, true);
    if (platform::Node* n = widBtnClose.Get()) {
        if (auto* tween = n->GetComponent<ui::UiTween>()) {
            // Rewound first so that the button's animation plays from its start each time the
            // offer appears.
            tween->ResetToBeginning();
            tween->PlayForward();
        }
    }
}

void PanelStarReward::OnCompleteAD() {
    // One video, one spin: a reward reported again, or outside the offer, spins nothing.
    if (state_ != State::Offer) return;
    EventBus::Dispatch(GameEventType::AD_END, Korvo::EventBusSystem::EventParam(std::string(AD_PLACE)));
    // Leaving Offer before the spin starts is what turns away a second report of the same video.
    state_ = State::VideoSpin;
    SetShown(widBtnAd, false);
    SetShown(widBtnClose, false);
    platform::Handle<PanelStarReward> self(this);
    // After the video prize there is no further offer: closing its reward popup closes this one
    // too.
    PlaySpinWheel(SpinWheelType::ad, [self] {
        if (PanelStarReward* p = self.Get()) ScreensGameManager::Current()->ClosePopupWithoutTween(p->popupType);
    });
}

void PanelStarReward::OnClick_Close() { ScreensGameManager::Current()->ClosePopupWithoutTween(popupType); }

// Restarts the free wheel from any state without a drawn prize, and like the first spin it ends in
// ShowOffer. It leaves chargeStars_ alone, so its prize still costs stars if none has been charged
// since Open.
void PanelStarReward::Respin() {
    if (state_ == State::FreePrize || state_ == State::VideoPrize) return;
    // Cancels the start still pending from Open, which would otherwise set the wheel spinning a
    // second time.
    startDelay_ = -1.0f;
    state_ = State::FreeSpin;
    SetShown(widBtnAd, false);
    SetShown(widBtnClose, false);
    SetSpinWheel(SpinWheelType::normal);
    platform::Handle<PanelStarReward> self(this);
    PlaySpinWheel(SpinWheelType::normal, [self] {
        if (PanelStarReward* p = self.Get()) p->ShowOffer();
    });
}

// --- the drawn wheel --------------------------------------------------------------------------

namespace {

// Neighbouring sectors differ; the colours of a fair-ground wheel.
const std::array<ui::Color, 6> kSectorColours = {{
    {0.98f, 0.77f, 0.24f, 1.0f},
    {0.94f, 0.40f, 0.38f, 1.0f},
    {0.22f, 0.69f, 0.64f, 1.0f},
    {0.56f, 0.43f, 0.86f, 1.0f},
    {0.98f, 0.58f, 0.25f, 1.0f},
    {0.30f, 0.57f, 0.92f, 1.0f},
}};

// Makes a child rotated about z, in degrees. Whatever is placed along its local y axis then points
// in that direction from the wheel's centre.
platform::Node* Turned(const std::string& name, platform::Node* parent, float degrees) {
    platform::Node* n = platform::Node::Create(name, parent);
    n->SetLocalEulerAngles({0.0f, 0.0f, degrees});
    return n;
}

}  // namespace

void BuildStarWheelSectors(platform::Node* spinBody, const std::vector<StarWheelSector>& sectors, float radius) {
    if (!spinBody) return;
    // The sectors, their icons and counts turn as one: drawn once into a picture and turned.
    if (!spinBody->GetComponent<ui::DrawnAsOnePicture>()) spinBody->AddComponent<ui::DrawnAsOnePicture>();
    // The first sector's middle starts under the needle (up); the rest follow counter-clockwise.
    float start = sectors.empty() ? 0.0f : -sectors.front().angle * 0.5f;
    // Each sector node is turned to its right edge, and its parts are placed relative to that.
    // Angles of 60, 120 and 180 start at -30, 30 and 150; the last ends at 330, which is -30
    // again, so the circle closes when the angles add up to 360.
    for (std::size_t i = 0; i < sectors.size(); ++i) {
        const StarWheelSector& s = sectors[i];
        platform::Node* node = Turned("Sector" + std::to_string(i), spinBody, start);
        auto* fill = node->AddComponent<ui::Sprite>();
        fill->SetAtlas("ui");
        fill->SetSpriteName("circle");
        fill->SetSize(radius * 2.0f, radius * 2.0f);
        fill->SetType(ui::SpriteType::Filled);
        fill->SetFillDirection(ui::FillDirection::Radial360);
        fill->SetFillInvert(true);  // counter-clockwise from the right edge
        // The sprite is a whole circle, and the fill cuts the sector out of it: 60 degrees fill
        // 1/6.
        fill->SetFillAmount(s.angle / 360.0f);
        fill->SetColor(kSectorColours[i % kSectorColours.size()]);
        fill->SetDepth(2);

        // These two nodes mark the sector's edges for the wheel piece. Right is at the sector's
        // start and left at its end, since angles grow counter-clockwise.
        platform::Node* right = Turned("Right", node, 0.0f);
        platform::Node* left = Turned("Left", node, s.angle);
        // The sector's right edge as a divider; its left edge is the next sector's right.
        platform::Node* divider = platform::Node::Create("Divider", right);
        // Half a radius out and one radius long, the line reaches from the centre to the edge: 0
        // to 250 for a radius of 250.
        divider->SetLocalPosition({0.0f, radius * 0.5f, 0.0f});
        auto* line = divider->AddComponent<ui::Sprite>();
        line->SetSize(4.0f, radius);
        line->SetColor({1.0f, 1.0f, 1.0f, 0.9f});
        line->SetDepth(3);

        // Turned by half the angle, so icon and count sit on the sector's middle line; at a radius
        // of 250 they are 170 and 110 from the centre.
        platform::Node* content = Turned("Content", node, s.angle * 0.5f);
        platform::Node* iconNode = platform::Node::Create("Icon", content);
        iconNode->SetLocalPosition({0.0f, radius * 0.68f, 0.0f});
        auto* icon = iconNode->AddComponent<ui::Sprite>();
        icon->SetSize(radius * 0.22f, radius * 0.22f);
        icon->SetDepth(4);
        platform::Node* countNode = platform::Node::Create("Count", content);
        countNode->SetLocalPosition({0.0f, radius * 0.44f, 0.0f});
        auto* count = countNode->AddComponent<ui::Label>();
        count->SetSize(radius * 0.5f, radius * 0.2f);
        count->SetFont("Header");
        // The cast drops the fraction: a radius of 250 gives 32.5, so size 32.
        count->SetFontSize(static_cast<int>(radius * 0.13f));
        count->SetColor({1.0f, 1.0f, 1.0f, 1.0f});
        count->SetDepth(4);

        auto* piece = node->AddComponent<StarRewardWheelPiece>();
        piece->itemType = s.itemType;
        piece->itemCount = s.itemCount;
        piece->pickUpRate = s.pickUpRate;
        piece->leftRange = left;
        piece->rightRange = right;
        piece->icon = icon;
        piece->lblCount = count;
        piece->SetIcon(StarRewardWheelPiece::GetIconAtlas(s.itemType), StarRewardWheelPiece::GetIconSpriteName(s.itemType));
        if (s.itemType == PuzzleRewardType::Hint) icon->SetColor({1.0f, 1.0f, 1.0f, 1.0f});
        piece->UpdateItemCount();
        start += s.angle;
    }
}

PopupBase* BuildPanelStarReward(platform::Node* parent, const PopupCatalogEntry& entry) {
    const StarWheelTuning tuning = StarWheelTuning::Read(Tuning::Current());
    platform::layout::LayoutInstance layout = screens::InstantiatePopup("popup_star_reward", parent, entry);
    auto* popup = layout.Root()->AddComponent<PanelStarReward>();
    const char* wheels[kWheelCount] = {"Frame/WheelFree", "Frame/WheelVideo"};
    // Points into the local tuning, so it is valid only during this build. The order must match
    // the wheel paths and SpinWheelType: free first, video second.
    const std::vector<StarWheelSector>* sectors[kWheelCount] = {&tuning.free, &tuning.video};
    for (std::size_t i = 0; i < kWheelCount; ++i) {
        const std::string at = wheels[i];
        platform::Node* wheelNode = layout.Get<platform::Node>(at);
        auto* wheel = wheelNode->AddComponent<SpinWheel>();
        wheel->needle = layout.Get<platform::Node>(at + "/Needle");
        wheel->spinBody = layout.Get<platform::Node>(at + "/SpinBody");
        const ui::Widget* rim = layout.Get<ui::Widget>(at + "/Rim");
        // The sectors end a little inside the rim: a rim 600 wide gives 600 * 0.5 * 0.925 = 277.5.
        // Without a rim widget the radius is 250.
        BuildStarWheelSectors(wheel->spinBody.Get(), *sectors[i], rim ? rim->Width() * 0.5f * 0.925f : 250.0f);
        PanelStarReward::SpinWheelInfo info;
        info.spinWheel = wheel;
        info.widStopSpin = layout.Get<platform::Node>(at + "/WidStopSpin");
        info.btnStopSpin = layout.Get<ui::Button>(at + "/WidStopSpin/BtnStop");
        info.widReceive = layout.Get<platform::Node>(at + "/WidReceive");
        popup->spinWheelInfos.push_back(std::move(info));
    }
    popup->widBtnAd = layout.Get<platform::Node>("Frame/WidBtnAd");
    popup->btnAd = BindAdButton(popup->widBtnAd.Get());
    popup->widBtnClose = layout.Get<platform::Node>("Frame/WidBtnClose");
    popup->btnClose = layout.Get<ui::Button>("Frame/WidBtnClose/BtnClose");
    return popup;
}

void RegisterStarRewardPopup() { PopupBuilders::Register(PopupType::starReward, &BuildPanelStarReward); }
