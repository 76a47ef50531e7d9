#pragma once
// The back-end base of sharing: its two share operations do nothing (a platform's back-end
// overrides them), and it can keep a picture as a PNG file in the persistent-data folder.
//
//   std::string file = impl.WriteImage(*picture);                  // <data folder>/screenshot.png
#include <string>
#include <string_view>

#include "platform/sdl/image.h"

namespace Korvo {

class SocialShareImpl {
public:
    virtual ~SocialShareImpl() = default;

    virtual void Share(const platform::sdl::Image& /*image*/, const std::string& /*message*/,
                       const std::string& /*title*/) {}
    virtual void Share(const std::string& /*message*/, const std::string& /*title*/) {}

    // Encodes the picture as PNG and writes it through StreamingAssetUtil::WriteBytes (inside
    // the persistent-data folder; a path leading out raises platform::UnsafePathException).
    // Answers the full path, also after a failed write (which is reported, not raised).
    std::string WriteImage(const platform::sdl::Image& image, std::string_view filepath = "screenshot.png");
};

}  // namespace Korvo
