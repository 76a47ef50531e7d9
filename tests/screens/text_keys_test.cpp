// Every localization key the game uses has an English text in the packaged tables.
//
// The keys are found by walking the product's sources and content data:
//   - in C++ sources (comments left out), every string literal that is a whole key of the
//     game's key forms "VK_..." and "@UI_..." (a literal ending in "_" is a prefix that code
//     completes, and is skipped), and every literal passed straight to SetKey, Localize,
//     Localization::Get or Localization::Format;
//   - in the JSON files of the assets, every string value of the key forms.
// A key the code builds at run time from parts is checked where its parts are listed (the
// popup catalogue, for instance, spells its keys out).
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/engine/log.h"
#include "platform/ui/localization.h"
#include "platform/ui/ui_test_engine.h"
#include "support/source_literals.h"

namespace screens_test {
namespace {

namespace fs = std::filesystem;
using testing_support::Literal;
using testing_support::ReadFile;
using testing_support::StringLiterals;

const std::regex& KeyForm() {
    static const std::regex form(R"(^(VK_|@UI_)[A-Za-z0-9_]*[A-Za-z0-9]$)");
    return form;
}

const std::regex& KeyCall() {
    static const std::regex call(R"((SetKey|Localize|Localization::Get|Localization::Format)\s*\(\s*$)");
    return call;
}

// Key -> the first file that uses it.
std::map<std::string, std::string> KeysInUse(const fs::path& repo) {
    std::map<std::string, std::string> keys;
    const char* folders[] = {"app", "foundation", "shared", "storage", "puzzle", "play", "screens", "rewards",
                             "services", "platform"};
    for (const char* folder : folders) {
        const fs::path dir = repo / folder;
        if (!fs::exists(dir)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(dir)) {
            const std::string ext = entry.path().extension().string();
            if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
            for (const Literal& lit : StringLiterals(ReadFile(entry.path()))) {
                const bool keyForm = std::regex_match(lit.text, KeyForm());
                const bool keyCall = std::regex_search(lit.before, KeyCall()) && !lit.text.empty();
                if (keyForm || keyCall) keys.emplace(lit.text, fs::relative(entry.path(), repo).string());
            }
        }
    }
    const std::regex jsonValue(R"re("((VK_|@UI_)[A-Za-z0-9_]*[A-Za-z0-9])")re");
    for (const auto& entry : fs::recursive_directory_iterator(repo / "assets")) {
        if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
        const std::string text = ReadFile(entry.path());
        for (auto it = std::sregex_iterator(text.begin(), text.end(), jsonValue); it != std::sregex_iterator(); ++it)
            keys.emplace((*it)[1].str(), fs::relative(entry.path(), repo).string());
    }
    return keys;
}

TEST(TextKeysTest, TheKeyWalkFindsKeysAndSkipsCommentsAndPrefixes) {
    const std::string src =
        "// label->SetKey(\"VK_UI_9001\");\n"
        "/* \"@UI_9002\" */\n"
        "auto a = \"VK_UI_0100\"; auto b = \"VK_MODE_\"; auto c = \"a \\\" VK_UI_0200\";\n"
        "label->SetKey( \"ANY_KEY\" ); Localization::Format(\"FMT_KEY\", 3); x = R\"(@UI_RAW)\";\n";
    std::vector<std::string> found;
    for (const Literal& lit : StringLiterals(src))
        if (std::regex_match(lit.text, KeyForm()) || std::regex_search(lit.before, KeyCall())) found.push_back(lit.text);
    EXPECT_EQ(found, (std::vector<std::string>{"VK_UI_0100", "ANY_KEY", "FMT_KEY", "@UI_RAW"}));
}

TEST(TextKeysTest, EveryKeyInUseHasAnEnglishText) {
    platform::ui::UiTestEngine engine;
    const fs::path repo = KORVO_SOURCE_DIR;
    platform::LogCapture log;
    platform::ui::Localization::LoadFolder(repo / "assets" / "text");
    // A repeated key (two modules writing the same key) or a malformed line is a warning.
    EXPECT_EQ(log.Count(platform::LogLevel::Warning), 0u) << [&] {
        std::string all;
        for (const auto& m : log.Messages()) all += "  " + m.text + "\n";
        return all;
    }();
    ASSERT_TRUE(platform::ui::Localization::HasLanguage("en"));
    ASSERT_TRUE(platform::ui::Localization::SetLanguage("en"));
    const auto keys = KeysInUse(repo);
    EXPECT_GT(keys.size(), 40u);  // the walk found the game's keys at all
    std::vector<std::string> missing;
    for (const auto& [key, file] : keys)
        if (!platform::ui::Localization::Has(key)) missing.push_back(key + " (" + file + ")");
    EXPECT_TRUE(missing.empty()) << "keys without an English text in assets/text/en.txt:\n"
                                 << [&] {
                                        std::string all;
                                        for (const auto& m : missing) all += "  " + m + "\n";
                                        return all;
                                    }();
}

}  // namespace
}  // namespace screens_test
