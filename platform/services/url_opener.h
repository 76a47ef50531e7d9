#pragma once
// Opening a link in the desktop's browser or store: only http, https and market links, handed
// to the desktop opener ("xdg-open") as one argument, never through a shell.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class UrlOpener {
public:
    // An http or https link with a host, or a market link; no white space or control
    // characters (links arrive escaped).
    static bool IsAllowed(std::string_view url);
    // False when the link is refused (logged as a warning) or the opener cannot be started.
    static bool Open(std::string_view url);

    // Tests see the argument vector instead of a started program.
    using Launcher = std::function<bool(const std::vector<std::string>& argv)>;
    static void SetLauncherForTesting(Launcher launcher);
    static void ResetLauncher();
};

}  // namespace platform
