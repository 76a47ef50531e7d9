#include <gtest/gtest.h>

#include "ads_fixture.h"

namespace adstest {
namespace {

using platform::AdFormat;

const Strings kGivenCalls = {
    "AdColony.SetGDPRRequired(true)",   "AdColony.SetGDPRConsentString(1)", "AppLovin.SetHasUserConsent(true)",
    "IronSource.SetConsent(true)",      "EngineAds.SetGdprConsent(true)",
    "Vungle.UpdateConsentStatus(Accepted, 1.0.0)",
};
const Strings kRefusedCalls = {
    "AdColony.SetGDPRRequired(true)",   "AdColony.SetGDPRConsentString(0)", "AppLovin.SetHasUserConsent(false)",
    "IronSource.SetConsent(false)",     "EngineAds.SetGdprConsent(false)",
    "Vungle.UpdateConsentStatus(Denied, 1.0.0)",
};

TEST_F(AdsTest, ConsentIsStoredEverywhereAndPassedOnOnlyInConsentCountries) {
    struct Case {
        const char* country;
        bool confirm;
        Strings calls;
    } cases[] = {
        {"DE", true, kGivenCalls},
        {"FR", false, kRefusedCalls},
        {"US", true, {}},
        {"KR", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.country);
        SetCountry(c.country);
        client->ClearRecords();
        Ads()->SetGDPRConsent(c.confirm);
        EXPECT_EQ(client->ConsentCalls(), c.calls);
        EXPECT_EQ(EncryptedPlayerPrefs::GetInt(AdsManager::PF_KEY_GDPR_CONSENT, -1), c.confirm ? 1 : 0);
        EXPECT_EQ(Ads()->GetGDPRConsent(), c.confirm);
    }
}

TEST_F(AdsTest, EveryLoadInAConsentCountryWithoutConsentAsksForNonPersonalisedAds) {
    enum class Stored { Nothing, Given, Refused, Tampered };
    struct Case {
        const char* country;
        Stored stored;
        bool npa;
    } cases[] = {
        {"DE", Stored::Nothing, true}, {"DE", Stored::Refused, true}, {"DE", Stored::Given, false},
        {"DE", Stored::Tampered, true}, {"US", Stored::Nothing, false}, {"US", Stored::Refused, false},
        {"JP", Stored::Given, false},
    };
    const std::map<std::string, std::string> npa = {{"npa", "1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.country) + " " + std::to_string(static_cast<int>(c.stored)));
        platform::Engine::Reset();
        client = std::make_shared<platform::SimulatedAdClient>(PumpedOptions());
        platform::AdClient::Install(client);
        platform::PlayerPrefs::DeleteKey(AdsManager::PF_KEY_GDPR_CONSENT);
        SetCountry(c.country);
        if (c.stored == Stored::Given || c.stored == Stored::Tampered) Ads()->SetGDPRConsent(true);
        if (c.stored == Stored::Refused) Ads()->SetGDPRConsent(false);
        if (c.stored == Stored::Tampered) platform::PlayerPrefs::SetInt(AdsManager::PF_KEY_GDPR_CONSENT, 1);
        if (c.stored == Stored::Tampered) platform::PlayerPrefs::SetString(std::string(AdsManager::PF_KEY_GDPR_CONSENT) + "_dbl_kv", "x");

        const auto expected = c.npa ? npa : std::map<std::string, std::string>{};
        EXPECT_EQ(Ads()->CreateAdRequest().Extras(), expected);

        // Loads ahead of need, a failed load's retry and a request's own load all carry it.
        client->ScriptNextLoad(AdFormat::Interstitial, platform::SimulatedLoad::NoFill);
        StartUp();
        RunFor(2.5);
        guard = GuardRecorder();
        guard.Register(Ads());
        Ads()->ShowRewardVideo(guard.Reward());
        RunFor(3.0);
        ASSERT_GE(client->Loads().size(), 4u);
        for (const auto& load : client->Loads()) EXPECT_EQ(load.extras, expected);
    }
}

TEST_F(AdsTest, InitWithoutAConsentCheckNeverRecordsConsentOnThePlayersBehalf) {
    SetCountry("DE");
    Ads()->Init(TestOptions(), false, false);
    EXPECT_FALSE(EncryptedPlayerPrefs::HasKey(AdsManager::PF_KEY_GDPR_CONSENT));
    EXPECT_TRUE(client->ConsentCalls().empty());
    EXPECT_FALSE(Ads()->GetGDPRConsent());
    EXPECT_EQ(Ads()->CreateAdRequest().Extras().count("npa"), 1u);
}

TEST_F(AdsTest, TheStartUpPassesTheStoredAnswerAgainAtEveryLaunch) {
    SetCountry("DE");
    Ads()->SetGDPRConsent(false);  // first launch: the player refused
    platform::Engine::Reset();     // the next launch
    client->ClearRecords();
    Ads()->SetGDPRConsent(Ads()->GetGDPRConsent());
    EXPECT_EQ(client->ConsentCalls(), kRefusedCalls);
}

}  // namespace
}  // namespace adstest
