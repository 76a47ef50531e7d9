#pragma once
// Groupings of the play modes (level modes, theme modes, hard packs) and a flag helper for
// enumerations.
#include <cstdint>
#include <type_traits>
#include <vector>

#include "shared/korvo_enums.h"

namespace Korvo {

class EnumUtil {
public:
    EnumUtil() = delete;

    // beginner..ultimate (0 to 4); negative values are no level mode.
    static bool IsLevel(ModeType mode);
    // paris..singapore (101 to 117).
    static bool IsTheme(ModeType mode);

    // Each call builds a new list, in ascending order.
    static std::vector<ModeType> GetAllLevelType();
    static std::vector<ModeType> GetAllThemeType();
    static std::vector<ModeType> GetAllHardType();
    // The level modes, then the theme modes, then the hard packs (40 modes).
    static std::vector<ModeType> GetAllStageType();

    static std::vector<std::int32_t> ConvertToNumberArray(const std::vector<ModeType>& modes);
    static std::int32_t GetLevelCount();
};

class EnumExtension {
public:
    EnumExtension() = delete;

    // `flags` with `flag` or-ed in, over the 32-bit values; neither argument changes.
    template <class E>
        requires std::is_enum_v<E>
    static E SetFlag(E flags, E flag) {
        const auto a = static_cast<std::int32_t>(flags);
        const auto b = static_cast<std::int32_t>(flag);
        return static_cast<E>(a | b);
    }
};

}  // namespace Korvo
