#pragma once
// Korvo::PromotionInfo: one entry of the cross-promotion list, read from a JSON object of
// one-letter keys ("a" bundle id, "i" app id, "s" scheme, "w" weight, "n" name, "d"
// description, "l" link, "t" thumbnail, "b" banner, "p" popup image, "c" clip, "r" reward,
// "e" extra). A missing key gives the empty text or 0; a weight of 0 or less becomes 1.
//
// The addresses and the scheme are outside data: whatever opens one goes through the URL
// opener (platform/services/url_opener.h), which takes only http, https and market links.
#include <cstdint>
#include <string>

#include "foundation/mini_json.h"

namespace Korvo {

enum class PromotionReward : std::int32_t { None = 0, Click = 1, Install = 2 };

class PromotionInfo {
public:
    PromotionInfo() = default;
    explicit PromotionInfo(const MiniJSON::Dict& entry) { Update(entry); }

    // Fills every field from the entry; raises the JSON getters' errors for a member of the
    // wrong kind.
    void Update(const MiniJSON::Dict& entry);

    std::string appBundleId;
    std::string appId;
    std::string appScheme;
    std::int32_t weight = 1;
    std::string appName;
    std::string appDesc;
    std::string appLink;
    std::string imgThumb;
    std::string imgBanner;
    std::string imgPopup;
    std::string vidClip;
    PromotionReward reward = PromotionReward::None;
    std::string extra;
};

}  // namespace Korvo
