#pragma once
// Helpers of the tests that walk the product's sources for the names it uses (text keys, art):
// the string literals of a C++ source with the code just before each, and the product's source
// files.
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace testing_support {

struct Literal {
    std::string text;
    std::string before;  // the code just before the opening quote
};

// The string literals of a C++ source, outside comments.
inline std::vector<Literal> StringLiterals(const std::string& src) {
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

inline std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The .h and .cpp files of the product's folders (tests, benchmarks and tools left out), sorted.
inline std::vector<std::filesystem::path> ProductSources(const std::filesystem::path& repo) {
    std::vector<std::filesystem::path> files;
    const char* folders[] = {"app",     "foundation", "shared",  "storage",  "puzzle",
                             "play",    "screens",    "rewards", "services", "platform"};
    for (const char* folder : folders) {
        const std::filesystem::path dir = repo / folder;
        if (!std::filesystem::exists(dir)) continue;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
            const std::string ext = entry.path().extension().string();
            if (entry.is_regular_file() && (ext == ".h" || ext == ".cpp")) files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace testing_support
