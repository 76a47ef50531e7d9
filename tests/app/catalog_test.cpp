// The character catalogue in the running game: ids and lists from a small catalogue of the
// test's own, the two-pass win rule, the checks of a faulty section, the announcer's queue and
// popups, the player block following the selection, and the daily gift against a scripted
// game clock.
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "game_manager_fixture.h"
#include "platform/engine/engine_random.h"
#include "platform/layout/layout_library.h"
#include "platform/ui/label.h"
#include "platform/ui/sprite.h"
#include "foundation/mini_json.h"
#include "foundation/time_util.h"
#include "play/tuning.h"
#include "rewards/catalog_seams.h"
#include "rewards/panel_player_reward.h"
#include "rewards/panel_subscription_reward.h"
#include "rewards/player_infos.h"
#include "shared/random_fakes.h"
#include "support/temp_folder.h"

namespace app_test {
namespace {

using Korvo::PlayerGetType;
using Korvo::PuzzleRewardType;
using platform::DateTime;

// A file that cannot be opened gives an empty text without an error here, so a wrong source folder
// only shows in the caller.
std::string ShippedTuning() {
    std::ifstream in(fs::path(KORVO_SOURCE_DIR) / "assets" / "tuning.json");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The shipped tuning with a characters section (or, for an empty text, without one).
std::shared_ptr<const Tuning> TuningWith(const std::string& characters) {
    // The section is swapped in the parsed tree rather than in the text, which leaves the rest of
    // the tuning as shipped. The tree is then written out again because Tuning::Parse takes text.
    Korvo::MiniJSON::Value root = Korvo::MiniJSON::Json::Deserialize(ShippedTuning());
    root.AsDict().Remove("characters");
    if (!characters.empty()) root.AsDict().Set("characters", Korvo::MiniJSON::Json::Deserialize(characters));
    return std::make_shared<const Tuning>(Tuning::Parse(Korvo::MiniJSON::Json::Serialize(root)));
}

// Builds one entry of the list. The number is padded to three digits, so 3 gives "Flonk_003". The
// extra text is pasted in before the closing brace and so has to begin with a comma.
std::string Row(int number, const std::string& getType, int getValue, int sortNum, const std::string& extra = "") {
    char sprite[32];
    std::snprintf(sprite, sizeof sprite, "Flonk_%03d", number);
    return std::string("{\"sprite\": \"") + sprite + "\", \"getType\": \"" + getType +
           "\", \"getValue\": " + std::to_string(getValue) + ", \"sortNum\": " + std::to_string(sortNum) + extra + "}";
}

// Joins the rows in the order given. That order matters to the tests of faulty sections, since an
// error names a row by its index in the list and not by its sprite number.
std::string Catalogue(const std::vector<std::string>& rows) {
    std::string list;
    for (const std::string& r : rows) list += (list.empty() ? "" : ", ") + r;
    return "{\"randomSprite\": \"Flonk_Random\", \"list\": [" + list + "]}";
}

// Listed out of number order on purpose. Ids (number - 1):
//   0 none, 1 none (not in the grid), 2 playGames 5, 3 myPlayerNum 4, 4 myPlayerNum 5 (eye_13),
//   5 onlyCoin 300, 6 gift (order 2), 7 gift (order 1), 8 openLevel 1, 9 beginner stages 3.
std::string TestCatalogue() {
    // The numbers run from 1 to 10 without a gap or a repeat, which the reader of the catalogue
    // demands. For the two subscription rows getValue is the order in which they are given.
    return Catalogue({
        Row(3, "playGames", 5, 1),
        Row(1, "none", 0, 5),
        Row(2, "none", 0, 3, ", \"isUsed\": false"),
        Row(4, "myPlayerNum", 4, 2),
        Row(5, "myPlayerNum", 5, 4, ", \"eyeType\": \"eye_13\""),
        Row(6, "onlyCoin", 300, 6),
        Row(7, "subscription", 2, 7),
        Row(8, "subscription", 1, 8),
        Row(9, "openLevel", 1, 9),
        Row(10, "modeStageClear", 3, 10, ", \"mode\": \"beginner\""),
    });
}

// The packaged layouts plus a block template per character of the test catalogue, each root
// named after its character so the board's block tells which one it was built from.
class CharacterLayouts {
public:
    CharacterLayouts() {
        // Works on a copy in a temporary folder, so the added templates stay out of the source
        // tree.
        fs::copy(fs::path(KORVO_SOURCE_DIR) / "assets" / "layouts", Folder(), fs::copy_options::recursive);
        fs::create_directories(Folder() / "Flonk");
        std::ifstream in(Folder() / "blocks" / "player_default.json");
        std::stringstream base;
        base << in.rdbuf();
        // One template for each number of the test catalogue; a row added there needs this range
        // extended, or its character has no template in the folder.
        for (int number = 1; number <= 10; ++number) {
            char name[32];
            std::snprintf(name, sizeof name, "Flonk_%03d", number);
            std::string text = base.str();
            // Takes the first name key in the text, so the template must hold its root's name
            // ahead of any child's for the root to be the one renamed.
            const std::size_t key = text.find("\"name\"");
            const std::size_t open = text.find('"', text.find(':', key) + 1);
            // Searches from behind the colon; otherwise the closing quote of the key itself would
            // be taken for the start of the value.
            const std::size_t close = text.find('"', open + 1);
            text.replace(open + 1, close - open - 1, name);
            // The stream is a temporary that closes at the end of the statement, so the file is
            // complete before the layout library can read it.
            std::ofstream(Folder() / "Flonk" / (std::string(name) + ".json")) << text;
        }
    }
    fs::path Folder() const { return folder_.path() / "layouts"; }

private:
    // Owns the folder, so the path from Folder() is good only as long as this object lives.
    testing_support::TempFolder folder_;
};

// Starts the game on a catalogue chosen by each test. There is no SetUp here: a test calls
// StartWith itself, before it touches gm or pool.
class CatalogTest : public GameManagerTest {
protected:
    // The tuning override is global and would otherwise reach the tests that follow. Done in the
    // destructor, it also runs for DailyGiftTest, whose TearDown does not call a base one.
    ~CatalogTest() override { Tuning::SetCurrentForTesting(nullptr); }
    void StartWith(const std::string& characters) {
        // The order matters: the tuning has to be in place before the scene is built and started,
        // since the catalogue comes from it, and the pool needs its layouts before Init so that
        // the player block comes from a character's own template.
        Tuning::SetCurrentForTesting(TuningWith(characters));
        BuildScene();
        pool->layouts = &library_;
        gm->Init();
        controller->Init();
        daily->Init();
    }
    PlayerInfos& Infos() { return *gm->playerInfos.Get(); }
    // Declared before library_, which is built from its folder. Members are destroyed in reverse
    // order, so the folder also outlives the library.
    CharacterLayouts characterLayouts_;
    platform::layout::LayoutLibrary library_{characterLayouts_.Folder()};

    // Null when no such popup is open. Tests ask again after each close, because closing one
    // announcement can open the next.
    PanelPlayerReward* TopReward() {
        return dynamic_cast<PanelPlayerReward*>(gm->GetOpeningPopup(PopupType::playerReward));
    }
};

// --- the catalogue -----------------------------------------------------------------------------

TEST_F(CatalogTest, IdsListsAndArtComeFromTheSpriteNumbersWhateverTheOrder) {
    StartWith(TestCatalogue());
    // An id is the sprite number less one, so the rows numbered 1 to 10 give 0 to 9 although row 3
    // is listed first.
    EXPECT_EQ(gm->GetAllPlayerID(), (std::vector<std::int32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(gm->GetPlayerGetType(2), PlayerGetType::playGames);  // the row of number 3
    EXPECT_EQ(gm->GetPlayerGetValue(3), 4);
    // The grid: the random character first, then used characters by sortNum.
    EXPECT_EQ(gm->GetPlayerIdListForSelectOrder(), (std::vector<std::int32_t>{-1, 2, 3, 4, 0, 5, 6, 7, 8, 9}));
    // Ordered by getValue, not by id or place in the list: id 7 has 1 and id 6 has 2.
    EXPECT_EQ(gm->GetSubscriptionPlayerIdList(), (std::vector<std::int32_t>{7, 6}));
    // Both none characters are owned from the start, without counting as obtained.
    EXPECT_EQ(UserStorage::MyPlayers(), (std::vector<std::int32_t>{0, 1}));
    EXPECT_EQ(UserStorage::PlayerRewardTotalCount(), 0);

    EXPECT_EQ(gm->GetPlayerTexture(2), "Flonk_003");
    // The random character, -1, has a picture of its own from randomSprite. Its eyes are number
    // 00, the same as for a row without an eyeType.
    EXPECT_EQ(gm->GetPlayerTexture(-1), "Flonk_Random");
    EXPECT_EQ(gm->GetPlayerTemplate(2), "Flonk/Flonk_003");
    EXPECT_EQ(gm->GetPlayerOpenEyeSpriteName(4), "Flonk_Face_Eye_13_Open");
    EXPECT_EQ(gm->GetPlayerCloseEyeSpriteName(0), "Flonk_Face_Eye_00_Closed");
    EXPECT_EQ(gm->GetPlayerOpenEyeSpriteName(-1), "Flonk_Face_Eye_00_Open");

    EXPECT_EQ(gm->GetPlayerRewardCondition(2), "Play 5 games.");
    EXPECT_EQ(gm->GetPlayerRewardCondition(9), "Clear 3 stages of Beginner.");
    EXPECT_EQ(gm->GetPlayerRewardCondition(0), "");
    // A character won by clearing stages carries the plate of its mode; the one for games played
    // has no mark.
    EXPECT_EQ(gm->GetPlayerGetMarkName(9), gm->GetSpriteName_Plate(ModeType::beginner));
    EXPECT_EQ(gm->GetPlayerGetMarkName(2), "");

    // The rate is progress over getValue, capped at 1: 2 of 5 games give 0.4, and 9 of 5 would be
    // 1.8 but give 1.
    UserStorage::SetTotalPlayingGames(2);
    EXPECT_FLOAT_EQ(gm->GetPlayerRewardProcessRate(2), 0.4f);
    UserStorage::SetTotalPlayingGames(9);
    EXPECT_FLOAT_EQ(gm->GetPlayerRewardProcessRate(2), 1.0f);
}

TEST_F(CatalogTest, WithoutASectionTheGameHasTheOneDefaultCharacter) {
    StartWith("");
    EXPECT_EQ(gm->GetAllPlayerID(), (std::vector<std::int32_t>{0}));
    EXPECT_EQ(gm->GetPlayerIdListForSelectOrder(), (std::vector<std::int32_t>{-1, 0}));
    // The built-in template serves -1 as well as 0, since the random draw has no other character
    // to land on.
    EXPECT_EQ(gm->GetPlayerTemplate(0), GameBlockPool::kDefaultPlayerTemplate);
    EXPECT_EQ(gm->GetPlayerTemplate(-1), GameBlockPool::kDefaultPlayerTemplate);
    EXPECT_EQ(gm->GetPlayerTexture(0), "player_default");
    // An empty name says that there is no eye sprite to draw, which is why the popup below hides
    // both eye nodes.
    EXPECT_EQ(gm->GetPlayerOpenEyeSpriteName(0), "");
    EXPECT_EQ(UserStorage::MyPlayers(), (std::vector<std::int32_t>{0}));
    EXPECT_TRUE(gm->GetRewardPlayerIdList().empty());
    // Its block has its eyes drawn in: the eye sprites are hidden rather than drawn blank.
    auto* panel = dynamic_cast<PanelPlayerReward*>(gm->OpenPopup(PopupType::playerReward, [] {}));
    ASSERT_NE(panel, nullptr);
    panel->Set(0);
    EXPECT_EQ(panel->texture->TextureName(), "player_default");
    EXPECT_FALSE(panel->imgEyeOpen->node()->ActiveSelf());
    EXPECT_FALSE(panel->imgEyeClose->node()->ActiveSelf());
}

TEST_F(CatalogTest, TheRandomCharacterDrawsAnOwnedOneThroughTheEngineGenerator) {
    StartWith(TestCatalogue());
    // Put in place after the start, so draws made while starting up neither use up the scripted
    // offsets nor appear among the recorded ranges.
    auto generator = std::make_shared<korvo_test::ScriptedEngineGenerator>();
    platform::ScopedEngineRandom scoped(generator);
    generator->rangeOffsets = {1, 0};  // index 1, then 0, of the owned list {0, 1}
    EXPECT_EQ(gm->GetPlayerTemplate(-1), "Flonk/Flonk_002");
    EXPECT_EQ(gm->GetPlayerTemplate(-1), "Flonk/Flonk_001");
    // Two calls made two draws: the pick for -1 is not remembered, so a caller that needs one and
    // the same character must keep the answer.
    ASSERT_EQ(generator->ranges.size(), 2u);
    // The upper bound is exclusive: {0, 2} covers the indexes 0 and 1 of the two owned characters.
    EXPECT_EQ(generator->ranges[0], (std::pair<std::int32_t, std::int32_t>{0, 2}));
}

// Three owned, one counter character reaching its threshold, and characters for owning 4
// and 5: one check gives the counter character and the 4; the 5 comes with the next check.
TEST_F(CatalogTest, TheWinRuleCountsOwnedCharactersOncePerCheck) {
    StartWith(TestCatalogue());
    // The openLevel 1 character is won by the first check after the first start.
    EXPECT_EQ(gm->GetRewardPlayerIdList(), (std::vector<std::int32_t>{8}));
    UserStorage::AddRewardPlayer(8);
    UserStorage::SetTotalPlayingGames(5);
    // Far more than the 300 that id 5 costs, which must still not be among the characters won
    // below.
    UserStorage::SetCoin(100000);
    // Owned are 0, 1 and 8. Five games win id 2, which makes four and so wins id 3 as well. Id 4
    // needs five: with id 3 there would be five, but characters won by owning others are not
    // counted until they are stored.
    EXPECT_EQ(gm->GetRewardPlayerIdList(), (std::vector<std::int32_t>{2, 3}));
    UserStorage::AddRewardPlayer(2);
    UserStorage::AddRewardPlayer(3);
    // With 2 and 3 stored five are owned, so the next check gives id 4.
    EXPECT_EQ(gm->GetRewardPlayerIdList(), (std::vector<std::int32_t>{4}));
}

TEST_F(CatalogTest, ACoinCharacterIsOnlyEverBought) {
    StartWith(TestCatalogue());
    // One coin short of the price and then exactly the price, which shows that the threshold
    // itself is enough.
    UserStorage::SetCoin(299);
    EXPECT_TRUE(gm->GetBuyablePlayerIdList().empty());
    UserStorage::SetCoin(300);
    EXPECT_EQ(gm->GetBuyablePlayerIdList(), (std::vector<std::int32_t>{5}));
    // Money alone must not bring id 5 into the won list, or the announcer would hand it over
    // without a payment.
    UserStorage::SetCoin(1000000);
    for (std::int32_t id : gm->GetRewardPlayerIdList()) EXPECT_NE(id, 5);
}

// Reads catalogues directly, with no game running, and checks that each error names the entry it
// is about.
TEST(CatalogLoad, AFaultySectionNamesThePlace) {
    PlayerInfos::StageLimits limits;
    // Only beginner has stages here, ten of them, which sets what can be reached: 10 cleared
    // stages and 30 stars, so 11 and 31 are refused.
    limits.stageCount = [](ModeType m) { return m == ModeType::beginner ? 10 : 0; };
    struct Case {
        // The message is the beginning of the expected text after the file name. It is searched
        // for inside the whole error, so a row may leave out how the error goes on.
        std::string section, message;
    };
    // Each section breaks one rule. For myPlayerNum the limit is the number of other characters:
    // with two rows it is 1, so asking for 2 is refused here, while the three rows at the end of
    // the test allow it.
    const Case cases[] = {
        {Catalogue({Row(1, "none", 0, 1), Row(2, "none", 0, 2), Row(4, "none", 0, 3)}),
         "characters.list: sprite numbers must run 1..3"},
        {Catalogue({Row(1, "none", 0, 1), Row(2, "none", 0, 2), Row(2, "none", 0, 3)}),
         "characters.list[2].sprite: number 2 is used twice"},
        {Catalogue({Row(1, "none", 0, 1), "{\"sprite\": \"Flonk\", \"getType\": \"none\"}"}),
         "characters.list[1].sprite"},
        {Catalogue({Row(1, "none", 0, 1), Row(2, "flying", 3, 2)}), "characters.list[1].getType: \"flying\""},
        {Catalogue({Row(1, "playGames", 3, 1)}), "characters.list[0].getType: character 1 must be of get type none"},
        {Catalogue({Row(1, "none", 0, 1), Row(2, "playGames", 0, 2)}), "characters.list[1].getValue: must be above 0"},
        {Catalogue({Row(1, "none", 0, 1), Row(2, "onlyCoin", -5, 2)}), "characters.list[1].getValue: must be above 0"},
        {Catalogue({Row(1, "none", 0, 1), Row(2, "modeStageClear", 11, 2, ", \"mode\": \"beginner\"")}),
         "characters.list[1].getValue: cannot be reached with the shipped stages (at most 10)"},
        {Catalogue({Row(1, "none", 0, 1), Row(2, "modeStageClear", 1, 2)}),
         "characters.list[1].mode: must be a stage mode"},
        {Catalogue({Row(1, "none", 0, 1), Row(2, "stars", 31, 2)}), "characters.list[1].getValue: cannot be reached"},
        {Catalogue({Row(1, "none", 0, 1), Row(2, "openLevel", 6, 2)}), "characters.list[1].getValue: cannot be reached"},
        {Catalogue({Row(1, "none", 0, 1), Row(2, "myPlayerNum", 2, 2)}),
         "characters.list[1].getValue: cannot be reached with the shipped stages (at most 1)"},
        {Catalogue({Row(1, "none", 0, 1), Row(2, "none", 0, 2, ", \"eyeType\": \"eye_14\"")}),
         "characters.list[1].eyeType"},
        {"{\"list\": []}", "characters: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.section);
        std::string random;
        try {
            PlayerInfos::ReadCatalogue(*TuningWith(c.section), limits, random);
            // Reached only when nothing was thrown; without it a section that loads by mistake
            // would pass unnoticed.
            ADD_FAILURE() << "no error, expected: " << c.message;
        } catch (const TuningException& e) {
            EXPECT_NE(std::string(e.what()).find("tuning.json: " + c.message), std::string::npos) << e.what();
        }
    }
    // Within the limits it loads.
    std::string random;
    // Both values sit exactly on their limits, 30 stars from ten stages and 2 other characters out
    // of three rows, so the limits themselves are allowed.
    EXPECT_EQ(PlayerInfos::ReadCatalogue(*TuningWith(Catalogue({Row(1, "none", 0, 1), Row(2, "stars", 30, 2),
                                                                Row(3, "myPlayerNum", 2, 3)})),
                                         limits, random)
                  .size(),
              3u);
}

// --- announcing --------------------------------------------------------------------------------

TEST_F(CatalogTest, NothingWonEndsAtOnceWithNoPopup) {
    StartWith(TestCatalogue());
    // Without this the first check would win it and open a popup.
    UserStorage::AddRewardPlayer(8);  // the openLevel character
    std::vector<std::int32_t> ends;
    gm->OpenPanel_NewPlayer([&](std::int32_t n) { ends.push_back(n); });
    // The callback has run exactly once, before OpenPanel_NewPlayer returned, and reports that 0
    // characters were announced.
    EXPECT_EQ(ends, (std::vector<std::int32_t>{0}));
    EXPECT_FALSE(IsOpen(PopupType::playerReward));
}

TEST_F(CatalogTest, WonCharactersAreAnnouncedOneAtATimeFromTheStoredQueue) {
    StartWith(TestCatalogue());
    UserStorage::AddRewardPlayer(8);
    // Left queued by a run that stopped, and won again now: queued and counted once.
    UserStorage::PushPlayerQueue(2);
    // With 0, 1 and 8 owned, five games win id 2, which makes four and wins id 3 too. Id 2 is
    // already waiting in the queue, so adding it again would announce it twice.
    UserStorage::SetTotalPlayingGames(5);
    std::vector<std::int32_t> ends;
    gm->OpenPanel_NewPlayer([&](std::int32_t n) { ends.push_back(n); });

    PanelPlayerReward* first = TopReward();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->playerID, 2);
    EXPECT_TRUE(UserStorage::HasPlayer(2));  // owned as it shows, and out of the queue
    EXPECT_EQ(UserStorage::PlayerGetQueue(), (std::vector<std::int32_t>{3}));
    EXPECT_EQ(first->lblCondition->Text(), "Play 5 games.");
    EXPECT_EQ(first->texture->TextureName(), "Flonk_003");
    EXPECT_EQ(first->imgEyeOpen->SpriteName(), "Flonk_Face_Eye_00_Open");
    EXPECT_TRUE(first->imgEyeOpen->node()->ActiveSelf());
    // Closing goes straight on to the next character in the queue. The callback passed to
    // OpenPanel_NewPlayer must not run yet, since one is still to be shown.
    first->OnClick_Close();  // owned, not selected
    EXPECT_EQ(UserStorage::CurPlayer(), 0);
    EXPECT_TRUE(ends.empty());

    PanelPlayerReward* second = TopReward();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->playerID, 3);
    EXPECT_TRUE(UserStorage::PlayerGetQueue().empty());
    // OK and Close both leave the character owned; only OK also makes it the current one.
    second->OnClick_OK();  // owned and selected
    EXPECT_EQ(UserStorage::CurPlayer(), 3);
    // Runs once, after the last popup of the queue, with the number of characters announced.
    EXPECT_EQ(ends, (std::vector<std::int32_t>{2}));
    EXPECT_FALSE(IsOpen(PopupType::playerReward));
    // Id 8 was added by the test, and 2 and 3 by the announcements. Counting id 2 once for the old
    // queue and once for the new win would make it 4.
    EXPECT_EQ(UserStorage::PlayerRewardTotalCount(), 3);
}

TEST_F(CatalogTest, ACharacterThatCannotBeShownStaysQueuedAndUnowned) {
    StartWith(TestCatalogue());
    // The announcer needs this popup type for itself, so its own opening fails.
    ASSERT_NE(gm->OpenPopup(PopupType::playerReward, [] {}), nullptr);  // one is showing already
    std::vector<std::int32_t> ends;
    gm->OpenPanel_NewPlayer([&](std::int32_t n) { ends.push_back(n); });
    EXPECT_EQ(ends, (std::vector<std::int32_t>{0}));  // the caller's chain goes on
    // Id 8 was won and queued, but a character becomes owned only as its popup shows. Kept in the
    // queue, it can still be announced by a later call.
    EXPECT_EQ(UserStorage::PlayerGetQueue(), (std::vector<std::int32_t>{8}));
    EXPECT_FALSE(UserStorage::HasPlayer(8));
}

// --- the board ---------------------------------------------------------------------------------

TEST_F(CatalogTest, TheBoardsPlayerBlockChangesWithTheSelection) {
    StartWith(TestCatalogue());
    ASSERT_NE(pool->player.Get(), nullptr);
    EXPECT_EQ(pool->player->Name(), "Flonk_001");
    // Storing the selection is all it takes: no call to the pool and no frame come before the
    // check. Id 1 is the character numbered 002.
    UserStorage::SetCurPlayer(1);
    ASSERT_NE(pool->player.Get(), nullptr);
    EXPECT_EQ(pool->player->Name(), "Flonk_002");
}

// --- the daily gift ----------------------------------------------------------------------------

// The game manager's catalogue with a clock and network time of the test's.
class ScriptedCatalog : public CatalogServices {
public:
    // The services the game had installed. Questions about characters are passed on to them, so
    // the rules stay the game's own and only the time and its synchronisation are scripted.
    std::shared_ptr<CatalogServices> real;
    // 23:59:30 of the game clock's today (what an absent stored date reads as).
    DateTime today = TimeUtil::Now().Date();
    // Computed from today, which has to stay declared above it. Being 30 seconds before the date
    // changes, it makes a gift due the next day count down from "00:30".
    DateTime now = today.AddSeconds(23 * 3600 + 59 * 60 + 30);
    bool synchronized = true;
    std::vector<std::int32_t> GetRewardPlayerIdList() override { return real->GetRewardPlayerIdList(); }
    std::string GetPlayerRewardCondition(std::int32_t id) override { return real->GetPlayerRewardCondition(id); }
    std::vector<std::int32_t> GetSubscriptionPlayerIdList() override { return real->GetSubscriptionPlayerIdList(); }
    DateTime Now() override { return now; }
    bool IsDateSynchronized() override { return synchronized; }
};

// Runs the daily gift on the test catalogue with ScriptedCatalog between the game and its
// catalogue. Frames do not move this clock; a test sets now itself.
class DailyGiftTest : public CatalogTest {
protected:
    void SetUp() override {
        StartWith(TestCatalogue());
        // Taken after the start, when the game's own services are in place, and before clock is
        // installed. Taken after that, real would be the script itself and each question would
        // call itself without end.
        clock->real = CatalogServices::Current();
        previous_ = CatalogServices::Install(clock);
    }
    // Puts the game's services back, so the script does not stay installed beyond the test.
    void TearDown() override { CatalogServices::Install(previous_); }

    PanelSubscriptionReward* OpenGift() {
        return dynamic_cast<PanelSubscriptionReward*>(gm->OpenPopup(PopupType::subscriptionReward, [] {}));
    }
    // Looks only at the node's own flag, not at its parents: the question is which look is
    // switched on, not whether the popup is visible.
    static bool Shown(const platform::Handle<platform::Node>& n) { return n.Get() && n->ActiveSelf(); }
    PanelHintStageReward* TopCredit() {
        return dynamic_cast<PanelHintStageReward*>(gm->GetOpeningPopup(PopupType::hintStageReward));
    }

    // A date counted from the script's today in the form the storage uses, so it serves both to
    // store a due date and to compare with one: Day(0) is today and Day(1) tomorrow.
    std::string Day(int days) const { return clock->today.AddDays(days).ToString(UserStorage::SHORT_DATE_FORMAT); }

    std::shared_ptr<ScriptedCatalog> clock = std::make_shared<ScriptedCatalog>();

private:
    std::shared_ptr<CatalogServices> previous_;
};

TEST_F(DailyGiftTest, TheWholeGiftIsClaimedAtThePressAndThePopupsOnlyShowIt) {
    // Amounts other than zero show that the gift is added: 1 + 10 hints make 11, and 5 + 200 coins
    // make 205.
    UserStorage::SetHint(1);
    UserStorage::SetCoin(5);
    PanelSubscriptionReward* gift = OpenGift();
    ASSERT_NE(gift, nullptr);
    // A fresh install is due at once and offers the first gift character of the list.
    EXPECT_EQ(gift->GetRemainSec(), -1);
    EXPECT_TRUE(Shown(gift->rewardBtnState[PanelSubscriptionReward::INDEX_ON]));
    EXPECT_EQ(gift->rewardPlayerID, 7);
    EXPECT_TRUE(Shown(gift->flonkRewardState[PanelSubscriptionReward::INDEX_ON]));

    gift->OnClick_Reward();
    // Everything is stored before the first popup closes.
    EXPECT_EQ(UserStorage::NextSubsRewardDate(), Day(1));
    EXPECT_TRUE(UserStorage::HasPlayer(7));
    EXPECT_EQ(UserStorage::Hint(), 11);
    EXPECT_EQ(UserStorage::Coin(), 205);
    EXPECT_EQ(UserStorage::PlayerRewardTotalCount(), 1);
    // From 23:59:30 to midnight. While the gift is due the same function returns -1 instead.
    EXPECT_EQ(gift->GetRemainSec(), 30);
    EXPECT_TRUE(Shown(gift->rewardBtnState[PanelSubscriptionReward::INDEX_OFF]));
    EXPECT_EQ(gift->lblRemainTime->Text(), "00:30");
    // A second press the same day pays nothing.
    gift->OnClick_Reward();
    EXPECT_EQ(UserStorage::Hint(), 11);
    EXPECT_EQ(UserStorage::Coin(), 205);
    // Id 6 is next in the list of gift characters, so a second payment would have handed it over.
    EXPECT_FALSE(UserStorage::HasPlayer(6));

    // The character, then 10 hints, then 200 coins, then the gift popup closes.
    PanelPlayerReward* character = TopReward();
    ASSERT_NE(character, nullptr);
    EXPECT_EQ(character->playerID, 7);
    // From here each close opens the next popup before it returns, so the checks need no frames in
    // between.
    character->OnClick_Close();
    ASSERT_NE(TopCredit(), nullptr);
    EXPECT_EQ(TopCredit()->rewardType, PuzzleRewardType::Hint);
    EXPECT_EQ(TopCredit()->rewardNum, 10);
    gm->ClosePopupWithoutTween(PopupType::hintStageReward);  // as its timer does
    ASSERT_NE(TopCredit(), nullptr);
    EXPECT_EQ(TopCredit()->rewardType, PuzzleRewardType::Coin);
    EXPECT_EQ(TopCredit()->rewardNum, 200);
    gm->ClosePopupWithoutTween(PopupType::hintStageReward);  // as its timer does
    // The gift popup's own closing takes time after the last credit has gone.
    RunFor(1.0);
    EXPECT_FALSE(IsOpen(PopupType::subscriptionReward));
    EXPECT_EQ(UserStorage::Hint(), 11);  // shown, not paid again
    EXPECT_EQ(UserStorage::Coin(), 205);
    EXPECT_EQ(UserStorage::PlayerRewardTotalCount(), 1);

    // Due again 30 s later, offering the next gift character.
    clock->now = clock->today.AddDays(1).AddSeconds(1);
    gift = OpenGift();
    ASSERT_NE(gift, nullptr);
    EXPECT_EQ(gift->GetRemainSec(), -1);
    EXPECT_EQ(gift->rewardPlayerID, 6);
}

TEST_F(DailyGiftTest, WithEveryGiftCharacterOwnedTheGiftIsHintsAndCoins) {
    UserStorage::AddRewardPlayer(6);
    UserStorage::AddRewardPlayer(7);
    PanelSubscriptionReward* gift = OpenGift();
    ASSERT_NE(gift, nullptr);
    // With 6 and 7 owned no gift character is left, and this constant stands in place of an id.
    EXPECT_EQ(gift->rewardPlayerID, PanelSubscriptionReward::NONE_PLAYER_REWARD_ID);
    EXPECT_TRUE(Shown(gift->flonkRewardState[PanelSubscriptionReward::INDEX_OFF]));
    gift->OnClick_Reward();
    // With no character to show, the chain of popups begins at the hints.
    EXPECT_FALSE(IsOpen(PopupType::playerReward));
    ASSERT_NE(TopCredit(), nullptr);
    EXPECT_EQ(TopCredit()->rewardType, PuzzleRewardType::Hint);
}

TEST_F(DailyGiftTest, TheButtonLooksFollowTheNetworkClockAndTheDate) {
    struct Case {
        bool synchronized;
        std::string stored;
        // Index into rewardBtnState of the one look that must be on; the loop below checks that
        // all the others are off.
        std::size_t look;
        std::string countdown;
    };
    // The clock reads 23:59:30 of day 0.
    const Case cases[] = {
        {true, "", PanelSubscriptionReward::INDEX_ON, ""},
        {false, "", PanelSubscriptionReward::INDEX_DISCONNECT, ""},  // due, but no network time
        {true, Day(1), PanelSubscriptionReward::INDEX_OFF, "00:30"},
        {true, Day(0), PanelSubscriptionReward::INDEX_ON, ""},
        {true, "not a date", PanelSubscriptionReward::INDEX_ON, ""},  // unreadable: today's
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored + (c.synchronized ? " synced" : " offline"));
        clock->synchronized = c.synchronized;
        // An empty text leaves the storage as it is, so the rows without a date have to come
        // before the first row that stores one.
        if (!c.stored.empty()) UserStorage::SetNextSubsRewardDate(c.stored);
        PanelSubscriptionReward* gift = OpenGift();
        ASSERT_NE(gift, nullptr);
        for (std::size_t i = 0; i < gift->rewardBtnState.size(); ++i) EXPECT_EQ(Shown(gift->rewardBtnState[i]), i == c.look) << i;
        if (!c.countdown.empty()) {
            EXPECT_EQ(gift->lblRemainTime->Text(), c.countdown);
        }
        // Closed so that the next row opens the popup anew and its look is judged from that row's
        // state.
        gm->ClosePopupWithoutTween(PopupType::subscriptionReward);
    }
    // The countdown refreshes while the popup shows.
    UserStorage::SetNextSubsRewardDate(Day(2));
    clock->synchronized = true;
    PanelSubscriptionReward* gift = OpenGift();
    // The gift is due at midnight at the start of day 2. At 22:57:55 on day 1 that leaves 1 hour,
    // 2 minutes and 5 seconds.
    clock->now = clock->today.AddDays(1).AddSeconds(22 * 3600 + 57 * 60 + 55);
    RunFor(0.6);
    EXPECT_EQ(gift->lblRemainTime->Text(), "01:02:05");
    // One long stalled frame past the due time turns the look to due.
    clock->now = clock->today.AddDays(2).AddSeconds(1);
    engine.Step(5.0);
    EXPECT_TRUE(Shown(gift->rewardBtnState[PanelSubscriptionReward::INDEX_ON]));
    // Sets the time back to 59 seconds before the due date. The label must follow, so the refresh
    // has to keep running after the look has once turned to due.
    clock->now = clock->today.AddDays(1).AddSeconds(23 * 3600 + 59 * 60 + 1);
    engine.Step(5.0);
    EXPECT_EQ(gift->lblRemainTime->Text(), "00:59");
}

TEST_F(DailyGiftTest, TheTitlesGiftButtonOpensIt) {
    // Goes through the title's services instead of gm->OpenPopup, so it is the link between the
    // two that is tested.
    TitleServices::Current()->OpenSubscription({});
    EXPECT_TRUE(IsOpen(PopupType::subscriptionReward));
}

}  // namespace
}  // namespace app_test
