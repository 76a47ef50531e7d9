#pragma once
// Layout files of one folder, read and checked on first use and kept: every later Load and
// Instantiate of the same name reuses the parsed layout.
//
//   auto& layouts = platform::layout::LayoutLibrary::Packaged();   // <assets>/layouts
//   platform::layout::LayoutInstance row = layouts.Instantiate("row_stage", list);
//
// Names are file paths below the folder, with or without ".json" ("popup_pause",
// "rows/row_stage.json"); errors name the file as "rows/row_stage.json". A name is data (a
// node's "layout" names a file): one that would leave the folder is refused like a missing
// file. A layout that instantiates itself, directly or through others, is an error. A file that
// fails to load is not kept: the next Load reads it again. Main thread only.
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/layout/layout.h"

namespace platform::layout {

class LayoutLibrary {
public:
    explicit LayoutLibrary(std::filesystem::path folder);

    // The packaged layouts (FileSystem::AssetsPath() / "layouts", the assets folder of the moment).
    static LayoutLibrary& Packaged();

    const std::filesystem::path& Folder() const { return folder_; }

    // Raises LayoutError (the file, and where in it) for a missing, unreadable or bad file.
    std::shared_ptr<const Layout> Load(std::string_view name);
    LayoutInstance Instantiate(std::string_view name, Node* parent = nullptr) { return Load(name)->Instantiate(parent); }

    // Every ".json" file below the folder, as names with '/' and the extension, sorted; none
    // when the folder is missing.
    std::vector<std::string> Names() const;
    bool IsLoaded(std::string_view name) const;
    // Forgets the parsed layouts (instances and held layouts stay valid).
    void Clear() { loaded_.clear(); }

private:
    std::shared_ptr<const Layout> Load(std::string_view name, const std::string& fromFile, const std::string& fromPath);

    std::filesystem::path folder_;
    std::map<std::string, std::shared_ptr<const Layout>, std::less<>> loaded_;
    std::vector<std::string> loading_;  // files being read, for include cycles
};

}  // namespace platform::layout
