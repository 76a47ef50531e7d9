// Every language table in assets/text matches the English one: the same keys (none missing,
// none extra), the same placeholders per key ("{0}", "{1:N0}" ...), no empty text, and the
// folder loads without warnings.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/log.h"
#include "platform/ui/localization.h"
#include "platform/ui/ui_test_engine.h"
#include "support/source_literals.h"

namespace screens_test {
namespace {

namespace fs = std::filesystem;
using platform::ui::Localization;

// Gives back a view into the argument, so the text passed in has to outlive the result. The
// carriage return counts as blank, which lets tables with Windows line ends give the same keys.
std::string_view Trim(std::string_view s) {
    const auto b = s.find_first_not_of(" \t\r\n");
    // An all-blank text must stop here, because substr with npos as its start would throw.
    if (b == std::string_view::npos) return {};
    return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}

// The keys of a table's text, in file order.
std::vector<std::string> KeysOf(std::string_view text) {
    std::vector<std::string> keys;
    while (!text.empty()) {
        const auto nl = text.find('\n');
        // On a last line without a newline nl is npos, and substr(0, npos) takes the whole rest,
        // so that line is still read.
        const std::string_view line = Trim(text.substr(0, nl));
        text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
        if (line.empty() || line[0] == '#') continue;
        // The first "=" splits the line, so the text itself may hold more of them. A line with no
        // "=" adds no key, and a repeated key is kept twice.
        const auto eq = line.find('=');
        if (eq != std::string_view::npos) keys.emplace_back(Trim(line.substr(0, eq)));
    }
    return keys;
}

// The format items of a text; "{{" and "}}" are literal braces.
std::set<std::string> Placeholders(const std::string& text) {
    // A set makes order and repetition irrelevant: "{0} of {1:N0}" and "{1:N0} sur {0}" give equal
    // results, since a translation may reorder its items.
    std::set<std::string> items;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '{') continue;
        // Steps over the second brace too, so that "{{x}} {1}" yields just "{1}". In "{{{0}}}" the
        // third brace starts a real item, and the closing pairs are passed over as ordinary
        // characters.
        if (i + 1 < text.size() && text[i + 1] == '{') {
            ++i;
            continue;
        }
        const auto close = text.find('}', i);
        if (close == std::string::npos) {
            items.insert(text.substr(i));  // an unclosed item never matches a good one
            break;
        }
        // The item keeps its braces and its format, so "{1}" and "{1:N0}" count as different.
        items.insert(text.substr(i, close - i + 1));
        i = close;
    }
    return items;
}

// Items come out in the set's sorted order, for example "[{0} {1:N0}]", and "[]" when there are
// none.
std::string Joined(const std::set<std::string>& items) {
    std::string out;
    for (const auto& s : items) out += (out.empty() ? "" : " ") + s;
    return "[" + out + "]";
}

// What is wrong with one loaded table against the English one, one line per fault naming the
// table and the key. englishKeys and keys are the two texts' keys.
std::vector<std::string> Faults(const std::string& code, const std::vector<std::string>& englishKeys,
                                const std::vector<std::string>& keys) {
    // Extra keys are reported first, in the table's order, then the faults of each English key in
    // English order. Tests that compare the whole list depend on this.
    std::vector<std::string> faults;
    const std::string table = code + ".txt";
    const std::set<std::string> english(englishKeys.begin(), englishKeys.end());
    for (const auto& key : keys)
        if (!english.contains(key)) faults.push_back(table + ": key " + key + " is not in en.txt");
    const std::set<std::string> own(keys.begin(), keys.end());
    for (const auto& key : englishKeys) {
        // The current language is shared state, so it is switched before each lookup. The English
        // text is held in its own string, which stays valid for the comparison after the switch to
        // the other table. Both languages must be loaded before the call.
        EXPECT_TRUE(Localization::SetLanguage(Localization::kDefaultLanguage));
        const std::string englishText = Localization::Get(key);
        if (!own.contains(key)) {
            faults.push_back(table + ": missing key " + key + " (English: \"" + englishText + "\")");
            // A missing key has no text of its own to compare, so it gives one fault and no
            // follow-up ones.
            continue;
        }
        EXPECT_TRUE(Localization::SetLanguage(code));
        const std::string text = Localization::Get(key);
        // No skip here: an empty text whose English has placeholders is reported twice, once as
        // empty and once for the placeholders.
        if (Trim(text).empty()) faults.push_back(table + ": key " + key + " has an empty text");
        const auto want = Placeholders(englishText);
        const auto got = Placeholders(text);
        if (want != got)
            faults.push_back(table + ": key " + key + " has placeholders " + Joined(got) + ", en.txt has " +
                             Joined(want));
    }
    return faults;
}

std::string Listed(const std::vector<std::string>& lines) {
    std::string all;
    for (const auto& l : lines) all += "  " + l + "\n";
    return all;
}

TEST(TextTablesTest, FaultsNameTheTableAndTheKey) {
    platform::ui::UiTestEngine engine;
    const std::string en = "A = Hello\nB = {0} of {1:N0}\nC = {{braces}} {0}\nD = Bye\n";
    const std::string xx = "# comment\nB = {1:N0} sur {0}\nC = {{x}} {1}\nD =\nE = extra\n";
    Localization::LoadLanguage("en", en);
    Localization::LoadLanguage("xx", xx);
    // E is extra, so it leads the list. A is missing, B passes because only the order of its items
    // differs, C has {1} where English has {0}, and D is present but blank.
    EXPECT_EQ(Faults("xx", KeysOf(en), KeysOf(xx)),
              (std::vector<std::string>{"xx.txt: key E is not in en.txt", "xx.txt: missing key A (English: \"Hello\")",
                                        "xx.txt: key C has placeholders [{1}], en.txt has [{0}]",
                                        "xx.txt: key D has an empty text"}));
}

TEST(TextTablesTest, EveryTableHasTheEnglishKeysAndPlaceholders) {
    platform::ui::UiTestEngine engine;
    const fs::path folder = fs::path(KORVO_SOURCE_DIR) / "assets" / "text";
    // The capture has to exist before the load, or the warnings raised while reading the tables
    // would be missed.
    platform::LogCapture log;
    Localization::LoadFolder(folder);
    std::vector<std::string> warnings;
    for (const auto& m : log.Messages())
        if (m.level >= platform::LogLevel::Warning) warnings.push_back(m.text);
    EXPECT_TRUE(warnings.empty()) << Listed(warnings);

    const auto englishKeys = KeysOf(testing_support::ReadFile(folder / "en.txt"));
    // With no English keys, every key of the other tables would be reported as extra, so the test
    // stops here.
    ASSERT_FALSE(englishKeys.empty());
    const auto languages = Localization::Languages();
    // The languages the game ships; a lost or renamed file shows here.
    for (const char* code : {"en", "ja", "de", "ko", "zh-cn", "ru", "fr", "es", "zh-tw", "pt"})
        EXPECT_TRUE(Localization::HasLanguage(code)) << "no table " << code << ".txt";
    // Walks the languages that were loaded, not the fixed list above, so a newly added table is
    // compared as well.
    for (const auto& code : languages) {
        if (code == Localization::kDefaultLanguage) continue;
        SCOPED_TRACE(code);
        const auto faults = Faults(code, englishKeys, KeysOf(testing_support::ReadFile(folder / (code + ".txt"))));
        EXPECT_TRUE(faults.empty()) << Listed(faults);
    }
    // Faults leaves the language at whichever it set last, so the default is put back for whatever
    // runs next.
    EXPECT_TRUE(Localization::SetLanguage(Localization::kDefaultLanguage));
}

}  // namespace
}  // namespace screens_test
