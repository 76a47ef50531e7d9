#pragma once
// The star wheel popup (starReward): every 20 stars the player spins the free wheel once, then
// may spin a second wheel for a rewarded video.
//
// Flow: Open shows the free wheel; 0.5 s later it spins, and 1 s after that its stop button
// shows. Stop draws the prize and the wheel slows onto it ("SFX_SpinReward"); the prize is paid
// through the reward popup (gift box Star). When that closes the video wheel takes the free
// wheel's place with the video and close buttons. The video's reward spins the video wheel once
// (its prize paid the same way, and its reward popup closing closes this one); close closes
// without a tween. The back key closes only while the close button shows.
//
// The 20 stars are spent in the same store step as the free prize is credited, so quitting
// before the prize keeps the stars for the next try and quitting after it neither pays twice
// nor keeps them. A popup opened with SetChargeStars(false) (the debug key) spends none.
//
// The wheels are built from the "starWheel" tuning section (rewards/star_wheel_tuning.h).
// Layout: assets/layouts/popup_star_reward.json.
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/engine/object.h"
#include "rewards/spin_wheel.h"
#include "rewards/star_wheel_tuning.h"
#include "screens/popup_base.h"

namespace platform {
class Node;
}
namespace platform::ui {
class Button;
}

class AdButton;
struct PopupCatalogEntry;

class PanelStarReward : public PopupBase {
public:
    enum class SpinWheelType : std::int32_t { normal = 0, ad = 1 };
    enum class State { Waiting, FreeSpin, FreePrize, Offer, VideoSpin, VideoPrize };

    static constexpr const char* AD_PLACE = "StarReward";
    static constexpr float START_DELAY = 0.5f;
    static constexpr float STOP_BUTTON_DELAY = 1.0f;

    struct SpinWheelInfo {
        static constexpr const char* SOUND_SPIN_END = "SFX_SpinReward";
        platform::Handle<SpinWheel> spinWheel;
        platform::Handle<platform::Node> widStopSpin;
        platform::Handle<platform::ui::Button> btnStopSpin;
        platform::Handle<platform::Node> widReceive;
        std::function<void()> onRewardEnd;
        std::int32_t rewardItemID = 0;
        std::int32_t rewardItemCount = 0;
        // Seconds until the stop button shows; below 0 when it is not pending.
        float stopDelay = -1.0f;
    };

    platform::Handle<AdButton> btnAd;
    platform::Handle<platform::Node> widBtnAd;
    platform::Handle<platform::ui::Button> btnClose;
    platform::Handle<platform::Node> widBtnClose;
    std::vector<SpinWheelInfo> spinWheelInfos;

    void Init(Korvo::PopupType type) override;
    void Open(std::function<void()> onFinishOpening, std::function<void()> onClose) override;
    void Close(bool tween) override;
    bool CanClose() override;

    // Whether the free prize spends the 20 stars (true at every Open).
    void SetChargeStars(bool charge) { chargeStars_ = charge; }
    bool ChargesStars() const { return chargeStars_; }

    void SetSpinWheel(SpinWheelType type);
    void HideAllSpinWheels();
    void PlaySpinWheel(SpinWheelType type, std::function<void()> onRewardEnd);
    // The video's reward: one spin of the video wheel, only while it is offered.
    void OnCompleteAD();
    void OnClick_Close();
    // The stop button of a wheel: acts only while that wheel spins freely.
    void OnClick_Stop(SpinWheelType type);
    // Another free spin with no end action (the debug key).
    void Respin();

    State GetState() const { return state_; }
    SpinWheelInfo& Info(SpinWheelType type) { return spinWheelInfos[static_cast<std::size_t>(type)]; }

    void OnUpdate() override;

private:
    void OnClick_Receive(SpinWheelType type);
    void ShowOffer();
    void Pay(SpinWheelType type);

    State state_ = State::Waiting;
    float startDelay_ = -1.0f;
    bool chargeStars_ = true;
};

// Builds the two wheels' sectors from the tuning under a wheel's spin body (drawn sectors with
// the prize's icon and count) and returns the wheel's pieces.
void BuildStarWheelSectors(platform::Node* spinBody, const std::vector<StarWheelSector>& sectors, float radius);

PopupBase* BuildPanelStarReward(platform::Node* parent, const PopupCatalogEntry& entry);
// Registers the builder of starReward (43).
void RegisterStarRewardPopup();
