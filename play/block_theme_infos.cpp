#include "play/block_theme_infos.h"

#include "platform/runtime/errors.h"
#include "shared/enum_names.h"

std::vector<BlockThemeInfos::ThemeInfo> BlockThemeInfos::PackagedThemes() {
    std::vector<ThemeInfo> list;
    for (int v = static_cast<int>(Korvo::BlockTheme::theme_001); v <= static_cast<int>(Korvo::BlockTheme::theme_117); ++v) {
        const auto theme = static_cast<Korvo::BlockTheme>(v);
        if (theme == Korvo::BlockTheme::theme_level_count) continue;
        const std::string base = "blocks/" + Korvo::EnumToString(theme);
        list.push_back({theme, base + "_h2", base + "_h3", base + "_v2", base + "_v3"});
    }
    return list;
}

void BlockThemeInfos::Init() {
    themeInfos.clear();
    for (const ThemeInfo& info : themeInfoList) themeInfos[info.themeType] = info;
}

const std::string& BlockThemeInfos::GetBlockTemplate(Korvo::BlockTheme theme, BlockOrientation::Orientation orientation,
                                                     Korvo::BlockType, std::int32_t length) const {
    const auto it = themeInfos.find(theme);
    if (it == themeInfos.end())
        throw platform::KeyNotFoundException("no block templates for theme " + Korvo::EnumToString(theme));
    const ThemeInfo& info = it->second;
    if (orientation == BlockOrientation::Orientation::Horizontal) return length == 2 ? info.h2 : info.h3;
    return length == 2 ? info.v2 : info.v3;
}
