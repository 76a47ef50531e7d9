// The cross-promotion list: parsing (own application dropped, weights of at least 1), picks by
// weight and among applications not installed, marks, and loading through the request cache
// against the local test server.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "foundation/math_util.h"
#include "foundation/net/request_util.h"
#include "net_fixture.h"
#include "platform/engine/engine_random.h"
#include "platform/engine/preference_store.h"
#include "platform/net/web_form.h"
#include "services/promotion_control.h"
#include "shared/random_fakes.h"
#include "storage/encrypted_player_prefs.h"
#include "support/temp_folder.h"

namespace korvo_net_test {
namespace {

namespace fs = std::filesystem;
using Korvo::PromotionControl;
using Korvo::PromotionReward;
using Korvo::RequestUtil;

// The JSON lists below spell this id out, as "a" for an entry to be dropped and as "i" for one
// that counts as installed, so a change here has to be made there too.
constexpr const char* kOwnApp = "com.korvo.slide";

class PromotionTest : public NetTest {
protected:
    // The folders and preferences are in place before the two resets, so whatever the services
    // read afresh in a test comes from this test's own temporary folders and not from the
    // machine's.
    void SetUp() override {
        NetTest::SetUp();
        fs::create_directories(data);
        setenv("KORVO_DATA_DIR", data.c_str(), 1);
        platform::PlayerPrefs::UseFolder(prefs.path());
        platform::PlayerPrefs::SetString("_KV_", "0123456789abcdef0123456789abcdef");
        EncryptedPlayerPrefs::ResetForTesting();
        PromotionControl::ResetForTesting();
    }
    // Undoes SetUp from the last step to the first: the services let go of their state while the
    // preferences and the data folder they use are still set.
    void TearDown() override {
        PromotionControl::ResetForTesting();
        EncryptedPlayerPrefs::ResetForTesting();
        platform::PlayerPrefs::Reset();
        unsetenv("KORVO_DATA_DIR");
        NetTest::TearDown();
    }

    // A callback's answer, run to its end.
    std::optional<bool> Check(const std::string& url) {
        // The answer is shared with the callback because Check may return first: when RunUntil
        // runs out of time, a late callback still writes to storage that exists.
        auto answer = std::make_shared<std::optional<bool>>();
        PromotionControl::CheckData(url, [answer](bool ok) { *answer = ok; });
        // An ASSERT can't be used in a method that returns a value. After a time-out the optional
        // stays empty, which equals neither true nor false, so the caller's comparison fails as
        // well.
        EXPECT_TRUE(RunUntil([answer] { return answer->has_value(); })) << url;
        return *answer;
    }

    testing_support::TempFolder root;
    testing_support::TempFolder prefs;
    // Members are initialised in the order of declaration, so root has to stay above data, which
    // is built from it.
    fs::path data = root / "data";
    platform::ScopedSettingOverride ownApp{"app.bundle_id", std::string(kOwnApp)};
};

TEST_F(PromotionTest, ParsingDropsTheOwnApplicationAndReadsEveryField) {
    // The return value and isReady() answer different questions: this text was read without error,
    // so the list is ready, yet nothing is left in it once the own application is dropped.
    EXPECT_FALSE(PromotionControl::Parse(R"({"p":[{"a":"com.korvo.slide","i":"own","w":5}]})"));
    EXPECT_TRUE(PromotionControl::isReady());
    EXPECT_FALSE(PromotionControl::hasData()) << "a list of only the game itself has no data";
    EXPECT_FALSE(PromotionControl::Get(false).has_value());

    // Four entries go in and three come out: only the own application is dropped, while the empty
    // object {} is kept with empty texts and a weight of 1.
    ASSERT_TRUE(PromotionControl::Parse(
        R"({"p":[{"a":"com.other.a","i":"a1","s":"othera","w":0,"n":"A","d":"D","l":"https://x/a","t":"t","b":"b",)"
        R"("p":"p","c":"c","r":2,"e":"x"},{"a":"com.other.b","w":3},{"a":"com.korvo.slide"},{}]})"));
    ASSERT_EQ(PromotionControl::infos().size(), 3u);
    const auto& a = PromotionControl::infos()[0];
    // All the texts are compared as one string in a fixed order, so a field read from the wrong
    // key shows up as well as a missing one.
    EXPECT_EQ(a.appBundleId + a.appId + a.appScheme + a.appName + a.appDesc + a.appLink + a.imgThumb + a.imgBanner +
                  a.imgPopup + a.vidClip + a.extra,
              "com.other.aa1otheraADhttps://x/atbpcx");
    EXPECT_EQ(a.reward, PromotionReward::Install);
    EXPECT_EQ(a.weight, 1) << "a weight of 0 counts as 1";
    EXPECT_EQ(PromotionControl::infos()[1].weight, 3);
    EXPECT_EQ(PromotionControl::infos()[2].weight, 1) << "a missing weight counts as 1";
    EXPECT_EQ(PromotionControl::infos()[2].appId, "");
    EXPECT_EQ(PromotionControl::Get("a1")->appBundleId, "com.other.a");
    EXPECT_EQ(PromotionControl::GetAll(PromotionReward::Install, true).size(), 1u);
    // The two entries without an "r" are filed under None.
    EXPECT_EQ(PromotionControl::GetAll(PromotionReward::None).size(), 2u);

    // Each bad text follows a list that was read, so the empty infos() also shows that old entries
    // don't survive a failed parse. A weight of the wrong type spoils the whole list, whereas a
    // missing one counts as 1.
    for (const char* bad : {"not json", R"({"p":7})", R"({"p":[{"w":"heavy"}]})"}) {
        EXPECT_FALSE(PromotionControl::Parse(std::string(bad))) << bad;
        EXPECT_TRUE(PromotionControl::isReady()) << bad;
        EXPECT_TRUE(PromotionControl::infos().empty()) << bad;
    }
    EXPECT_FALSE(PromotionControl::Parse(std::nullopt));
    EXPECT_FALSE(PromotionControl::isReady()) << "no text: not ready";
}

TEST_F(PromotionTest, AWeightedPickRunsOverWeightsOneThreeOne) {
    ASSERT_TRUE(PromotionControl::Parse(R"({"p":[{"i":"x","w":0},{"i":"y","w":3},{"i":"z","w":1}]})"));
    auto rnd = std::make_shared<korvo_test::ScriptedSystemRandom>();
    Korvo::MathUtil::SetRnd(rnd);
    // The weights 1, 3 and 1 add up to the bounds 1, 4 and 5: draw 0 gives x, draws 1 to 3 give y,
    // and 4 gives z. Draw 5 equals the sum itself and still falls to the last entry.
    const struct {
        int draw;
        const char* picked;
    } cases[] = {{0, "x"}, {1, "y"}, {3, "y"}, {4, "z"}, {5, "z"}};
    for (const auto& c : cases) {
        rnd->nextOffsets = {c.draw};
        EXPECT_EQ(PromotionControl::Get(false)->appId, c.picked) << "draw " << c.draw;
        EXPECT_EQ(rnd->nextCalls.back(), std::make_pair(0, 6)) << "a draw in [0, sum of 1 + 3 + 1]";
    }
    // The generator is shared by the whole process, so the scripted one is taken out before other
    // tests draw from it. The loop uses EXPECT, which lets a failed comparison get this far.
    Korvo::MathUtil::SetRnd(nullptr);
}

TEST_F(PromotionTest, PickingAmongTheNotInstalled) {
    // Installed: the entries whose app id is the game's own package (the desktop knows no other).
    const std::string both = R"({"p":[{"a":"p1","i":"com.korvo.slide"},{"a":"p2","i":"com.korvo.slide"}]})";
    ASSERT_TRUE(PromotionControl::Parse(both));
    EXPECT_FALSE(PromotionControl::Get(true).has_value()) << "every application is installed";

    // A list of one entry is given whether installed or not, unlike the list of two above, which
    // gives nothing.
    ASSERT_TRUE(PromotionControl::Parse(R"({"p":[{"a":"p1","i":"com.korvo.slide"}]})"));
    EXPECT_EQ(PromotionControl::Get(true)->appBundleId, "p1") << "a single installed entry is still given";

    ASSERT_TRUE(PromotionControl::Parse(
        R"({"p":[{"a":"p1","i":"com.korvo.slide","w":50},{"a":"p2","i":"two"},{"a":"p3","i":"three"}]})"));
    auto engine = std::make_shared<korvo_test::ScriptedEngineGenerator>();
    platform::ScopedEngineRandom scope(engine);
    // The offsets index the entries left after p1 is taken out, {p2, p3}: 1 gives p3, then 0 gives
    // p2. The weight of 50 on p1 has no effect, and this pick draws from the engine's generator,
    // not from the one in MathUtil.
    engine->rangeOffsets = {1, 0};
    EXPECT_EQ(PromotionControl::Get(true)->appBundleId, "p3");
    EXPECT_EQ(PromotionControl::Get(true)->appBundleId, "p2");
    EXPECT_EQ(engine->ranges.back(), std::make_pair(0, 2)) << "uniform over the two not installed";
}

TEST_F(PromotionTest, MarksAreKeptPerApplication) {
    EXPECT_FALSE(PromotionControl::IsMarked("a1"));
    PromotionControl::MarkApp("a1");
    EXPECT_TRUE(PromotionControl::IsMarked("a1"));
    EXPECT_FALSE(PromotionControl::IsMarked("a2"));
    // Pins the stored form, "_XP_" followed by the application id: with another key, marks already
    // saved on a device would be lost.
    EXPECT_EQ(EncryptedPlayerPrefs::GetInt("_XP_a1", 0), 1);
}

TEST_F(PromotionTest, CheckDataLoadsThroughTheCacheFileAndDeletesOnlyCacheFiles) {
    NEED_SERVER();
    const std::string list = R"({"p":[{"a":"com.other.a","i":"a"},{"a":"com.korvo.slide","i":"own"}]})";
    const std::string key = Key("promo");
    const std::string url = Https() + "/count/" + key + "?body=" + platform::UrlEscape(list);
    const std::string cacheFile = RequestUtil::GetCacheFilepath(url);
    // Reading /hits/ doesn't raise the count itself, so it can be asked after each step.
    auto hits = [&] { return ServerText(Http() + "/hits/" + key); };

    // A remembered path that is no cache file of the data folder is never deleted.
    testing_support::WriteBytes(root / "victim.txt", "keep");
    // The file lies in root, beside the data folder and not in it, so loading a new list must
    // leave it alone although the preferences name it as the old cache file.
    EncryptedPlayerPrefs::SetString(PromotionControl::PROMOTION_CACHE, (root / "victim.txt").string());

    EXPECT_EQ(Check(url), true);
    EXPECT_EQ(hits(), "1");
    EXPECT_EQ(testing_support::ReadBytes(cacheFile), list);
    EXPECT_TRUE(fs::exists(root / "victim.txt"));
    EXPECT_EQ(EncryptedPlayerPrefs::GetString(PromotionControl::PROMOTION_URL, ""), url);
    EXPECT_EQ(EncryptedPlayerPrefs::GetString(PromotionControl::PROMOTION_CACHE, ""), cacheFile);
    ASSERT_EQ(PromotionControl::infos().size(), 1u);

    // The same address in the same run is answered without a transfer, so the count stays at 1.
    EXPECT_EQ(Check(url), true);
    EXPECT_EQ(hits(), "1") << "loaded once";

    // A new run reads the cache file, then deletes it: the next run fetches the list again.
    PromotionControl::ResetForTesting();
    // The reset clears only what PromotionControl holds in memory. The address and the cache path
    // remain in the preferences, and through them the new run finds the file.
    EXPECT_EQ(Check(url), true);
    EXPECT_EQ(hits(), "1");
    EXPECT_FALSE(fs::exists(cacheFile));
    PromotionControl::ResetForTesting();
    EXPECT_EQ(Check(url), true);
    EXPECT_EQ(hits(), "2");

    PromotionControl::ResetForTesting();
    // The address differs from the remembered one, so a failed load that stored its address would
    // show in the next check.
    EXPECT_EQ(Check(Http() + "/status/500"), false);
    EXPECT_EQ(EncryptedPlayerPrefs::GetString(PromotionControl::PROMOTION_URL, ""), url) << "a failure stores nothing";
}

}  // namespace
}  // namespace korvo_net_test
