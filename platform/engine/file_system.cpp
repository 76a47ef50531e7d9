#include "platform/engine/file_system.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>

#ifndef KORVO_ASSETS_DIR
#define KORVO_ASSETS_DIR "assets"
#endif

namespace platform {

namespace fs = std::filesystem;

namespace {

std::string EnvText(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}

std::string ErrnoText(int error) { return std::error_code(error, std::generic_category()).message(); }

std::string HomeFolder() {
    std::string home = EnvText("HOME");
    if (!home.empty()) return home;
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* result = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &result) == 0 && result != nullptr &&
        result->pw_dir != nullptr)
        return result->pw_dir;
    throw IOException("the user's home folder is unknown (HOME is not set)");
}


fs::path Resolved(const fs::path& path) {
    std::error_code error;
    fs::path resolved = fs::weakly_canonical(path, error);
    if (error) throw IOException("cannot resolve the path " + path.string() + ": " + error.message());
    return resolved.lexically_normal();
}

void WriteAtomically(const fs::path& file, const std::uint8_t* data, std::size_t size) {
    if (file.filename().empty()) throw IOException("cannot write " + file.string() + ": no file name");
    const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
    std::string temp = (folder / ("." + file.filename().string() + ".tmp-XXXXXX")).string();
    const int fd = mkstemp(temp.data());
    if (fd < 0) {
        const int error = errno;
        throw IOException("cannot write " + file.string() + ": " + ErrnoText(error));
    }
    auto fail = [&](const std::string& step, int error) {
        ::unlink(temp.c_str());
        throw IOException("cannot write " + file.string() + " (" + step + "): " + ErrnoText(error));
    };
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd, data + done, size - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            const int error = errno;
            ::close(fd);
            fail("write", error);
        }
        done += static_cast<std::size_t>(n);
    }
    if (::fsync(fd) != 0) {
        const int error = errno;
        ::close(fd);
        fail("flush", error);
    }
    if (::close(fd) != 0) fail("close", errno);
    if (::rename(temp.c_str(), file.c_str()) != 0) fail("rename", errno);
    // Make the rename itself durable. Some file systems refuse to sync a folder; the data is
    // already in place then, so that is not a failure of the write.
    const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
}

}  // namespace

FileSystem::Path FileSystem::PersistentDataLocation() {
    fs::path folder;
    if (const std::string custom = EnvText("KORVO_DATA_DIR"); !custom.empty()) {
        folder = custom;
    } else if (const std::string xdg = EnvText("XDG_DATA_HOME"); !xdg.empty() && fs::path(xdg).is_absolute()) {
        folder = fs::path(xdg) / "korvo-slide";
    } else {
        folder = fs::path(HomeFolder()) / ".local" / "share" / "korvo-slide";
    }
    return fs::absolute(folder).lexically_normal();
}

FileSystem::Path FileSystem::PersistentDataPath() {
    const fs::path folder = PersistentDataLocation();
    if (!DirectoryExists(folder)) {
        std::error_code error;
        fs::create_directories(folder, error);
        if (error) throw IOException("cannot create the data folder " + folder.string() + ": " + error.message());
        fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace, error);
    }
    return folder;
}

FileSystem::Path FileSystem::AssetsPath() {
    const std::string custom = EnvText("KORVO_ASSETS_DIR");
    return fs::absolute(custom.empty() ? fs::path(KORVO_ASSETS_DIR) : fs::path(custom)).lexically_normal();
}

bool FileSystem::IsWithin(const Path& outer, const Path& inner) {
    auto o = outer.begin();
    auto i = inner.begin();
    for (; o != outer.end(); ++o, ++i) {
        if (o->empty()) continue;  // a trailing separator
        if (i == inner.end() || *o != *i) return false;
    }
    return true;
}

FileSystem::Path FileSystem::Confine(const Path& folder, std::string_view relative) {
    if (relative.empty()) throw ArgumentException("an empty path cannot name a file");
    if (relative.find('\0') != std::string_view::npos)
        throw UnsafePathException("a path must not contain a NUL character");
    const fs::path part{std::string(relative)};
    if (part.is_absolute() || part.has_root_name() || part.has_root_directory())
        throw UnsafePathException("an absolute path is not allowed here: " + std::string(relative));
    for (const auto& step : part)
        if (step == "..") throw UnsafePathException("a path must not step out with \"..\": " + std::string(relative));

    const fs::path base = fs::absolute(folder).lexically_normal();
    const fs::path joined = (base / part).lexically_normal();
    // Symbolic links that exist along the way may still lead out of the folder.
    if (!FileSystem::IsWithin(Resolved(base), Resolved(joined)))
        throw UnsafePathException("the path leads out of its folder through a link: " + std::string(relative));
    return joined;
}

std::vector<std::uint8_t> FileSystem::ReadAllBytes(const Path& file) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        if (error == ENOENT || error == ENOTDIR) throw FileNotFoundException("no such file: " + file.string());
        throw IOException("cannot open " + file.string() + ": " + ErrnoText(error));
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        throw IOException("cannot read " + file.string() + ": not a regular file");
    }
    std::vector<std::uint8_t> bytes;
    bytes.reserve(static_cast<std::size_t>(info.st_size));
    std::uint8_t buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            const int error = errno;
            ::close(fd);
            throw IOException("cannot read " + file.string() + ": " + ErrnoText(error));
        }
        if (n == 0) break;
        bytes.insert(bytes.end(), buffer, buffer + n);
    }
    ::close(fd);
    return bytes;
}

std::string FileSystem::ReadAllText(const Path& file) {
    const auto bytes = ReadAllBytes(file);
    return std::string(bytes.begin(), bytes.end());
}

void FileSystem::WriteAllBytes(const Path& file, std::span<const std::uint8_t> bytes) {
    WriteAtomically(file, bytes.data(), bytes.size());
}

void FileSystem::WriteAllText(const Path& file, std::string_view text) {
    WriteAtomically(file, reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

bool FileSystem::Exists(const Path& path) {
    std::error_code error;
    return fs::exists(path, error);
}

bool FileSystem::FileExists(const Path& path) {
    std::error_code error;
    return fs::is_regular_file(path, error);
}

bool FileSystem::DirectoryExists(const Path& path) {
    std::error_code error;
    return fs::is_directory(path, error);
}

bool FileSystem::Delete(const Path& path) {
    std::error_code error;
    const bool removed = fs::remove(path, error);
    if (error) throw IOException("cannot delete " + path.string() + ": " + error.message());
    return removed;
}

void FileSystem::CreateDirectories(const Path& folder) {
    std::error_code error;
    fs::create_directories(folder, error);
    if (error) throw IOException("cannot create the folder " + folder.string() + ": " + error.message());
}

std::vector<std::string> FileSystem::List(const Path& folder) {
    std::error_code error;
    fs::directory_iterator it(folder, error);
    if (error) {
        if (error == std::errc::no_such_file_or_directory || error == std::errc::not_a_directory)
            throw FileNotFoundException("no such folder: " + folder.string());
        throw IOException("cannot list " + folder.string() + ": " + error.message());
    }
    std::vector<std::string> names;
    for (; it != fs::directory_iterator(); it.increment(error)) {
        names.push_back(it->path().filename().string());
    }
    if (error) throw IOException("cannot list " + folder.string() + ": " + error.message());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace platform
