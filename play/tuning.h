#pragma once
// The game's tuning: the values that are content rather than code (the data version, the stars
// that open each level, and per mode its name plate, name key, music, price, block skins and
// fixed-obstacle kind), read from one JSON file in the packaged assets and checked against the
// rules the game code relies on before anything uses them.
//
//   const Tuning& tuning = Tuning::Current();          // assets/tuning.json, read on first use
//   tuning.BundleVersion();
//   tuning.Mode(Korvo::ModeType::paris).price;
//
// A fault raises TuningException with the file, the place ("modes[7].price") and the rule:
//   tuning.json: modes[7] (paris).price: must be above 0
//
// The file is one JSON object; every top-level member is a section:
//   "bundleVersion"        int >= 1: the data version of this build's puzzle database
//   "starCountForLevelup"  4 ints, ascending, >= 0: entry L-1 is the total of stars that opens
//                          level mode L
//   "modes"                one row per mode, all 41 (5 levels, the daily puzzle, 17 themes, 18
//                          hard packs), each mode once:
//     "mode"             the mode's member name ("beginner", "daily", "paris", "hard_001")
//     "namePlate"        sprite name of the name plate              (non-empty text)
//     "name"             localization key of the display name       (non-empty text)
//     "bgm"              music name                                  (non-empty text)
//     "price"            coins to unlock (int); above 0 for theme modes and hard packs, 0 or
//                        absent for the others
//     "firstStageBlock"  block skin of the first stage, or "none" / absent for no fixed skin
//     "blockThemes"      non-empty list of block skins the stages draw from
//     "obstacleFixed"    fixed-obstacle kind: one for every hard pack, "none" / absent elsewhere
//   Skins are BlockTheme member names other than "none" and "theme_level_count"; kinds are
//   ObstacleFixedType member names.
//
// Later sections are read by their own modules: Section(name) gives the parsed member and
// TuningReader the checked typed reads that name the fault the same way. Unknown sections are
// kept and ignored here.
//
// Main thread only.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/mini_json.h"
#include "platform/runtime/errors.h"
#include "shared/korvo_enums.h"

// A tuning file that cannot be read or breaks one of its rules.
class TuningException : public platform::FormatException {
public:
    explicit TuningException(const std::string& what) : platform::FormatException(what) {}
};

// One row of the mode table.
struct ModeTuning {
    Korvo::ModeType modeType = Korvo::ModeType::none;
    std::string imgNamePlate;
    std::string name;
    std::string bgmName;
    std::int32_t price = 0;
    Korvo::BlockTheme firstStageBlock = Korvo::BlockTheme::none;
    std::vector<Korvo::BlockTheme> blockThemes;
    Korvo::ObstacleFixedType obstacleFixed = Korvo::ObstacleFixedType::none;
};

// Checked reads of tuning values. `where` names the value for the error text
// ("modes[3].price"); each read raises TuningException, prefixed with the source file's name,
// when the value is missing or of the wrong kind.
class TuningReader {
public:
    explicit TuningReader(std::string source) : source_(std::move(source)) {}

    const std::string& Source() const { return source_; }

    [[noreturn]] void Fail(std::string_view where, std::string_view rule) const;

    const Korvo::MiniJSON::Dict& Object(const Korvo::MiniJSON::Value& value, std::string_view where) const;
    const Korvo::MiniJSON::List& List(const Korvo::MiniJSON::Value& value, std::string_view where) const;
    std::int32_t Int(const Korvo::MiniJSON::Value& value, std::string_view where) const;
    const std::string& Text(const Korvo::MiniJSON::Value& value, std::string_view where) const;

    // A member that must be there.
    const Korvo::MiniJSON::Value& Member(const Korvo::MiniJSON::Dict& object, std::string_view key,
                                         std::string_view where) const;
    // A member that may be absent (nullptr).
    static const Korvo::MiniJSON::Value* Optional(const Korvo::MiniJSON::Dict& object, std::string_view key);

    // A member name of the enumeration.
    template <Korvo::NamedEnum E>
    E Enum(const Korvo::MiniJSON::Value& value, std::string_view where) const {
        const std::string& text = Text(value, where);
        if (auto parsed = Korvo::EnumTryParse<E>(text)) return *parsed;
        Fail(where, "\"" + text + "\" is not a " + std::string(Korvo::EnumTypeName<E>()) + " member");
    }

private:
    std::string source_;
};

class Tuning {
public:
    static constexpr const char* FILE_NAME = "tuning.json";
    static constexpr std::size_t LEVEL_UP_COUNT = 4;
    static constexpr std::size_t MODE_COUNT = 41;

    // Parses and checks the text; `source` names it in error texts.
    static Tuning Parse(std::string_view json, std::string source = FILE_NAME);
    // Reads and checks a file; a file that cannot be read raises TuningException as well.
    static Tuning LoadFile(const std::filesystem::path& file);

    // The game's tuning: the packaged assets/tuning.json, read and checked on first use and kept
    // from then on. A fault raises TuningException at every use until it is mended.
    static const Tuning& Current();
    // Makes these values current (tests); nullptr goes back to the packaged file.
    static void SetCurrentForTesting(std::shared_ptr<const Tuning> tuning);

    std::int32_t BundleVersion() const { return bundleVersion_; }
    const std::vector<std::int32_t>& StarCountForLevelup() const { return starCountForLevelup_; }
    // The rows in file order.
    const std::vector<ModeTuning>& Modes() const { return modes_; }
    // The row of a mode; KeyNotFoundException for a mode without a row.
    const ModeTuning& Mode(Korvo::ModeType mode) const;

    // A top-level section as parsed, or nullptr when the file has none of that name.
    const Korvo::MiniJSON::Value* Section(std::string_view name) const;
    const std::string& Source() const { return source_; }

private:
    Tuning() = default;

    std::string source_;
    Korvo::MiniJSON::Dict root_;
    std::int32_t bundleVersion_ = 0;
    std::vector<std::int32_t> starCountForLevelup_;
    std::vector<ModeTuning> modes_;
};
