#include "platform/services/device_info.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <climits>
#include <fstream>

namespace platform {
namespace {

std::string FirstLine(const char* path) {
    std::ifstream in(path);
    std::string line;
    if (!in || !std::getline(in, line)) return "";
    while (!line.empty() && (line.back() == ' ' || line.back() == '\r' || line.back() == '\t')) line.pop_back();
    return line;
}

}  // namespace

std::string DeviceInfo::Model() {
    std::string product = FirstLine("/sys/class/dmi/id/product_name");
    std::string vendor = FirstLine("/sys/class/dmi/id/sys_vendor");
    if (!product.empty() && !vendor.empty()) return product + " (" + vendor + ")";
    if (!product.empty()) return product;
    utsname names{};
    if (uname(&names) == 0 && names.machine[0] != '\0') return names.machine;
    return "Unknown";
}

std::string DeviceInfo::Name() {
    char buffer[HOST_NAME_MAX + 1] = {};
    if (gethostname(buffer, sizeof buffer - 1) != 0) return "";
    return buffer;
}

RuntimePlatform DeviceInfo::Platform() {
#if defined(__ANDROID__)
    return RuntimePlatform::Android;
#elif defined(__linux__)
    return RuntimePlatform::LinuxDesktop;
#elif defined(__APPLE__)
    return RuntimePlatform::MacDesktop;
#elif defined(_WIN32)
    return RuntimePlatform::WindowsDesktop;
#else
    return RuntimePlatform::Other;
#endif
}

}  // namespace platform
