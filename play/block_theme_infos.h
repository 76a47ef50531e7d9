#pragma once
// The block skins: for each Korvo::BlockTheme its four obstacle templates (horizontal and
// vertical, lengths 2 and 3). A template is a layout file under assets/layouts/.
//
//   auto* themes = node->AddComponent<BlockThemeInfos>();
//   themes->themeInfoList = BlockThemeInfos::PackagedThemes();   // scene data
//   themes->Init();
//   std::string h2 = themes->GetBlockTemplate(BlockTheme::theme_001, Horizontal, obstacle, 2);
//
// Main thread only.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "puzzle/block.h"
#include "shared/korvo_enums.h"

class BlockThemeInfos : public platform::Component {
public:
    struct ThemeInfo {
        Korvo::BlockTheme themeType = Korvo::BlockTheme::none;
        std::string h2, h3, v2, v3;  // layout names
    };

    std::vector<ThemeInfo> themeInfoList;
    std::map<Korvo::BlockTheme, ThemeInfo> themeInfos;

    // The shipped skins: every theme with its four files "blocks/<theme>_h2" ... "_v3".
    static std::vector<ThemeInfo> PackagedThemes();

    // Builds themeInfos from themeInfoList in list order.
    void Init();
    // Horizontal and length 2: h2; horizontal, any other length: h3; vertical likewise. The
    // block type is not consulted. Raises KeyNotFoundException for a theme without an entry.
    const std::string& GetBlockTemplate(Korvo::BlockTheme theme, BlockOrientation::Orientation orientation,
                                        Korvo::BlockType blockType, std::int32_t length) const;
};
