#include "play/tuning.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "foundation/enum_util.h"
#include "platform/engine/file_system.h"

using Korvo::BlockTheme;
using Korvo::ModeType;
using Korvo::ObstacleFixedType;
namespace Json = Korvo::MiniJSON;

// ---- TuningReader ------------------------------------------------------------------------------

void TuningReader::Fail(std::string_view where, std::string_view rule) const {
    std::string text = source_ + ": ";
    if (!where.empty()) text += std::string(where) + ": ";
    text += rule;
    throw TuningException(text);
}

const Json::Dict& TuningReader::Object(const Json::Value& value, std::string_view where) const {
    if (!value.IsDict()) Fail(where, "must be a JSON object");
    return value.AsDict();
}

const Json::List& TuningReader::List(const Json::Value& value, std::string_view where) const {
    if (!value.IsList()) Fail(where, "must be a list");
    return value.AsList();
}

std::int32_t TuningReader::Int(const Json::Value& value, std::string_view where) const {
    if (!value.IsInt()) Fail(where, "must be a whole number");
    const std::int64_t number = value.AsInt();
    if (number < std::numeric_limits<std::int32_t>::min() || number > std::numeric_limits<std::int32_t>::max())
        Fail(where, "is out of the 32-bit range");
    return static_cast<std::int32_t>(number);
}

const std::string& TuningReader::Text(const Json::Value& value, std::string_view where) const {
    if (!value.IsString()) Fail(where, "must be a text");
    return value.AsString();
}

const Json::Value& TuningReader::Member(const Json::Dict& object, std::string_view key, std::string_view where) const {
    const Json::Value* value = object.Find(key);
    if (value == nullptr) Fail(where, "is missing");
    return *value;
}

const Json::Value* TuningReader::Optional(const Json::Dict& object, std::string_view key) {
    const Json::Value* value = object.Find(key);
    return (value == nullptr || value->IsNull()) ? nullptr : value;
}

// ---- Tuning ------------------------------------------------------------------------------------

namespace {

// The 41 modes that need a row: the levels, the daily puzzle, the themes and the hard packs.
std::vector<ModeType> ModesWithRows() {
    std::vector<ModeType> modes = Korvo::EnumUtil::GetAllLevelType();
    modes.push_back(ModeType::daily);
    for (ModeType m : Korvo::EnumUtil::GetAllThemeType()) modes.push_back(m);
    for (ModeType m : Korvo::EnumUtil::GetAllHardType()) modes.push_back(m);
    return modes;
}

bool IsHard(ModeType mode) {
    const auto n = Korvo::ToInt(mode);
    return n >= Korvo::ToInt(ModeType::hard_001) && n <= Korvo::ToInt(ModeType::hard_018);
}

bool IsSkin(BlockTheme theme) { return theme != BlockTheme::none && theme != BlockTheme::theme_level_count; }

std::string NonEmptyText(const TuningReader& r, const Json::Dict& row, std::string_view key, const std::string& where) {
    const std::string path = where + "." + std::string(key);
    const std::string& text = r.Text(r.Member(row, key, path), path);
    if (text.empty()) r.Fail(path, "must not be empty");
    return text;
}

ModeTuning ReadModeRow(const TuningReader& r, const Json::Value& value, const std::string& index) {
    const Json::Dict& row = r.Object(value, index);
    ModeTuning mode;
    mode.modeType = r.Enum<ModeType>(r.Member(row, "mode", index + ".mode"), index + ".mode");
    const std::vector<ModeType> playModes = ModesWithRows();
    if (std::find(playModes.begin(), playModes.end(), mode.modeType) == playModes.end())
        r.Fail(index + ".mode", "\"" + Korvo::EnumToString(mode.modeType) + "\" is not a play mode");
    const std::string where = index + " (" + Korvo::EnumToString(mode.modeType) + ")";

    mode.imgNamePlate = NonEmptyText(r, row, "namePlate", where);
    mode.name = NonEmptyText(r, row, "name", where);
    mode.bgmName = NonEmptyText(r, row, "bgm", where);

    const bool buyable = Korvo::EnumUtil::IsTheme(mode.modeType) || IsHard(mode.modeType);
    if (const Json::Value* price = TuningReader::Optional(row, "price")) mode.price = r.Int(*price, where + ".price");
    if (buyable && mode.price <= 0) r.Fail(where + ".price", "must be above 0");
    if (!buyable && mode.price < 0) r.Fail(where + ".price", "must not be negative");

    if (const Json::Value* first = TuningReader::Optional(row, "firstStageBlock")) {
        mode.firstStageBlock = r.Enum<BlockTheme>(*first, where + ".firstStageBlock");
        if (mode.firstStageBlock == BlockTheme::theme_level_count)
            r.Fail(where + ".firstStageBlock", "\"theme_level_count\" is not a block skin");
    }

    const std::string themesWhere = where + ".blockThemes";
    const Json::List& themes = r.List(r.Member(row, "blockThemes", themesWhere), themesWhere);
    if (themes.empty()) r.Fail(themesWhere, "must name at least one block skin");
    for (std::size_t i = 0; i < themes.size(); ++i) {
        const std::string at = themesWhere + "[" + std::to_string(i) + "]";
        const BlockTheme theme = r.Enum<BlockTheme>(themes[i], at);
        if (!IsSkin(theme)) r.Fail(at, "\"" + Korvo::EnumToString(theme) + "\" is not a block skin");
        mode.blockThemes.push_back(theme);
    }

    if (const Json::Value* fixed = TuningReader::Optional(row, "obstacleFixed"))
        mode.obstacleFixed = r.Enum<ObstacleFixedType>(*fixed, where + ".obstacleFixed");
    if (IsHard(mode.modeType) && mode.obstacleFixed == ObstacleFixedType::none)
        r.Fail(where + ".obstacleFixed", "a hard pack needs a fixed-obstacle kind");
    if (!IsHard(mode.modeType) && mode.obstacleFixed != ObstacleFixedType::none)
        r.Fail(where + ".obstacleFixed", "only hard packs have fixed obstacles");
    return mode;
}

std::shared_ptr<const Tuning>& CurrentSlot() {
    static std::shared_ptr<const Tuning> current;
    return current;
}

}  // namespace

Tuning Tuning::Parse(std::string_view json, std::string source) {
    TuningReader r(source);
    Tuning tuning;
    tuning.source_ = std::move(source);

    Json::Value parsed;
    try {
        parsed = Json::Json::Deserialize(json);
    } catch (const std::exception& e) {
        r.Fail("", std::string("is not well-formed JSON: ") + e.what());
    }
    if (!parsed.IsDict()) r.Fail("", "the file must hold one JSON object (is it well formed?)");
    tuning.root_ = parsed.AsDict();
    const Json::Dict& root = tuning.root_;

    tuning.bundleVersion_ = r.Int(r.Member(root, "bundleVersion", "bundleVersion"), "bundleVersion");
    if (tuning.bundleVersion_ < 1) r.Fail("bundleVersion", "must be 1 or more");

    const Json::List& stars = r.List(r.Member(root, "starCountForLevelup", "starCountForLevelup"), "starCountForLevelup");
    if (stars.size() != LEVEL_UP_COUNT)
        r.Fail("starCountForLevelup", "must hold " + std::to_string(LEVEL_UP_COUNT) + " thresholds (levels 1 to 4), holds " +
                                          std::to_string(stars.size()));
    for (std::size_t i = 0; i < stars.size(); ++i) {
        const std::string at = "starCountForLevelup[" + std::to_string(i) + "]";
        const std::int32_t count = r.Int(stars[i], at);
        if (count < 0) r.Fail(at, "must not be negative");
        if (!tuning.starCountForLevelup_.empty() && count < tuning.starCountForLevelup_.back())
            r.Fail(at, "must not be below the threshold of the level before");
        tuning.starCountForLevelup_.push_back(count);
    }

    const Json::List& rows = r.List(r.Member(root, "modes", "modes"), "modes");
    for (std::size_t i = 0; i < rows.size(); ++i) {
        ModeTuning mode = ReadModeRow(r, rows[i], "modes[" + std::to_string(i) + "]");
        for (const ModeTuning& earlier : tuning.modes_)
            if (earlier.modeType == mode.modeType)
                r.Fail("modes[" + std::to_string(i) + "].mode", "\"" + Korvo::EnumToString(mode.modeType) + "\" has a row already");
        tuning.modes_.push_back(std::move(mode));
    }
    std::string missing;
    for (ModeType mode : ModesWithRows()) {
        const bool found = std::any_of(tuning.modes_.begin(), tuning.modes_.end(),
                                       [&](const ModeTuning& row) { return row.modeType == mode; });
        if (!found) missing += (missing.empty() ? "" : ", ") + Korvo::EnumToString(mode);
    }
    if (!missing.empty()) r.Fail("modes", "every one of the " + std::to_string(MODE_COUNT) + " modes needs a row; missing: " + missing);
    return tuning;
}

Tuning Tuning::LoadFile(const std::filesystem::path& file) {
    std::string text;
    try {
        text = platform::FileSystem::ReadAllText(file);
    } catch (const std::exception& e) {
        throw TuningException(file.filename().string() + ": cannot be read: " + e.what());
    }
    return Parse(text, file.filename().string());
}

const Tuning& Tuning::Current() {
    std::shared_ptr<const Tuning>& current = CurrentSlot();
    if (!current) current = std::make_shared<const Tuning>(LoadFile(platform::FileSystem::AssetPath(FILE_NAME)));
    return *current;
}

void Tuning::SetCurrentForTesting(std::shared_ptr<const Tuning> tuning) { CurrentSlot() = std::move(tuning); }

const ModeTuning& Tuning::Mode(ModeType mode) const {
    for (const ModeTuning& row : modes_)
        if (row.modeType == mode) return row;
    throw platform::KeyNotFoundException("the mode table has no row for mode " + Korvo::EnumToString(mode));
}

const Json::Value* Tuning::Section(std::string_view name) const { return root_.Find(name); }
