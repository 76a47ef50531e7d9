#include "services/promotion_info.h"

#include <algorithm>

#include "foundation/mini_json_extensions.h"

namespace Korvo {

void PromotionInfo::Update(const MiniJSON::Dict& entry) {
    using MiniJSON::MiniJsonExtensions;
    appBundleId = MiniJsonExtensions::GetString(entry, "a", "");
    appId = MiniJsonExtensions::GetString(entry, "i", "");
    appScheme = MiniJsonExtensions::GetString(entry, "s", "");
    weight = std::max<std::int32_t>(1, MiniJsonExtensions::GetInt(entry, "w", 0));
    appName = MiniJsonExtensions::GetString(entry, "n", "");
    appDesc = MiniJsonExtensions::GetString(entry, "d", "");
    appLink = MiniJsonExtensions::GetString(entry, "l", "");
    imgThumb = MiniJsonExtensions::GetString(entry, "t", "");
    imgBanner = MiniJsonExtensions::GetString(entry, "b", "");
    imgPopup = MiniJsonExtensions::GetString(entry, "p", "");
    vidClip = MiniJsonExtensions::GetString(entry, "c", "");
    reward = static_cast<PromotionReward>(MiniJsonExtensions::GetInt(entry, "r", 0));
    extra = MiniJsonExtensions::GetString(entry, "e", "");
}

}  // namespace Korvo
