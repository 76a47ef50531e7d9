#pragma once
// Shared set-up of the ad tests: a headless engine on a fake clock, a preference store in a
// temporary folder, a chosen device country and network, and the simulated ad client in pumped
// delivery (it fires its due events at the start of every frame), installed as the current
// client. GuardRecorder stands in for the game manager's ad guard: it records the moments of a
// rewarded-video request with the frame they happened in, and gives up on a video that has not
// started 5 s after try-showing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/platform_util.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/preference_store.h"
#include "platform/engine/test_engine.h"
#include "platform/services/ad_client.h"
#include "platform/services/device_locale.h"
#include "platform/services/reachability.h"
#include "platform/services/settings.h"
#include "platform/services/simulated_ad_client.h"
#include "services/ads_manager.h"
#include "storage/encrypted_player_prefs.h"
#include "support/temp_folder.h"

namespace adstest {

using TempFolder = testing_support::TempFolder;

inline const std::map<std::string, std::string>& TestOptions() {
    static const std::map<std::string, std::string> options = {
        {"APP_ID", "app-test"},          {"BANNER", "unit-banner"}, {"INTERSTITIAL", "unit-interstitial"},
        {"VIDEO", "unit-video"},         {"TEST_VIDEO", "unit-test-video"},
    };
    return options;
}

// Round timings on a 1/60 s frame: every delay is a whole number of frames away.
inline platform::SimulatedAdTimings TestTimings() {
    platform::SimulatedAdTimings t;
    t.initialize = 0.5;
    t.load = 1.0;
    t.failLoad = 0.5;
    t.open = 0.25;
    t.play = 1.0;
    t.close = 0.25;
    return t;
}

inline platform::SimulatedAdOptions PumpedOptions(bool onWorkerThread = false) {
    platform::SimulatedAdOptions options;
    options.delivery = platform::AdDelivery::Pumped;
    options.pumpEachFrame = true;
    options.pumpOnWorkerThread = onWorkerThread;
    options.timings = TestTimings();
    return options;
}

// Records the moments of a rewarded-video request as the game manager's ad guard sees them.
class GuardRecorder {
public:
    struct Moment {
        std::string name;
        std::int64_t frame;
    };

    // Fills the rewarded video's three slots. The end and the give-up clear all six slots, as the
    // game manager's guard does.
    void Register(AdsManager* ads, bool giveUp = true) {
        ads_ = ads;
        ads->SetCallback_TryShowingAD(false, [this, giveUp] {
            Note("try");
            if (giveUp) timer_ = platform::TaskRunner::Start(GiveUpAfter(5.0f, [this] { GiveUp(); }), "GiveUp");
        });
        ads->SetCallback_ShowingAD(false, [this] {
            Note("showing");
            timer_.Stop();
        });
        ads->SetCallback_HandleADEnd(false, [this] {
            Note("end");
            timer_.Stop();
            ads_->ClearCallbacks();
        });
    }

    // A reward action that records its call.
    std::function<void()> Reward(std::string name = "reward") {
        return [this, name] { Note(name); };
    }

    std::vector<std::string> Names() const {
        std::vector<std::string> out;
        for (const Moment& m : moments) out.push_back(m.name);
        return out;
    }
    std::vector<std::int64_t> Frames() const {
        std::vector<std::int64_t> out;
        for (const Moment& m : moments) out.push_back(m.frame);
        return out;
    }
    int Count(const std::string& name) const {
        int n = 0;
        for (const Moment& m : moments) n += m.name == name ? 1 : 0;
        return n;
    }

    std::vector<Moment> moments;

private:
    static platform::Routine GiveUpAfter(float seconds, std::function<void()> onGiveUp) {
        co_await platform::WaitForSeconds(seconds);
        onGiveUp();
    }
    void GiveUp() {
        Note("giveup");
        ads_->ClearCallbacks();
        ads_->DestroyVideo();
    }
    void Note(const std::string& name) { moments.push_back({name, platform::Time::FrameCount()}); }

    AdsManager* ads_ = nullptr;
    platform::Task timer_;
};

class AdsTest : public ::testing::Test {
protected:
    static constexpr const char* kUdi = "0123456789abcdef0123456789abcdef";

    explicit AdsTest(platform::SimulatedAdOptions options = PumpedOptions()) {
        platform::Log::SetConsoleEnabled(false);
        platform::PlayerPrefs::UseFolder(folder.path());
        platform::PlayerPrefs::SetString("_KV_", kUdi);
        EncryptedPlayerPrefs::ResetForTesting();
        SetCountry("US");
        platform::Reachability::SetOverride(platform::NetworkReachability::ViaLocalAreaNetwork);
        client = std::make_shared<platform::SimulatedAdClient>(std::move(options));
        previousClient = platform::AdClient::Install(client);
    }

    ~AdsTest() override {
        platform::AdClient::Install(previousClient);
        platform::Reachability::SetOverride(std::nullopt);
        platform::DeviceLocale::ResetSource();
        Korvo::PlatformUtil::ResetForTesting();
        EncryptedPlayerPrefs::ResetForTesting();
        platform::PlayerPrefs::Reset();
    }

    static void SetCountry(const std::string& country) {
        platform::DeviceLocale::SetSourceForTesting(
            [country] { return platform::DeviceLocaleInfo{"en", country}; }, [] { return std::string("UTC"); });
        Korvo::PlatformUtil::ResetForTesting();
    }

    static void SetOnline(bool online) {
        platform::Reachability::SetOverride(online ? platform::NetworkReachability::ViaLocalAreaNetwork
                                                   : platform::NetworkReachability::NotReachable);
    }

    AdsManager* Ads() { return AdsManager::instance(); }

    // Init as the start-up scene does: a listener that clears waitInitialized and fetches.
    void StartUp() {
        AdsManager* ads = Ads();
        ads->Init(TestOptions(), true, false, [ads](bool) {
            ads->waitInitialized = false;
            ads->FetchAll();
        });
    }

    // Init and run until one interstitial and one rewarded video are loaded ahead of need.
    void StartUpAndPreload() {
        StartUp();
        RunFor(2.0);
        ASSERT_TRUE(Ads()->IsLoadedVideo());
        ASSERT_TRUE(Ads()->IsLoadedInterstitial());
    }

    // Frames of 1/60 s until `seconds` have passed.
    void RunFor(double seconds) { engine.Steps(static_cast<int>(seconds * 60.0 + 0.5)); }

    std::vector<platform::AdLoadRecord> LoadsOf(platform::AdFormat format) const {
        std::vector<platform::AdLoadRecord> out;
        for (const auto& load : client->Loads())
            if (load.format == format) out.push_back(load);
        return out;
    }

    platform::TestEngine engine;
    TempFolder folder;
    platform::ScopedSettingOverride privateKey{EncryptedPlayerPrefs::SETTING_PRIVATE_KEY, "Ads7Test4Key9Value2Xy"};
    std::shared_ptr<platform::SimulatedAdClient> client;
    std::shared_ptr<platform::AdClient> previousClient;
    GuardRecorder guard;
};

using Strings = std::vector<std::string>;

}  // namespace adstest
