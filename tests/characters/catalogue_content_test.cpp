// The shipped character catalogue keeps the rules the game relies on: ids from the sprite
// numbers 1..N without gaps, the first character owned from the start, every way of winning a
// character present, and every threshold reachable with the shipped stages, so that a collector
// can own all of them (the 90-character achievement included).
#include <algorithm>
#include <functional>
#include <set>

#include "catalogue_fixture.h"

namespace characters_test {
namespace {

using Korvo::ModeType;
using Korvo::PlayerGetType;

// The least number of rows and, separately, the least number that can be owned. The fault texts
// spell out 90, so they change together with it.
constexpr int kMinCharacters = 90;
constexpr int kStarsPerStage = 3;
// Upper end of the openLevel thresholds. The text "opened levels outside 2..5" repeats it.
constexpr int kLevelModes = 5;

// Every broken rule, one text each, naming the row.
std::vector<std::string> Faults(const Catalogue& c, const std::map<ModeType, int>& stages) {
    std::vector<std::string> faults;
    // An index past the rows, such as npos, marks a fault of the catalogue as a whole, which gets
    // no sprite name in front.
    auto fault = [&](std::size_t i, const std::string& what) {
        faults.push_back((i < c.rows.size() ? c.rows[i].sprite + ": " : std::string()) + what);
    };
    const std::size_t npos = static_cast<std::size_t>(-1);
    if (c.randomSprite.empty()) fault(npos, "no random sprite");
    // Counts the rows in the list, unused ones included. How many can really be owned is worked
    // out at the end.
    if (c.rows.size() < static_cast<std::size_t>(kMinCharacters)) fault(npos, "fewer than 90 characters");

    // Ids: numbers 1..N, each once.
    std::set<int> numbers;
    for (std::size_t i = 0; i < c.rows.size(); ++i) {
        const int n = SpriteNumber(c.rows[i].sprite);
        // A malformed name gives 0 and stays out of the set, so it is reported once here and does
        // not upset the check for gaps.
        if (n < 1) fault(i, "sprite name is not Flonk_<number>");
        else if (!numbers.insert(n).second) fault(i, "sprite number used twice");
    }
    // The set holds distinct numbers from 1 up, so they run 1..N exactly when the largest equals
    // their count: {1, 2, 4} has largest 4 but size 3.
    if (!numbers.empty() && *numbers.rbegin() != static_cast<int>(numbers.size())) fault(npos, "sprite numbers have gaps");

    int totalStages = 0;
    for (const auto& [mode, count] : stages) totalStages += count;

    std::map<PlayerGetType, int> perType;
    std::set<int> giftOrder;
    std::set<Korvo::GameModeType> clearGroups;
    // Stays -1 when no row has number 1, which fails the check below just as 0 does.
    int firstOwned = -1;
    for (std::size_t i = 0; i < c.rows.size(); ++i) {
        const CharacterRow& r = c.rows[i];
        // Taken before unused rows are skipped, so it looks at the row's getType alone.
        if (SpriteNumber(r.sprite) == 1) firstOwned = r.getType == PlayerGetType::none ? 1 : 0;
        if (!r.isUsed) continue;
        ++perType[r.getType];
        if (r.getType != PlayerGetType::modeStageClear && r.mode != ModeType::none) fault(i, "a mode without modeStageClear");
        // Rows of type none are exempt because they have nothing to reach; their getValue may be
        // 0.
        if (r.getType != PlayerGetType::none && r.getValue < 1) fault(i, "threshold below 1");
        switch (r.getType) {
            case PlayerGetType::stars:
                // With 10 stages in all the highest threshold allowed is 30.
                if (r.getValue > kStarsPerStage * totalStages) fault(i, "more stars than the stages give");
                break;
            case PlayerGetType::perfect:
                if (r.getValue > totalStages) fault(i, "more perfect clears than stages");
                break;
            case PlayerGetType::openLevel:
                // A value of 1 passes the general check above and is refused only here.
                if (r.getValue < 2 || r.getValue > kLevelModes) fault(i, "opened levels outside 2..5");
                break;
            case PlayerGetType::modeStageClear: {
                const auto it = stages.find(r.mode);
                // A missing mode is tested first, because the next comparison reads the count
                // through the iterator.
                if (it == stages.end()) fault(i, "a mode without stages");
                else if (r.getValue > it->second) fault(i, "more clears than the mode has stages");
                const int m = static_cast<int>(r.mode);
                // Mode numbers fall into ranges: up to 99 is Level, 100 to 999 is Theme, 1000 and
                // above is Hard. The group is recorded even when the threshold is faulty, so one
                // bad value does not also show up as a missing group.
                clearGroups.insert(m < 100 ? Korvo::GameModeType::Level : m < 1000 ? Korvo::GameModeType::Theme
                                                                                      : Korvo::GameModeType::Hard);
                break;
            }
            case PlayerGetType::subscription:
                // For a subscription character getValue is its place in the gift order, so no two
                // rows may share it.
                if (!giftOrder.insert(r.getValue).second) fault(i, "gift order used twice");
                break;
            default:
                break;
        }
    }
    if (firstOwned != 1) fault(npos, "Flonk_001 is not owned from the start");
    // The map's operator[] gives 0 for a type that no used row has, so absent types need no
    // special case here or in the loop below.
    if (perType[PlayerGetType::none] != 1) fault(npos, "not exactly one character owned from the start");
    for (PlayerGetType t : {PlayerGetType::playGames, PlayerGetType::stars, PlayerGetType::openLevel,
                            PlayerGetType::pushTimes, PlayerGetType::playDays, PlayerGetType::hintUseTimes,
                            PlayerGetType::myPlayerNum, PlayerGetType::perfect, PlayerGetType::onlyCoin,
                            PlayerGetType::modeStageClear, PlayerGetType::subscription})
        if (perType[t] == 0) fault(npos, "no character won by " + Korvo::EnumToString(t));
    if (perType[PlayerGetType::onlyCoin] < 3) fault(npos, "fewer than 3 characters for coins");
    if (clearGroups.size() != 3) fault(npos, "stage clears not asked in level, theme and hard modes alike");
    // The places are distinct, so first 1 and last equal to the count means 1..k; {1, 2, 4} fails
    // because 4 is not 3. An empty set is let through, as the loop above already reports that no
    // character is won by subscription.
    if (!giftOrder.empty() && (*giftOrder.begin() != 1 || *giftOrder.rbegin() != static_cast<int>(giftOrder.size())))
        fault(npos, "gift order is not 1..k");

    // Collecting: every other character can be had; the owned count then opens the collection
    // thresholds one by one, as the game's checks do.
    int owned = 0;
    // Thresholds of the characters won by owning others. They are held back from the count, since
    // each needs enough characters owned before it.
    std::vector<int> collection;
    for (const CharacterRow& r : c.rows) {
        if (!r.isUsed && r.getType != PlayerGetType::none) continue;
        if (r.getType == PlayerGetType::myPlayerNum) collection.push_back(r.getValue);
        else ++owned;
    }
    // Ascending order gives each threshold the largest count that can be had before it, so a
    // failure does not hang on the order of the rows.
    std::sort(collection.begin(), collection.end());
    for (int v : collection) {
        // With 88 other characters, thresholds 88 and 89 both open: 88 is met and makes 89 owned,
        // 89 is met and makes 90. A threshold of 90 in place of the 88 would stop at 89, one
        // short. After a failure the count stands still and the remaining thresholds are at least
        // as high, so the loop ends.
        if (v > owned) {
            fault(npos, "a collection threshold of " + std::to_string(v) + " with only " + std::to_string(owned) + " to own");
            break;
        }
        ++owned;
    }
    if (owned < kMinCharacters) fault(npos, "fewer than 90 characters can be owned");
    return faults;
}

std::string Join(const std::vector<std::string>& v) {
    std::string s;
    for (const auto& e : v) s += e + "\n";
    return s;
}

TEST(CharacterCatalogue, TheShippedCatalogueKeepsEveryRule) {
    const auto stages = StageCounts();
    // Without counts the star, perfect and stage clear rules would all report faults and bury the
    // real cause.
    ASSERT_FALSE(stages.empty());
    const auto faults = Faults(Shipped(), stages);
    EXPECT_TRUE(faults.empty()) << Join(faults);
    EXPECT_EQ(Shipped().randomSprite, "Flonk_Random");
}

// Each rule catches its fault: the shipped catalogue with one change.
TEST(CharacterCatalogue, EachRuleNamesItsFault) {
    const auto stages = StageCounts();
    struct Case {
        const char* expected;
        std::function<void(Catalogue&)> change;
    };
    // Returns a reference into the case's own copy, so assigning through it changes that copy. The
    // result of the search is dereferenced unchecked: the catalogue must have a row of type t.
    auto first = [](Catalogue& c, PlayerGetType t) -> CharacterRow& {
        return *std::find_if(c.rows.begin(), c.rows.end(), [t](const CharacterRow& r) { return r.getType == t; });
    };
    // A change may break further rules too: copying the sprite of row 4 to row 5 repeats one
    // number and also leaves another unused. So each case asks only that its own text is among the
    // faults.
    const Case cases[] = {
        {"sprite numbers have gaps", [](Catalogue& c) { c.rows.back().sprite = "Flonk_200"; }},
        {"sprite number used twice", [](Catalogue& c) { c.rows[5].sprite = c.rows[4].sprite; }},
        {"Flonk_001 is not owned from the start", [](Catalogue& c) { c.rows[0].getType = PlayerGetType::playGames; c.rows[0].getValue = 5; }},
        {"more stars than the stages give", [&](Catalogue& c) { first(c, PlayerGetType::stars).getValue = 3 * 3390 + 500; }},
        {"more perfect clears than stages", [&](Catalogue& c) { first(c, PlayerGetType::perfect).getValue = 5000; }},
        {"opened levels outside 2..5", [&](Catalogue& c) { first(c, PlayerGetType::openLevel).getValue = 6; }},
        {"more clears than the mode has stages", [&](Catalogue& c) {
             CharacterRow& r = first(c, PlayerGetType::modeStageClear);
             // One above the count of that row's own mode, read from the database, so the case
             // holds however many stages the mode has.
             r.getValue = stages.at(r.mode) + 1;
         }},
        {"threshold below 1", [&](Catalogue& c) { first(c, PlayerGetType::onlyCoin).getValue = 0; }},
        {"no character won by hintUseTimes", [](Catalogue& c) {
             // Every such row is changed, because a single one left over would still satisfy the
             // rule.
             for (auto& r : c.rows) if (r.getType == PlayerGetType::hintUseTimes) r.getType = PlayerGetType::playGames;
         }},
        {"gift order used twice", [&](Catalogue& c) { first(c, PlayerGetType::subscription).getValue = 2; }},
        {"a collection threshold of", [&](Catalogue& c) { first(c, PlayerGetType::myPlayerNum).getValue = 98; }},
        {"fewer than 90 characters", [](Catalogue& c) { c.rows.resize(80); }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.expected);
        // The shared catalogue is const; each case starts from a fresh copy and sees no earlier
        // change.
        Catalogue c = Shipped();
        k.change(c);
        const std::string all = Join(Faults(c, stages));
        EXPECT_NE(all.find(k.expected), std::string::npos) << all;
    }
}

// The section reads with the enumerations' member names; a misspelt one is named by its place.
TEST(CharacterCatalogue, AMisspeltMemberNameIsNamedByItsPlace) {
    // Both rows have all their members, so the read gets through the first row and stops at the
    // eyeType of the second.
    const char* json = R"({"bundleVersion": 1, "starCountForLevelup": [1, 2, 3, 4], "modes": [],
        "characters": {"randomSprite": "Flonk_Random", "list": [
          {"sprite": "Flonk_001", "getType": "none", "mode": "none", "getValue": 0, "title": "A",
           "eyeType": "eye_0", "sortNum": 1, "isUsed": true},
          {"sprite": "Flonk_002", "getType": "stars", "mode": "none", "getValue": 3, "title": "B",
           "eyeType": "eye_14", "sortNum": 2, "isUsed": true}]}})";
    // The mode table is checked before the sections are: a full one comes from the shipped file.
    Korvo::MiniJSON::Value root = Korvo::MiniJSON::Json::Deserialize(json);
    const Tuning shipped = Tuning::LoadFile(Assets() / Tuning::FILE_NAME);
    std::string text = Korvo::MiniJSON::Json::Serialize(root);
    const std::string modes = Korvo::MiniJSON::Json::Serialize(*shipped.Section("modes"));
    // The search needs the serializer's form without spaces, and 10 is the length of "modes":[]
    // with its quotes. If the text were not found, replace would throw std::out_of_range.
    text.replace(text.find("\"modes\":[]"), 10, "\"modes\":" + modes);
    // Parsed outside the try block, so a fault found by Parse itself cannot pass for the expected
    // one.
    const Tuning t = Tuning::Parse(text);
    try {
        ReadCatalogue(t);
        FAIL() << "eye_14 was read";
    } catch (const TuningException& e) {
        // The index in the place counts from 0, so the second row is list[1].
        EXPECT_NE(std::string(e.what()).find("characters.list[1].eyeType"), std::string::npos) << e.what();
    }
}

}  // namespace
}  // namespace characters_test
