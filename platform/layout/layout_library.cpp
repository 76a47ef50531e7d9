/*
 * Finds, reads and caches layout files by normalised name. Load looks in the cache, then among the
 * files being read, and only then on disk; Parse calls back into Load for each sub-layout, so
 * nested files go through the same checks and end up in the same cache. A file enters the cache
 * only after it has parsed in full.
 */
#include "platform/layout/layout_library.h"

#include <algorithm>
#include <map>
#include <memory>
#include <system_error>

#include "platform/engine/file_system.h"

namespace platform::layout {

namespace fs = std::filesystem;

namespace {

// "popup" and "popup.json" are the same file: "popup.json".
std::string FileName(std::string_view name) {
    std::string file(name);
    // The length test comes first because size() - 5 would wrap round for a shorter name. "a.b"
    // becomes "a.b.json".
    if (file.size() < 5 || file.compare(file.size() - 5, 5, ".json") != 0) file += ".json";
    return file;
}

}  // namespace

LayoutLibrary::LayoutLibrary(fs::path folder) : folder_(std::move(folder)) {}

LayoutLibrary& LayoutLibrary::Packaged() {
    // Follows the assets folder (KORVO_ASSETS_DIR may point elsewhere later), one library per
    // folder; each is kept for the process's life, as callers keep references to it.
    static std::map<fs::path, std::unique_ptr<LayoutLibrary>> libraries;
    const fs::path folder = FileSystem::AssetsPath() / "layouts";
    // Creates an empty entry for a new folder, filled on the next line. The map owns libraries by
    // pointer, so references already handed out stay valid as it grows.
    std::unique_ptr<LayoutLibrary>& library = libraries[folder];
    if (!library) library = std::make_unique<LayoutLibrary>(folder);
    return *library;
}

std::shared_ptr<const Layout> LayoutLibrary::Load(std::string_view name) { return Load(name, {}, {}); }

std::shared_ptr<const Layout> LayoutLibrary::Load(std::string_view name, const std::string& fromFile,
                                                  const std::string& fromPath) {
    const std::string file = FileName(name);
    // Errors about finding the file belong to the reference when there is one.
    auto fail = [&](const std::string& detail) -> LayoutError {
        // An empty fromFile means the public Load was called, so the error names the layout file
        // itself.
        return fromFile.empty() ? LayoutError(file, "", detail) : LayoutError(fromFile, fromPath, detail);
    };
    if (auto it = loaded_.find(file); it != loaded_.end()) return it->second;
    // If a.json uses b.json and b.json uses a.json, the second request for a.json finds it still
    // in this list and stops the recursion.
    if (std::find(loading_.begin(), loading_.end(), file) != loading_.end())
        throw fail("layout '" + file + "' instantiates itself");

    fs::path path;
    try {
        path = FileSystem::Confine(folder_, file);
    } catch (const ArgumentException&) {
        throw fail("layout name '" + std::string(name) + "' leaves the layout folder");
    }
    if (!FileSystem::FileExists(path)) throw fail("no layout file '" + file + "' in " + folder_.string());
    std::string text;
    try {
        text = FileSystem::ReadAllText(path);
    } catch (const std::exception& e) {
        throw fail("cannot read layout file '" + file + "': " + e.what());
    }

    loading_.push_back(file);
    // Removes the name on an exception too; otherwise a file that failed once would later be
    // reported as instantiating itself.
    struct PopOnExit {
        std::vector<std::string>& stack;
        ~PopOnExit() { stack.pop_back(); }
    } pop{loading_};
    std::shared_ptr<const Layout> layout =
        Layout::Parse(file, text, [this](std::string_view sub, const std::string& f, const std::string& p) {
            return Load(sub, f, p);
        });
    loaded_.emplace(file, layout);
    return layout;
}

std::vector<std::string> LayoutLibrary::Names() const {
    std::vector<std::string> names;
    // Errors go to ec instead of being thrown. One that stops the walk ends the list early, with
    // the names found so far.
    std::error_code ec;
    if (!fs::is_directory(folder_, ec)) return names;
    for (auto it = fs::recursive_directory_iterator(folder_, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (!it->is_regular_file(ec) || it->path().extension() != ".json") continue;
        names.push_back(it->path().lexically_relative(folder_).generic_string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

bool LayoutLibrary::IsLoaded(std::string_view name) const { return loaded_.count(FileName(name)) != 0; }

}  // namespace platform::layout
