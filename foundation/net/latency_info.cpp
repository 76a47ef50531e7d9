#include "foundation/net/latency_info.h"

#include <fmt/format.h>

#include "platform/net/web_form.h"

namespace Korvo {

std::string LatencyInfo::ToString() const {
    return fmt::format("{0},{1},{2},{3}", requestTime, requestTimeServer, latency, platform::UrlEscape(url));
}

}  // namespace Korvo
