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

namespace screens_test {
namespace {

namespace fs = std::filesystem;

struct Literal {
    std::string text;
    std::string before;  // the code just before the opening quote
};

// The string literals of a C++ source, outside comments.
std::vector<Literal> StringLiterals(const std::string& src) {
    std::vector<Literal> out;
    std::string code;  // the source without comments and literals, for the context
    std::size_t i = 0;
    const std::size_t n = src.size();
    while (i < n) {
        const char c = src[i];
        if (c == '/' && i + 1 < n && src[i + 1] == '/') {
            while (i < n && src[i] != '\n') ++i;
            continue;
        }
        if (c == '/' && i + 1 < n && src[i + 1] == '*') {
            const std::size_t end = src.find("*/", i + 2);
            i = end == std::string::npos ? n : end + 2;
            continue;
        }
        if (c == 'R' && i + 1 < n && src[i + 1] == '"') {  // a raw literal R"delim(...)delim"
            const std::size_t open = src.find('(', i + 2);
            if (open == std::string::npos) break;
            const std::string close = ")" + src.substr(i + 2, open - i - 2) + "\"";
            const std::size_t end = src.find(close, open + 1);
            const std::size_t stop = end == std::string::npos ? n : end;
            out.push_back({src.substr(open + 1, stop - open - 1), code.substr(code.size() > 60 ? code.size() - 60 : 0)});
            i = end == std::string::npos ? n : end + close.size();
            code += " \"\" ";
            continue;
        }
        const bool digitSeparator = c == '\'' && i > 0 && std::isalnum(static_cast<unsigned char>(src[i - 1]));
        if ((c == '"' || c == '\'') && !digitSeparator) {
            std::string text;
            std::size_t j = i + 1;
            while (j < n && src[j] != c && src[j] != '\n') {
                if (src[j] == '\\' && j + 1 < n) {
                    text += src[j];
                    ++j;
                }
                text += src[j];
                ++j;
            }
            if (c == '"') out.push_back({text, code.substr(code.size() > 60 ? code.size() - 60 : 0)});
            code += " \"\" ";
            i = j + 1;
            continue;
        }
        code += c;
        ++i;
    }
    return out;
}

const std::regex& KeyForm() {
    static const std::regex form(R"(^(VK_|@UI_)[A-Za-z0-9_]*[A-Za-z0-9]$)");
    return form;
}

const std::regex& KeyCall() {
    static const std::regex call(R"((SetKey|Localize|Localization::Get|Localization::Format)\s*\(\s*$)");
    return call;
}

std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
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
