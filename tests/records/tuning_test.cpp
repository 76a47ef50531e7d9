#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "foundation/mini_json.h"
#include "platform/engine/file_system.h"
#include "play/tuning.h"
#include "records/records_fixture.h"

namespace records_test {
namespace {

namespace Json = Korvo::MiniJSON;
using Korvo::BlockTheme;
using Korvo::ObstacleFixedType;

std::string PackagedText() { return platform::FileSystem::ReadAllText(platform::FileSystem::AssetPath(Tuning::FILE_NAME)); }

Json::Dict PackagedDoc() { return Json::Json::Deserialize(PackagedText()).AsDict(); }

Json::Dict& Row(Json::Dict& doc, std::size_t index) { return doc.At("modes").AsList().at(index).AsDict(); }

std::size_t RowIndex(Json::Dict& doc, const std::string& mode) {
    Json::List& rows = doc.At("modes").AsList();
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i].AsDict().At("mode").AsString() == mode) return i;
    throw std::runtime_error("no row " + mode);
}

TEST(TuningFile, ThePackagedFileHoldsEveryRowTheGameNeeds) {
    const Tuning tuning = Tuning::Parse(PackagedText());
    EXPECT_GE(tuning.BundleVersion(), 1);
    EXPECT_EQ(tuning.StarCountForLevelup().size(), 4u);
    ASSERT_EQ(tuning.Modes().size(), 41u);
    for (const ModeTuning& row : tuning.Modes()) EXPECT_FALSE(row.blockThemes.empty()) << row.modeType;
    EXPECT_FALSE(tuning.Mode(Korvo::ModeType::daily).blockThemes.empty());
    // The fixed-obstacle kinds follow the hard packs in order.
    const auto hard = Korvo::EnumUtil::GetAllHardType();
    for (std::size_t i = 0; i < hard.size(); ++i)
        EXPECT_EQ(tuning.Mode(hard[i]).obstacleFixed, static_cast<ObstacleFixedType>(i)) << hard[i];
    EXPECT_EQ(tuning.Mode(Korvo::ModeType::paris).obstacleFixed, ObstacleFixedType::none);
    EXPECT_GT(tuning.Mode(Korvo::ModeType::paris).price, 0);
    EXPECT_NE(tuning.Section("modes"), nullptr);
    EXPECT_EQ(tuning.Section("wheelSectors"), nullptr);
    EXPECT_THROW(tuning.Mode(Korvo::ModeType::themeEnd), platform::KeyNotFoundException);
}

struct FaultCase {
    std::string name;
    std::function<void(Json::Dict&)> edit;
    std::string expected;  // the whole error text after "tuning.json: "
};

TEST(TuningFile, EveryBrokenRuleIsReportedByPlace) {
    const std::vector<FaultCase> cases = {
        {"three thresholds", [](Json::Dict& d) { d.At("starCountForLevelup").AsList().pop_back(); },
         "starCountForLevelup: must hold 4 thresholds (levels 1 to 4), holds 3"},
        {"falling thresholds", [](Json::Dict& d) { d.At("starCountForLevelup").AsList()[2] = Json::Value(1); },
         "starCountForLevelup[2]: must not be below the threshold of the level before"},
        {"negative threshold", [](Json::Dict& d) { d.At("starCountForLevelup").AsList()[0] = Json::Value(-1); },
         "starCountForLevelup[0]: must not be negative"},
        {"no data version", [](Json::Dict& d) { d.Remove("bundleVersion"); }, "bundleVersion: is missing"},
        {"data version 0", [](Json::Dict& d) { d.Set("bundleVersion", Json::Value(0)); }, "bundleVersion: must be 1 or more"},
        {"zero price", [](Json::Dict& d) { Row(d, RowIndex(d, "paris")).Set("price", Json::Value(0)); },
         "modes[6] (paris).price: must be above 0"},
        {"price missing on a hard pack", [](Json::Dict& d) { Row(d, RowIndex(d, "hard_002")).Remove("price"); },
         "modes[24] (hard_002).price: must be above 0"},
        {"price as text", [](Json::Dict& d) { Row(d, RowIndex(d, "rio")).Set("price", Json::Value("300")); },
         "modes[16] (rio).price: must be a whole number"},
        {"empty daily skins", [](Json::Dict& d) { Row(d, RowIndex(d, "daily")).Set("blockThemes", Json::Value(Json::List{})); },
         "modes[5] (daily).blockThemes: must name at least one block skin"},
        {"marker as skin",
         [](Json::Dict& d) {
             Row(d, RowIndex(d, "master")).At("blockThemes").AsList()[1] = Json::Value("theme_level_count");
         },
         "modes[2] (master).blockThemes[1]: \"theme_level_count\" is not a block skin"},
        {"unknown skin",
         [](Json::Dict& d) { Row(d, RowIndex(d, "master")).At("blockThemes").AsList()[0] = Json::Value("theme_999"); },
         "modes[2] (master).blockThemes[0]: \"theme_999\" is not a BlockTheme member"},
        {"hard pack without kind", [](Json::Dict& d) { Row(d, RowIndex(d, "hard_007")).Remove("obstacleFixed"); },
         "modes[29] (hard_007).obstacleFixed: a hard pack needs a fixed-obstacle kind"},
        {"kind on a theme", [](Json::Dict& d) { Row(d, RowIndex(d, "rome")).Set("obstacleFixed", Json::Value("Fixed_001")); },
         "modes[18] (rome).obstacleFixed: only hard packs have fixed obstacles"},
        {"missing row", [](Json::Dict& d) { d.At("modes").AsList().pop_back(); },
         "modes: every one of the 41 modes needs a row; missing: hard_018"},
        {"repeated row", [](Json::Dict& d) { Row(d, RowIndex(d, "seoul")).Set("mode", Json::Value("paris")); },
         "modes[7].mode: \"paris\" has a row already"},
        {"end marker as mode", [](Json::Dict& d) { Row(d, 0).Set("mode", Json::Value("themeEnd")); },
         "modes[0].mode: \"themeEnd\" is not a play mode"},
        {"unknown mode", [](Json::Dict& d) { Row(d, 0).Set("mode", Json::Value("Beginner")); },
         "modes[0].mode: \"Beginner\" is not a ModeType member"},
        {"empty music", [](Json::Dict& d) { Row(d, 3).Set("bgm", Json::Value("")); }, "modes[3] (super).bgm: must not be empty"},
        {"row not an object", [](Json::Dict& d) { d.At("modes").AsList()[4] = Json::Value(4); },
         "modes[4]: must be a JSON object"},
    };
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.name);
        Json::Dict doc = PackagedDoc();
        c.edit(doc);
        try {
            Tuning::Parse(Json::Json::Serialize(Json::Value(doc)));
            ADD_FAILURE() << "accepted";
        } catch (const TuningException& e) {
            EXPECT_EQ(std::string(e.what()), "tuning.json: " + c.expected);
        }
    }
}

TEST(TuningFile, TextThatIsNoJsonObjectOrNoFileIsReported) {
    for (const std::string text : {"", "[1, 2]", "{\"bundleVersion\": ", "nonsense"}) {
        SCOPED_TRACE(text);
        EXPECT_THROW(Tuning::Parse(text), TuningException);
    }
    try {
        Tuning::LoadFile("/nonexistent/folder/tuning.json");
        ADD_FAILURE() << "loaded";
    } catch (const TuningException& e) {
        EXPECT_EQ(std::string(e.what()).rfind("tuning.json: cannot be read", 0), 0u) << e.what();
    }
}

TEST(TuningFile, OptionalValuesTakeTheirDefaults) {
    Json::Dict doc = PackagedDoc();
    Json::Dict& beginner = Row(doc, RowIndex(doc, "beginner"));
    beginner.Remove("price");
    beginner.Remove("firstStageBlock");
    beginner.Set("obstacleFixed", Json::Value("none"));
    const Tuning tuning = Tuning::Parse(Json::Json::Serialize(Json::Value(doc)));
    const ModeTuning& row = tuning.Mode(Korvo::ModeType::beginner);
    EXPECT_EQ(row.price, 0);
    EXPECT_EQ(row.firstStageBlock, BlockTheme::none);
    EXPECT_EQ(row.obstacleFixed, ObstacleFixedType::none);
}

TEST(TuningFile, CurrentReadsThePackagedFileOnceAndTestsMayReplaceIt) {
    Tuning::SetCurrentForTesting(nullptr);
    const Tuning& first = Tuning::Current();
    EXPECT_EQ(&first, &Tuning::Current());
    EXPECT_EQ(first.Modes().size(), 41u);

    Json::Dict doc = PackagedDoc();
    doc.Set("bundleVersion", Json::Value(77));
    Tuning::SetCurrentForTesting(std::make_shared<const Tuning>(Tuning::Parse(Json::Json::Serialize(Json::Value(doc)))));
    EXPECT_EQ(Tuning::Current().BundleVersion(), 77);
    Tuning::SetCurrentForTesting(nullptr);
}

}  // namespace
}  // namespace records_test
