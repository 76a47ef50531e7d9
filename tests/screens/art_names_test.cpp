// Every sprite, texture, font and sound the game names is shipped: it resolves through the
// catalogue the renderer draws with (platform/sdl/art_catalog.h) and, for sounds and music,
// through the audio layer's own names (a packaged file or a sound of the synthesiser's own).
//
// The names are found by walking the product's sources (comments left out), in these forms:
//   - sprites: ui::SpriteArt{"atlas", "sprite"} (also a constant: SpriteArt kName{...}), and a
//     SetSpriteName("sprite") literal, with the atlas of the file's last SetAtlas("atlas")
//     literal before it (none: no atlas); such an atlas must exist even when the sprite
//     names come from data;
//   - textures: SetTextureName("name"); fonts: SetFont("name") and the logical fonts;
//   - sounds: PlaySound("id") and StopSound("id"); music: PlayMusic("name").
// Layout files (JSON under assets/) are walked with ArtInJson: in every object, "atlas" and
// "sprite", "texture", "font", "sound" and "music" name art of those kinds. The mode table's
// plate names (tuning.json, "namePlate" of every mode) are sprites of the atlas the level mark
// and the mode buttons draw them from.
// The character catalogue (tuning.json, "characters") names each character by its portrait: a
// texture, with the block sprite of the same name in atlas "flonk"; "randomSprite" is a texture.
//
// Names made at run time are checked where they end up: every popup the screens build is
// walked, and each sprite it draws must have a file (or be a plain rectangle, with no name).
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "foundation/mini_json.h"
#include "platform/audio/mixer_audio.h"
#include "platform/engine/file_system.h"
#include "platform/sdl/art_catalog.h"
#include "platform/ui/fonts.h"
#include "screens_fixture.h"
#include "support/source_literals.h"

namespace screens_test {
namespace {

namespace fs = std::filesystem;
using Korvo::MiniJSON::Value;

enum class ArtKind { Atlas, Sprite, Texture, Font, Sound, Music };

const char* KindName(ArtKind k) {
    switch (k) {
        case ArtKind::Atlas: return "atlas";
        case ArtKind::Sprite: return "sprite";
        case ArtKind::Texture: return "texture";
        case ArtKind::Font: return "font";
        case ArtKind::Sound: return "sound";
        case ArtKind::Music: return "music";
    }
    return "?";
}

struct ArtName {
    ArtKind kind;
    std::string atlas;  // sprites only
    std::string name;
    std::string where;  // the file that names it
    bool operator<(const ArtName& o) const {
        return std::tie(kind, atlas, name, where) < std::tie(o.kind, o.atlas, o.name, o.where);
    }
    std::string Text() const {
        return std::string(KindName(kind)) + " " + (atlas.empty() ? "" : atlas + "/") + name + " (" + where + ")";
    }
};

// The call or constant a literal is written in, from the code just before it.
std::regex Before(const char* pattern) { return std::regex(std::string(pattern) + R"(\s*$)"); }
const std::regex kArtFirst = Before(R"(SpriteArt(\s+\w+)?\s*[{(])");
const std::regex kArtSecond = Before(R"(SpriteArt(\s+\w+)?\s*[{(]\s*""\s*,)");
const std::regex kAtlas = Before(R"(SetAtlas\s*\()");
const std::regex kSprite = Before(R"(SetSpriteName\s*\()");
const std::regex kTexture = Before(R"(SetTextureName\s*\()");
const std::regex kFont = Before(R"(SetFont\s*\()");
const std::regex kSound = Before(R"((PlaySound|StopSound)\s*\()");
const std::regex kMusic = Before(R"(PlayMusic\s*\()");

bool Ends(const std::string& before, const std::regex& form) { return std::regex_search(before, form); }

// The art one C++ source names.
void ArtInSource(const std::string& src, const std::string& where, std::set<ArtName>& out) {
    const std::vector<testing_support::Literal> lits = testing_support::StringLiterals(src);
    std::string atlas;
    for (std::size_t i = 0; i < lits.size(); ++i) {
        const std::string& b = lits[i].before;
        const std::string& t = lits[i].text;
        if (Ends(b, kArtFirst) && i + 1 < lits.size() && Ends(lits[i + 1].before, kArtSecond)) {
            out.insert({ArtKind::Sprite, t, lits[i + 1].text, where});
            ++i;
        } else if (Ends(b, kAtlas)) {
            atlas = t;
            out.insert({ArtKind::Atlas, "", t, where});  // also for sprite names set from data
        } else if (Ends(b, kSprite)) {
            out.insert({ArtKind::Sprite, atlas, t, where});
        } else if (Ends(b, kTexture)) {
            out.insert({ArtKind::Texture, "", t, where});
        } else if (Ends(b, kFont)) {
            out.insert({ArtKind::Font, "", t, where});
        } else if (Ends(b, kSound)) {
            out.insert({ArtKind::Sound, "", t, where});
        } else if (Ends(b, kMusic)) {
            out.insert({ArtKind::Music, "", t, where});
        }
    }
}

// The art a layout file names (see the header).
void ArtInJson(const Value& v, const std::string& where, std::set<ArtName>& out) {
    if (v.IsList()) {
        for (const Value& e : v.AsList()) ArtInJson(e, where, out);
        return;
    }
    if (!v.IsDict()) return;
    const auto& d = v.AsDict();
    auto text = [&](const char* key) -> const std::string* {
        const Value* f = d.Find(key);
        return f && f->IsString() ? &f->AsString() : nullptr;
    };
    if (const std::string* sprite = text("sprite")) {
        const std::string* atlas = text("atlas");
        out.insert({ArtKind::Sprite, atlas ? *atlas : "", *sprite, where});
    }
    if (const std::string* s = text("texture")) out.insert({ArtKind::Texture, "", *s, where});
    if (const std::string* s = text("font")) out.insert({ArtKind::Font, "", *s, where});
    if (const std::string* s = text("sound")) out.insert({ArtKind::Sound, "", *s, where});
    if (const std::string* s = text("music")) out.insert({ArtKind::Music, "", *s, where});
    for (const auto& [key, value] : d) ArtInJson(value, where, out);
}

// The level mark's and the mode buttons' plate sprites carry this atlas in their layouts.
constexpr const char* kPlateAtlas = "ui";

// The plate names of the mode table.
void PlatesInTuning(const Value& tuning, const std::string& where, std::set<ArtName>& out) {
    const Value* modes = tuning.IsDict() ? tuning.AsDict().Find("modes") : nullptr;
    if (!modes || !modes->IsList()) return;
    for (const Value& row : modes->AsList()) {
        const Value* plate = row.IsDict() ? row.AsDict().Find("namePlate") : nullptr;
        if (plate && plate->IsString()) out.insert({ArtKind::Sprite, kPlateAtlas, plate->AsString(), where});
    }
}

// The characters' portraits and block sprites; the section leaves the generic walk.
void CharactersInTuning(Value& tuning, const std::string& where, std::set<ArtName>& out) {
    if (!tuning.IsDict()) return;
    const Value* chars = tuning.AsDict().Find("characters");
    if (chars && chars->IsDict()) {
        const Value* random = chars->AsDict().Find("randomSprite");
        if (random && random->IsString()) out.insert({ArtKind::Texture, "", random->AsString(), where});
        const Value* list = chars->AsDict().Find("list");
        if (list && list->IsList())
            for (const Value& row : list->AsList()) {
                const Value* sprite = row.IsDict() ? row.AsDict().Find("sprite") : nullptr;
                if (!sprite || !sprite->IsString()) continue;
                out.insert({ArtKind::Texture, "", sprite->AsString(), where});
                out.insert({ArtKind::Sprite, "flonk", sprite->AsString(), where});
            }
    }
    tuning.AsDict().Remove("characters");
}

std::set<ArtName> ArtInUse(const fs::path& repo) {
    std::set<ArtName> names;
    for (const fs::path& file : testing_support::ProductSources(repo))
        ArtInSource(testing_support::ReadFile(file), fs::relative(file, repo).string(), names);
    for (const auto& entry : fs::recursive_directory_iterator(repo / "assets")) {
        if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
        const std::string where = fs::relative(entry.path(), repo).string();
        Value json = Korvo::MiniJSON::Json::Deserialize(testing_support::ReadFile(entry.path()));
        if (where == "assets/tuning.json") CharactersInTuning(json, where, names);
        ArtInJson(json, where, names);
    }
    PlatesInTuning(Korvo::MiniJSON::Json::Deserialize(testing_support::ReadFile(repo / "assets" / "tuning.json")),
                   "assets/tuning.json", names);
    for (std::string_view logical : {platform::ui::Fonts::kHeader, platform::ui::Fonts::kNormal})
        names.insert({ArtKind::Font, "", std::string(logical), "platform/ui/fonts.h"});
    return names;
}

// Why the name has no shipped file, or empty when it has one.
std::string Missing(const ArtName& a, const platform::sdl::ArtCatalog& catalog) {
    switch (a.kind) {
        case ArtKind::Atlas:
            return fs::is_directory(catalog.AssetsRoot() / "sprites" / a.name) ? "" : "no folder under sprites/";
        case ArtKind::Sprite:
            if (a.name.empty()) return {};  // a plain rectangle
            return catalog.SpriteFile(a.atlas, a.name) ? "" : "no file under sprites/";
        case ArtKind::Texture: return catalog.TextureFile(a.name) ? "" : "no file under textures/";
        case ArtKind::Font: return fs::exists(catalog.FontFile(a.name)) ? "" : catalog.FontFile(a.name).string() + " missing";
        case ArtKind::Sound: return platform::MixerAudio::HasOwnSound(a.name) ? "" : "neither a file nor a sound of its own";
        case ArtKind::Music: return platform::MixerAudio::HasOwnMusic(a.name) ? "" : "neither a file nor a tune of its own";
    }
    return "?";
}

std::string List(const std::vector<std::string>& lines) {
    std::string all;
    for (const auto& l : lines) all += "  " + l + "\n";
    return all;
}

TEST(ArtNamesTest, TheWalksFindTheNamesInEachForm) {
    const std::string src =
        "// s->SetSpriteName(\"commented\");\n"
        "inline const ui::SpriteArt kPanelArt{\"ui\", \"panel\"};\n"
        "AddSprite(p, \"Name\", ui::SpriteArt{\"blocks\", \"player\"}, 10, 10);\n"
        "s->SetAtlas(\"items\"); s->SetSpriteName(\"coin\"); t->SetTextureName(\"portrait\");\n"
        "l->SetFont(\"Header\"); Audio::PlaySound(\"SFX_Move\"); Audio::PlayMusic(\"bgm_level\");\n"
        "Log(\"not art\");\n";
    std::set<ArtName> found;
    ArtInSource(src, "x.cpp", found);
    const Value layout = Korvo::MiniJSON::Json::Deserialize(
        R"({"widgets": [{"atlas": "ui", "sprite": "button", "font": "Normal"}, {"sound": "SFX_Coin"}]})");
    ArtInJson(layout, "l.json", found);
    std::vector<std::string> texts;
    for (const ArtName& a : found) texts.push_back(a.Text());
    EXPECT_EQ(texts, (std::vector<std::string>{
                         "atlas items (x.cpp)", "sprite blocks/player (x.cpp)", "sprite items/coin (x.cpp)", "sprite ui/button (l.json)",
                         "sprite ui/panel (x.cpp)", "texture portrait (x.cpp)", "font Header (x.cpp)",
                         "font Normal (l.json)", "sound SFX_Coin (l.json)", "sound SFX_Move (x.cpp)",
                         "music bgm_level (x.cpp)"}));
}

TEST(ArtNamesTest, EveryNamedArtIsShipped) {
    const fs::path repo = KORVO_SOURCE_DIR;
    const platform::sdl::ArtCatalog catalog(repo / "assets");
    const std::set<ArtName> names = ArtInUse(repo);
    // The walk found the game's art at all: the screens' panel and button, the board's blocks.
    std::set<std::string> sprites;
    for (const ArtName& a : names)
        if (a.kind == ArtKind::Sprite) sprites.insert(a.atlas + "/" + a.name);
    for (const char* s : {"ui/panel", "ui/button", "blocks/player", "blocks/theme_001", "ui/img_plate_paris", "ui/img_plate_hard"})
        EXPECT_TRUE(sprites.count(s)) << s << " not found by the walk";
    std::vector<std::string> missing;
    for (const ArtName& a : names)
        if (std::string why = Missing(a, catalog); !why.empty()) missing.push_back(a.Text() + ": " + why);
    EXPECT_TRUE(missing.empty()) << "named art that is not shipped:\n" << List(missing);
}

// The popups as the screens build them (names made at run time included).
class PopupArtTest : public ScreensTest {};

TEST_F(PopupArtTest, EverySpriteOfTheBuiltPopupsHasAFile) {
    BuildPopups();
    const platform::sdl::ArtCatalog catalog(fs::path(KORVO_SOURCE_DIR) / "assets");
    std::vector<std::string> missing;
    std::size_t drawn = 0;
    for (ui::Sprite* s : root->GetComponentsInChildren<ui::Sprite>(true)) {
        if (s->SpriteName().empty()) continue;  // a plain rectangle (dims, covers)
        ++drawn;
        if (!catalog.SpriteFile(s->Atlas(), s->SpriteName()))
            missing.push_back(s->node()->Name() + ": " + s->Atlas() + "/" + s->SpriteName());
    }
    EXPECT_GT(drawn, 10u);  // frames and buttons of the stand-in popups
    EXPECT_TRUE(missing.empty()) << "sprites without art:\n" << List(missing);
}

}  // namespace
}  // namespace screens_test
