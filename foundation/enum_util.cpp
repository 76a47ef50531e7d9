#include "foundation/enum_util.h"

namespace Korvo {

namespace {

constexpr std::int32_t kFirstLevel = 0;
constexpr std::int32_t kLevelCount = 5;
constexpr std::int32_t kFirstTheme = 101;
constexpr std::int32_t kLastTheme = 117;
constexpr std::int32_t kFirstHard = 1001;
constexpr std::int32_t kLastHard = 1018;

void AppendRange(std::vector<ModeType>& out, std::int32_t first, std::int32_t last) {
    for (std::int32_t n = first; n <= last; ++n) out.push_back(static_cast<ModeType>(n));
}

}  // namespace

bool EnumUtil::IsLevel(ModeType mode) {
    return static_cast<std::uint32_t>(ToInt(mode)) < static_cast<std::uint32_t>(kLevelCount);
}

bool EnumUtil::IsTheme(ModeType mode) {
    const std::int32_t n = ToInt(mode);
    return n >= kFirstTheme && n <= kLastTheme;
}

std::vector<ModeType> EnumUtil::GetAllLevelType() {
    std::vector<ModeType> out;
    AppendRange(out, kFirstLevel, kFirstLevel + kLevelCount - 1);
    return out;
}

std::vector<ModeType> EnumUtil::GetAllThemeType() {
    std::vector<ModeType> out;
    AppendRange(out, kFirstTheme, kLastTheme);
    return out;
}

std::vector<ModeType> EnumUtil::GetAllHardType() {
    std::vector<ModeType> out;
    AppendRange(out, kFirstHard, kLastHard);
    return out;
}

std::vector<ModeType> EnumUtil::GetAllStageType() {
    std::vector<ModeType> out;
    AppendRange(out, kFirstLevel, kFirstLevel + kLevelCount - 1);
    AppendRange(out, kFirstTheme, kLastTheme);
    AppendRange(out, kFirstHard, kLastHard);
    return out;
}

std::vector<std::int32_t> EnumUtil::ConvertToNumberArray(const std::vector<ModeType>& modes) {
    std::vector<std::int32_t> out;
    out.reserve(modes.size());
    for (ModeType mode : modes) out.push_back(ToInt(mode));
    return out;
}

std::int32_t EnumUtil::GetLevelCount() {
    return static_cast<std::int32_t>(GetAllLevelType().size());
}

}  // namespace Korvo
