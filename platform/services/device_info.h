#pragma once
// What the device says about itself: its model, its name and the kind of platform the game
// runs on.
#include <string>

namespace platform {

enum class RuntimePlatform {
    EditorMac,
    EditorWindows,
    EditorLinux,
    IOS,
    Android,
    WindowsDesktop,
    MacDesktop,
    LinuxDesktop,
    PlayStation4,
    XboxOne,
    Switch,
    Web,
    TvOS,
    WindowsStoreX86,
    WindowsStoreX64,
    WindowsStoreArm,
    Other,
};

class DeviceInfo {
public:
    // The machine's product name and maker as its firmware reports them ("ThinkPad X1 (LENOVO)"),
    // else the processor architecture ("x86_64"); never empty.
    static std::string Model();
    // The host name; "" when it cannot be read.
    static std::string Name();
    static RuntimePlatform Platform();
};

}  // namespace platform
