#include "platform/ui/localization.h"

#include <algorithm>
#include <map>

#include "platform/engine/file_system.h"
#include "platform/engine/log.h"
#include "platform/ui/label.h"

namespace platform::ui {
namespace {

using Table = std::map<std::string, std::string, std::less<>>;

struct State {
    std::map<std::string, Table, std::less<>> tables;
    std::string language{Localization::kDefaultLanguage};
    bool loaded = false;
    std::uint64_t revision = 1;
    std::vector<Label*> labels;  // enabled labels that show a key
    CallbackList<> changed{"Localization.OnLanguageChanged"};
};

State& S() {
    static State* s = new State();
    return *s;
}

std::string_view Trim(std::string_view s) {
    const char* ws = " \t\r\n\f\v";
    const auto b = s.find_first_not_of(ws);
    if (b == std::string_view::npos) return {};
    const auto e = s.find_last_not_of(ws);
    return s.substr(b, e - b + 1);
}

std::string Unescape(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 1 < s.size()) {
            const char n = s[i + 1];
            if (n == 'n') {
                out += '\n';
                ++i;
                continue;
            }
            if (n == 't') {
                out += '\t';
                ++i;
                continue;
            }
            if (n == '\\') {
                out += '\\';
                ++i;
                continue;
            }
        }
        out += s[i];
    }
    return out;
}

Table Parse(std::string_view text, std::string_view source) {
    Table table;
    if (text.size() >= 3 && static_cast<unsigned char>(text[0]) == 0xEF && static_cast<unsigned char>(text[1]) == 0xBB &&
        static_cast<unsigned char>(text[2]) == 0xBF)
        text.remove_prefix(3);
    std::size_t lineNo = 0;
    while (!text.empty()) {
        ++lineNo;
        const auto nl = text.find('\n');
        std::string_view line = text.substr(0, nl);
        text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
        line = Trim(line);
        if (line.empty() || line[0] == '#') continue;
        const auto eq = line.find('=');
        const std::string where = std::string(source) + ":" + std::to_string(lineNo);
        if (eq == std::string_view::npos) {
            Log::Warning("Localization: " + where + ": no '=' in the line, skipped");
            continue;
        }
        const std::string_view key = Trim(line.substr(0, eq));
        if (key.empty()) {
            Log::Warning("Localization: " + where + ": empty key, skipped");
            continue;
        }
        std::string value = Unescape(Trim(line.substr(eq + 1)));
        auto it = table.find(key);
        if (it != table.end()) {
            Log::Warning("Localization: " + where + ": key '" + std::string(key) + "' repeated; the later text is kept");
            it->second = std::move(value);
        } else {
            table.emplace(std::string(key), std::move(value));
        }
    }
    return table;
}

void Relocalize() {
    auto& s = S();
    ++s.revision;
    std::vector<Handle<Label>> snapshot(s.labels.begin(), s.labels.end());
    for (auto& h : snapshot)
        if (Label* l = h.Get()) l->Relocalize();
    s.changed.Invoke();
}

}  // namespace

void Localization::LoadFolder(const std::filesystem::path& folder) {
    auto& s = S();
    s.loaded = true;
    s.tables.clear();
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) {
        Log::Warning("Localization: no text folder at " + folder.string());
        Relocalize();
        return;
    }
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        if (entry.is_regular_file() && entry.path().extension() == ".txt") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    for (const auto& f : files) {
        try {
            const std::string text = FileSystem::ReadAllText(f);
            s.tables[f.stem().string()] = Parse(text, f.filename().string());
        } catch (const std::exception& e) {
            Log::Warning("Localization: cannot read " + f.string() + ": " + e.what());
        }
    }
    Relocalize();
}

void Localization::LoadLanguage(const std::string& code, std::string_view text, std::string_view sourceName) {
    auto& s = S();
    s.loaded = true;
    s.tables[code] = Parse(text, sourceName);
    Relocalize();
}

void Localization::EnsureLoaded() {
    if (S().loaded) return;
    LoadFolder(FileSystem::AssetsPath() / "text");
}

bool Localization::HasLanguage(std::string_view code) {
    EnsureLoaded();
    return S().tables.find(code) != S().tables.end();
}

std::vector<std::string> Localization::Languages() {
    EnsureLoaded();
    std::vector<std::string> out;
    for (const auto& [code, table] : S().tables) out.push_back(code);
    return out;
}

const std::string& Localization::Language() { return S().language; }

bool Localization::SetLanguage(std::string_view code) {
    if (!HasLanguage(code)) {
        Log::Warning("Localization: unknown language '" + std::string(code) + "'");
        return false;
    }
    S().language = std::string(code);
    Relocalize();
    return true;
}

bool Localization::Has(std::string_view key) {
    EnsureLoaded();
    auto& s = S();
    auto t = s.tables.find(s.language);
    return t != s.tables.end() && t->second.find(key) != t->second.end();
}

std::string Localization::Get(std::string_view key) {
    EnsureLoaded();
    auto& s = S();
    if (auto t = s.tables.find(s.language); t != s.tables.end())
        if (auto it = t->second.find(key); it != t->second.end()) return it->second;
    if (s.language != kDefaultLanguage)
        if (auto t = s.tables.find(kDefaultLanguage); t != s.tables.end())
            if (auto it = t->second.find(key); it != t->second.end()) return it->second;
    return std::string(key);
}

std::uint64_t Localization::Revision() { return S().revision; }

CallbackList<>& Localization::OnLanguageChanged() { return S().changed; }

void Localization::Reset() {
    auto& s = S();
    s.tables.clear();
    s.language = std::string(kDefaultLanguage);
    s.loaded = false;
    s.changed.Clear();
    ++s.revision;
}

namespace detail {
void RegisterKeyedLabel(Label* label) {
    auto& v = S().labels;
    if (std::find(v.begin(), v.end(), label) == v.end()) v.push_back(label);
}
void UnregisterKeyedLabel(Label* label) {
    auto& v = S().labels;
    auto it = std::find(v.begin(), v.end(), label);
    if (it != v.end()) {
        *it = v.back();
        v.pop_back();
    }
}
}  // namespace detail

}  // namespace platform::ui
