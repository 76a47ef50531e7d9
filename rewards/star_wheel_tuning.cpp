/*
 * Reads both wheels of the star wheel and checks them row by row, then as a whole. Read finds the
 * section and passes it to Parse, which runs ReadWheel for each list. A fault raises an exception
 * through reader.Fail, so a StarWheelTuning is returned only when both wheels have passed.
 */
#include "rewards/star_wheel_tuning.h"

#include <cmath>
#include <string>

#include "platform/runtime/text_format.h"
#include "play/tuning.h"

namespace Json = Korvo::MiniJSON;
using Korvo::PuzzleRewardType;

namespace {

// A JSON number (whole or not) as a float.
float Number(const TuningReader& reader, const Json::Value& value, const std::string& where) {
    double number = 0.0;
    if (value.IsInt()) {
        number = static_cast<double>(value.AsInt());
    } else if (value.IsDouble()) {
        number = value.AsDouble();
    } else if (value.IsFloat()) {
        number = value.AsFloat();
    } else {
        reader.Fail(where, "must be a number");
    }
    // Infinity and NaN are stopped here because the pickUpRate check would let them through: it
    // has no upper bound, and NaN does not compare below 0.
    if (!std::isfinite(number)) reader.Fail(where, "must be a finite number");
    return static_cast<float>(number);
}

std::vector<StarWheelSector> ReadWheel(const TuningReader& reader, const Json::Dict& section, const char* name) {
    const std::string where = std::string(StarWheelTuning::SECTION) + "." + name;
    const Json::List& list = reader.List(reader.Member(section, name, where), where);
    std::vector<StarWheelSector> sectors;
    double total = 0.0;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string at = where + "[" + std::to_string(i) + "]";
        const Json::Dict& row = reader.Object(list[i], at);
        StarWheelSector s;
        s.angle = Number(reader, reader.Member(row, "angle", at + ".angle"), at + ".angle");
        if (!(s.angle >= StarWheelTuning::MIN_ANGLE && s.angle <= StarWheelTuning::MAX_ANGLE))
            reader.Fail(at + ".angle", "must be 8 to 180 degrees");
        if (const Json::Value* type = TuningReader::Optional(row, "itemType")) {
            s.itemType = reader.Enum<PuzzleRewardType>(*type, at + ".itemType");
            // The enum may name other rewards, but StarRewardWheelPiece has an icon for just these
            // two.
            if (s.itemType != PuzzleRewardType::Hint && s.itemType != PuzzleRewardType::Coin)
                reader.Fail(at + ".itemType", "must be Hint or Coin");
        }
        s.itemCount = reader.Int(reader.Member(row, "itemCount", at + ".itemCount"), at + ".itemCount");
        if (s.itemCount <= 0) reader.Fail(at + ".itemCount", "must be above 0");
        s.pickUpRate = Number(reader, reader.Member(row, "pickUpRate", at + ".pickUpRate"), at + ".pickUpRate");
        if (s.pickUpRate < 0.0f) reader.Fail(at + ".pickUpRate", "must be 0 or above");
        total += s.angle;
        sectors.push_back(s);
    }
    // Checked before the sum, since an empty list would otherwise be reported as angles adding up
    // to 0.
    if (sectors.empty()) reader.Fail(where, "must have sectors");
    // The tolerance admits rounded widths: seven sectors of 51.428 sum to about 359.996 and pass,
    // seven of 51.4 sum to 359.8 and fail.
    if (std::fabs(total - 360.0) > 0.01)
        reader.Fail(where, "the sector angles must add up to 360 degrees, not " + platform::Format("{0}", total));
    return sectors;
}

}  // namespace

StarWheelTuning StarWheelTuning::Parse(const Json::Value& value, const TuningReader& reader) {
    const Json::Dict& section = reader.Object(value, SECTION);
    StarWheelTuning t;
    t.free = ReadWheel(reader, section, "free");
    t.video = ReadWheel(reader, section, "video");
    return t;
}

StarWheelTuning StarWheelTuning::Read(const Tuning& tuning) {
    const TuningReader reader(tuning.Source());
    const Json::Value* section = tuning.Section(SECTION);
    // Fail has to raise here, as the next line dereferences the section.
    if (!section) reader.Fail(SECTION, "is missing");
    return Parse(*section, reader);
}
