#pragma once
// Korvo::LatencyInfo: the timing of one successful request.
#include <cstdint>
#include <string>

namespace Korvo {

struct LatencyInfo {
    std::string url;
    std::int64_t requestTime = 0;       // Unix seconds when the pass sent
    std::int32_t requestTimeServer = 0; // the reply's "_tm" (JSON), else 0
    std::int32_t latency = 0;           // whole milliseconds from sending to the reply

    // "requestTime,requestTimeServer,latency,escaped url".
    std::string ToString() const;
};

}  // namespace Korvo
