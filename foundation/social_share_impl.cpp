#include "foundation/social_share_impl.h"

#include "foundation/streaming_asset_util.h"

namespace Korvo {

std::string SocialShareImpl::WriteImage(const platform::sdl::Image& image, std::string_view filepath) {
    const std::vector<std::uint8_t> png = image.EncodePng();
    return StreamingAssetUtil::WriteBytes(filepath, png);
}

}  // namespace Korvo
