#include "platform/services/url_opener.h"

#include <mutex>

#include "platform/engine/log.h"
#include "platform/services/process_spawn.h"

namespace platform {
namespace {

struct State {
    std::mutex mutex;
    UrlOpener::Launcher launcher;
};

State& TheState() {
    static State* state = new State();
    return *state;
}

std::string LowerAscii(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

}  // namespace

bool UrlOpener::IsAllowed(std::string_view url) {
    for (char c : url) {
        auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7f) return false;
    }
    auto colon = url.find(':');
    if (colon == std::string_view::npos) return false;
    std::string scheme = LowerAscii(url.substr(0, colon));
    std::string_view rest = url.substr(colon + 1);
    if (scheme == "http" || scheme == "https") {
        if (rest.substr(0, 2) != "//") return false;
        std::string_view authority = rest.substr(2);
        authority = authority.substr(0, authority.find_first_of("/?#"));
        auto at = authority.rfind('@');
        std::string_view host = at == std::string_view::npos ? authority : authority.substr(at + 1);
        if (!host.empty() && host.front() == '[') {
            host = host.substr(1, host.find(']') == std::string_view::npos ? 0 : host.find(']') - 1);
        } else {
            host = host.substr(0, host.find(':'));
        }
        return !host.empty();
    }
    if (scheme == "market") return rest.substr(0, 2) == "//" && rest.size() > 2;
    return false;
}

bool UrlOpener::Open(std::string_view url) {
    if (!IsAllowed(url)) {
        Log::Warning("[UrlOpener] Open:: refused a link that is not http, https or market");
        return false;
    }
    std::vector<std::string> argv{"xdg-open", std::string(url)};
    Launcher launcher;
    {
        State& s = TheState();
        std::lock_guard<std::mutex> lock(s.mutex);
        launcher = s.launcher;
    }
    bool started = launcher ? launcher(argv) : SpawnDetached(argv);
    if (!started) Log::Warning("[UrlOpener] Open:: the desktop opener xdg-open could not be started");
    return started;
}

void UrlOpener::SetLauncherForTesting(Launcher launcher) {
    State& s = TheState();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.launcher = std::move(launcher);
}

void UrlOpener::ResetLauncher() { SetLauncherForTesting({}); }

}  // namespace platform
