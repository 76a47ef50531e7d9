#include "services/desktop_social_share.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <cstdlib>
#include <ctime>
#include <system_error>
#include <vector>

#include "platform/engine/log.h"
#include "platform/runtime/errors.h"
#include "platform/services/clipboard.h"

namespace fs = std::filesystem;

namespace {

std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

std::string StampNow() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

// Writes the bytes to a new file in the folder under the first free name: the data goes to a
// temporary file first (flushed), which is then linked under the name; link never replaces a
// file, so a name taken meanwhile is skipped, not overwritten.
fs::path WriteNew(const fs::path& folder, const std::string& stem, const std::vector<std::uint8_t>& bytes) {
    std::string temp = (folder / ".korvo-share-XXXXXX").string();
    const int fd = mkstemp(temp.data());
    if (fd < 0) throw platform::IOException("cannot write into " + folder.string() + ": " + std::strerror(errno));
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            const int error = errno;
            ::close(fd);
            ::unlink(temp.c_str());
            throw platform::IOException("cannot write into " + folder.string() + ": " + std::strerror(error));
        }
        done += static_cast<std::size_t>(n);
    }
    const bool synced = ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    if (!synced || !closed) {
        ::unlink(temp.c_str());
        throw platform::IOException("cannot write into " + folder.string());
    }
    for (int i = 1; i < 10000; ++i) {
        const fs::path target = folder / (stem + (i == 1 ? std::string() : "-" + std::to_string(i)) + ".png");
        if (::link(temp.c_str(), target.c_str()) == 0) {
            ::unlink(temp.c_str());
            return target;
        }
        if (errno != EEXIST) break;
    }
    const int error = errno;
    ::unlink(temp.c_str());
    throw platform::IOException("no free file name in " + folder.string() + ": " + std::strerror(error));
}

}  // namespace

fs::path DesktopSocialShare::PicturesFolder() {
    if (const std::string xdg = Env("XDG_PICTURES_DIR"); !xdg.empty() && fs::path(xdg).is_absolute()) return xdg;
    const std::string home = Env("HOME");
    if (home.empty()) throw platform::IOException("the user's home folder is unknown (HOME is not set)");
    return fs::path(home) / "Pictures";
}

std::optional<fs::path> DesktopSocialShare::SaveToPictures(const platform::sdl::Image& image) {
    try {
        const fs::path folder = PicturesFolder();
        fs::create_directories(folder);
        const fs::path saved = WriteNew(folder, nameStem.empty() ? "korvo-slide-" + StampNow() : nameStem, image.EncodePng());
        platform::Log::Info("[KORVO::SocialShare] Share:: the picture is saved as " + saved.string());
        return saved;
    } catch (const std::exception& error) {
        platform::Log::Warning(std::string("[KORVO::SocialShare] Share:: the picture could not be saved: ") +
                               error.what());
        return std::nullopt;
    }
}

void DesktopSocialShare::Share(const platform::sdl::Image& image, const std::string&, const std::string&) {
    lastSaved_ = SaveToPictures(image);
}

void DesktopSocialShare::Share(const std::string& message, const std::string& title) {
    const std::string& text = message.empty() ? title : message;
    if (text.empty()) return;
    platform::Clipboard::SetText(text);
    platform::Log::Info("[KORVO::SocialShare] Share:: the text is copied to the clipboard");
}
