// The source folders are layers, lowest first (KORVO_LAYER_ORDER, set from CMakeLists.txt). A
// layer's sources include only its own headers and those of the layers below it; the
// executable, the tools, the tests and the benchmarks sit above every layer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

// Folders above every layer: nothing in a layer may include them.
const std::vector<std::string> kAboveEveryLayer = {"app", "tools", "tests", "bench"};

std::vector<std::string> LayerOrder() {
    std::vector<std::string> layers;
    std::stringstream text(KORVO_LAYER_ORDER);
    for (std::string name; std::getline(text, name, ',');)
        if (!name.empty()) layers.push_back(name);
    return layers;
}

bool IsSourceFile(const fs::path& file) {
    static const std::set<std::string> extensions = {".h", ".hpp", ".inl", ".cpp", ".cc"};
    return extensions.count(file.extension().string()) > 0;
}

// The top folder an #include line names ("services" for `#include "services/ads_manager.h"`,
// also in <> and with blanks around the #), or "" for any other line.
std::string IncludedFolder(std::string_view line) {
    auto skipBlanks = [&line] {
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    };
    skipBlanks();
    if (line.empty() || line.front() != '#') return {};
    line.remove_prefix(1);
    skipBlanks();
    if (!line.starts_with("include")) return {};
    line.remove_prefix(7);
    skipBlanks();
    if (line.empty() || (line.front() != '"' && line.front() != '<')) return {};
    line.remove_prefix(1);
    const std::size_t slash = line.find('/');
    const std::size_t end = line.find_first_of("\">");
    if (slash == std::string_view::npos || (end != std::string_view::npos && end < slash)) return {};
    return std::string(line.substr(0, slash));
}

// "foundation/time_util.cpp:13 includes services/" for every include of a folder above the file's
// own layer, below root.
std::vector<std::string> FindUpwardIncludes(const fs::path& root, const std::vector<std::string>& layers) {
    std::vector<std::string> found;
    for (std::size_t rank = 0; rank < layers.size(); ++rank) {
        const fs::path folder = root / layers[rank];
        if (!fs::is_directory(folder)) continue;
        std::vector<fs::path> files;
        for (const auto& entry : fs::recursive_directory_iterator(folder))
            if (entry.is_regular_file() && IsSourceFile(entry.path())) files.push_back(entry.path());
        std::sort(files.begin(), files.end());
        for (const fs::path& file : files) {
            std::ifstream in(file);
            int number = 0;
            for (std::string line; std::getline(in, line);) {
                ++number;
                const std::string included = IncludedFolder(line);
                if (included.empty()) continue;
                const auto layer = std::find(layers.begin(), layers.end(), included);
                const bool upward =
                    layer != layers.end()
                        ? static_cast<std::size_t>(layer - layers.begin()) > rank
                        : std::find(kAboveEveryLayer.begin(), kAboveEveryLayer.end(), included) != kAboveEveryLayer.end();
                if (upward)
                    found.push_back(fs::relative(file, root).generic_string() + ":" + std::to_string(number) +
                                    " includes " + included + "/");
            }
        }
    }
    return found;
}

std::string Lines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += "\n  " + line;
    return text;
}

TEST(LayerIncludes, NoLayerIncludesALayerAboveIt) {
    const std::vector<std::string> layers = LayerOrder();
    ASSERT_GE(layers.size(), 2u);
    const std::vector<std::string> upward = FindUpwardIncludes(KORVO_SOURCE_DIR, layers);
    EXPECT_TRUE(upward.empty()) << "includes of a layer above the including one:" << Lines(upward);
}

TEST(LayerIncludes, EverySourceFolderIsALayerOrAboveEveryLayer) {
    const std::vector<std::string> layers = LayerOrder();
    std::vector<std::string> unplaced;
    for (const auto& entry : fs::directory_iterator(KORVO_SOURCE_DIR)) {
        const std::string name = entry.path().filename().string();
        if (!entry.is_directory() || name.starts_with(".") || name.starts_with("build")) continue;
        if (std::find(layers.begin(), layers.end(), name) != layers.end()) continue;
        if (std::find(kAboveEveryLayer.begin(), kAboveEveryLayer.end(), name) != kAboveEveryLayer.end()) continue;
        for (const auto& file : fs::recursive_directory_iterator(entry.path())) {
            if (file.is_regular_file() && IsSourceFile(file.path())) {
                unplaced.push_back(name);
                break;
            }
        }
    }
    EXPECT_TRUE(unplaced.empty()) << "source folders in no layer (add them to KORVO_LAYERS):" << Lines(unplaced);
}

// A made-up tree of three layers: each case is one line in one file, reported or not.
TEST(LayerIncludes, ScanReportsExactlyTheUpwardIncludes) {
    struct Case {
        const char* file;
        const char* line;
        bool reported;
    };
    const Case cases[] = {
        {"low/a.cpp", "#include \"high/x.h\"", true},
        {"low/a.cpp", "#include \"mid/x.h\"", true},
        {"low/nested/b.h", "  #  include <mid/x.h>", true},
        {"mid/c.cpp", "\t#include \"app/main.h\"", true},
        {"mid/c.cpp", "#include \"tests/support/temp_folder.h\"", true},
        {"low/a.cpp", "#include \"low/y.h\"", false},
        {"high/d.cpp", "#include \"low/y.h\"", false},
        {"high/d.cpp", "#include \"mid/x.h\"", false},
        {"low/a.cpp", "// #include \"high/x.h\"", false},
        {"low/a.cpp", "#include <vector>", false},
        {"low/a.cpp", "#include \"local.h\"", false},
        {"low/a.cpp", "#include \"elsewhere/x.h\"", false},
    };
    for (const Case& c : cases) {
        testing_support::TempFolder root;
        const fs::path file = root / c.file;
        fs::create_directories(file.parent_path());
        testing_support::WriteBytes(file, std::string("#pragma once\n") + c.line + "\n");
        const std::vector<std::string> upward = FindUpwardIncludes(root.path(), {"low", "mid", "high"});
        if (c.reported) {
            ASSERT_EQ(upward.size(), 1u) << c.file << ": " << c.line;
            EXPECT_EQ(upward[0].substr(0, upward[0].find(' ')), std::string(c.file) + ":2") << c.line;
        } else {
            EXPECT_TRUE(upward.empty()) << c.file << ": " << c.line << Lines(upward);
        }
    }
}

}  // namespace
