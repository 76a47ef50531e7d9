// Every text of every language table, and every language's name on the language popup, has a
// glyph in the font that draws it, so nothing shows as boxes; every offered language has its
// table; a missing CJK font falls back to DejaVu with a warning.
#include <gtest/gtest.h>

#include <SDL_ttf.h>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/engine/log.h"
#include "platform/sdl/art_catalog.h"
#include "platform/sdl/sdl_library.h"
#include "platform/sdl/text_cache.h"
#include "play/engine_settings.h"

namespace {

namespace fs = std::filesystem;
using platform::sdl::ArtCatalog;

// Checks the shipped texts against the shipped fonts, using the game's own font lookup and
// SDL_ttf. Texts come from the table files or from the popup's layout, CodePoints splits them into
// characters, and Missing reports those the chosen font lacks. An empty report is a pass, and any
// other text becomes the failure message. The fixture holds a FontLibrary while fonts are open.
const fs::path kAssets = fs::path(KORVO_SOURCE_DIR) / "assets";

// Reads bytes as they are, with no line-end conversion. A file that can't be opened gives an empty
// string, not an error.
std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The code points of UTF-8 text (a broken sequence reads as U+FFFD).
std::vector<char32_t> CodePoints(const std::string& text) {
    std::vector<char32_t> out;
    for (std::size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        // The top bits of the first byte give the length: 110 means 2 bytes, 1110 means 3 and
        // 11110 means 4. Anything else above 0x7F, such as a continuation byte, gives 0.
        const int len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
        // Moves on by a single byte, so reading picks up again at the next valid first byte. A
        // sequence cut off by the end of the text gives one mark for each byte left.
        if (len == 0 || i + len > text.size()) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // The mask drops the length bits. For E4 B8 80 the length is 3 and the mask 0x0F, which
        // leaves 4; adding six bits from each following byte gives 0x138 and then 0x4E00.
        char32_t c = len == 1 ? b : b & (0x7F >> len);
        for (int k = 1; k < len; ++k) c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        out.push_back(c);
        i += len;
    }
    return out;
}

// The texts of a table file: what follows "=" on each entry line.
std::string TableTexts(const fs::path& file) {
    std::istringstream in(ReadFile(file));
    std::string line, texts;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        const auto eq = line.find('=');
        // Splits at the first equals sign, so later ones belong to the text. The texts are joined
        // without a separator because only their characters matter.
        if (eq != std::string::npos) texts += line.substr(eq + 1);
    }
    return texts;
}

// The code points of the text that the font draws without a glyph, as "U+4E00 ..." (empty
// when every one is there).
std::string Missing(const std::string& fontName, const std::string& text) {
    const platform::sdl::FontFace face = ArtCatalog(kAssets).FontFaceOf(fontName);
    TTF_Font* font = platform::sdl::OpenFontFace(face, 24);
    // Not empty, so a font that won't open fails the caller's comparison instead of passing as
    // complete.
    if (!font) return "cannot open " + face.file.string();
    std::set<char32_t> missing;
    for (char32_t c : CodePoints(text))
        if (c >= 0x20 && !TTF_GlyphIsProvided32(font, static_cast<Uint32>(c))) missing.insert(c);
    TTF_CloseFont(font);
    std::string out;
    for (char32_t c : missing) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "U+%04X ", static_cast<unsigned>(c));
        out += buf;
        // Keeps the message short when a font lacks a whole script.
        if (out.size() > 200) break;
    }
    return out;
}

class LanguageFontsTest : public ::testing::Test {
protected:
    platform::sdl::FontLibrary ttf;
};

TEST_F(LanguageFontsTest, EveryTableDrawsInItsLanguagesFonts) {
    // Counted so that an empty folder can't pass without checking anything.
    int tables = 0;
    for (const fs::directory_entry& e : fs::directory_iterator(kAssets / "text")) {
        if (e.path().extension() != ".txt") continue;
        ++tables;
        // The file name without its extension is the language code, so ja.txt is checked with the
        // fonts of ja.
        const std::string code = e.path().stem().string();
        const G::Fonts fonts = G::GetLanguageFonts(code);
        const std::string texts = TableTexts(e.path());
        for (const std::string& font : {fonts.header, fonts.normal}) {
            SCOPED_TRACE(code + " in " + font);
            EXPECT_EQ(Missing(font, texts), "");
        }
    }
    EXPECT_GT(tables, 0);
}

TEST_F(LanguageFontsTest, EveryLanguageNameOfThePopupDrawsInItsFont) {
    const nlohmann::json layout = nlohmann::json::parse(ReadFile(kAssets / "layouts" / "popup_language.json"));
    int names = 0;
    // The path follows the layout's nesting: the second child of the root holds the Languages
    // node, and each button there has its label as the first component of its first child.
    for (const nlohmann::json& frameChild : layout["children"][1]["children"]) {
        if (frameChild["name"] != "Languages") continue;
        for (const nlohmann::json& button : frameChild["children"]) {
            const nlohmann::json& label = button["children"][0]["components"][0];
            const std::string font = label["font"].get<std::string>();
            const std::string code = button["name"].get<std::string>();
            SCOPED_TRACE(code);
            EXPECT_EQ(font, G::GetLanguageFonts(code).normal) << "its own language's font";
            EXPECT_EQ(Missing(font, label["text"].get<std::string>()), "");
            EXPECT_TRUE(fs::exists(kAssets / "text" / (code + ".txt"))) << "an offered language has its texts";
            ++names;
        }
    }
    // Fails when the nesting changes and the loops find nothing, and has to be raised when a
    // language is added.
    EXPECT_EQ(names, 10);
}

TEST_F(LanguageFontsTest, EachCjkLanguageHasItsOwnFaceAndAMissingCollectionFallsBack) {
    ArtCatalog catalog(kAssets);
    EXPECT_EQ(catalog.FontFaceOf("Fonts/Local/Font_Normal_ja").family, "Noto Sans CJK JP");
    EXPECT_EQ(catalog.FontFaceOf("Fonts/Local/Font_Normal_ko").family, "Noto Sans CJK KR");
    EXPECT_EQ(catalog.FontFaceOf("Fonts/Local/Font_Header_zh-cn"),
              (platform::sdl::FontFace{ArtCatalog::kBoldCjkFont, "Noto Sans CJK SC"}));
    EXPECT_EQ(catalog.FontFaceOf("Fonts/Local/Font_Normal_zh-tw").family, "Noto Sans CJK TC");
    EXPECT_EQ(catalog.FontFaceOf("Fonts/Local/Font_Normal_no"), (platform::sdl::FontFace{ArtCatalog::kRegularFont, ""}));
    // The face opened is the named one, not the collection's first (Japanese).
    TTF_Font* tc = platform::sdl::OpenFontFace(catalog.FontFaceOf("Fonts/Local/Font_Normal_zh-tw"), 20);
    ASSERT_NE(tc, nullptr);
    EXPECT_STREQ(TTF_FontFaceFamilyName(tc), "Noto Sans CJK TC");
    TTF_CloseFont(tc);

    // Starts before the files are switched, so the warning is caught whether the switch or the
    // lookup logs it.
    platform::LogCapture capture;
    catalog.SetCjkFontFiles("/nonexistent/cjk-regular.ttc", "/nonexistent/cjk-bold.ttc");
    EXPECT_EQ(catalog.FontFaceOf("Fonts/Local/Font_Header_ja"), (platform::sdl::FontFace{ArtCatalog::kBoldFont, ""}));
    EXPECT_TRUE(capture.Contains("cjk-bold.ttc is missing", platform::LogLevel::Warning));
}

}  // namespace
