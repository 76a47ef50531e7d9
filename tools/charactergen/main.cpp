// charactergen: draws the character catalogue's art and writes its player-block layouts, from
// the "characters" section of the assets' tuning.json.
//
//   charactergen [--assets DIR]      (default: the packaged assets folder)
//
// Writes, for every character "Flonk_NNN" of the list:
//   textures/Flonk_NNN.svg            the 128 x 128 portrait, without eyes
//   sprites/flonk/Flonk_NNN.svg       the 128 x 64 player block, without eyes
//   layouts/Flonk/Flonk_NNN.json      the player-block layout (from layouts/blocks/player_default.json)
// and once: textures/<randomSprite>.svg (the random choice) and the eye sprites
// sprites/eyes/Flonk_Face_Eye_KK_Open.svg and _Closed.svg for KK = 00 .. 13.
// The output is the same for the same catalogue; the generated files are checked in.
//
// Exit status: 0 done, 1 the catalogue breaks a rule the files need, 2 any other failure.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <string_view>

#include "foundation/mini_json.h"
#include "platform/engine/file_system.h"
#include "platform/engine/log.h"
#include "play/tuning.h"
#include "tools/charactergen/character_art.h"
#include "tools/charactergen/eye_art.h"
#include "tools/charactergen/player_template.h"

namespace {

namespace fs = std::filesystem;
using Korvo::MiniJSON::Value;

struct Entry {
    std::string sprite;
    int number = 0;
    int eyeType = 0;
};

// "Flonk_012" -> 12; 0 when the name is not of that form.
int SpriteNumber(const std::string& sprite) {
    constexpr std::string_view prefix = "Flonk_";
    if (sprite.size() <= prefix.size() || sprite.compare(0, prefix.size(), prefix) != 0) return 0;
    int n = 0;
    for (std::size_t i = prefix.size(); i < sprite.size(); ++i) {
        if (sprite[i] < '0' || sprite[i] > '9' || n > 100000) return 0;
        n = n * 10 + (sprite[i] - '0');
    }
    return n;
}

void Write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out) throw std::runtime_error("cannot write " + file.string());
}

std::string ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + file.string());
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

int main(int argc, char** argv) {
    platform::Log::SetConsoleEnabled(false);
    fs::path assets;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--assets" && i + 1 < argc) {
            assets = argv[++i];
        } else {
            std::cerr << "usage: charactergen [--assets DIR]\n";
            return 2;
        }
    }
    if (assets.empty()) assets = platform::FileSystem::AssetsPath();
    try {
        const Tuning tuning = Tuning::LoadFile(assets / Tuning::FILE_NAME);
        const TuningReader read(Tuning::FILE_NAME);
        const Value* section = tuning.Section("characters");
        if (!section) read.Fail("characters", "missing");
        const auto& chars = read.Object(*section, "characters");
        const std::string& randomSprite = read.Text(read.Member(chars, "randomSprite", "characters"), "characters.randomSprite");
        const auto& list = read.List(read.Member(chars, "list", "characters"), "characters.list");
        std::vector<Entry> entries;
        std::set<int> numbers;
        for (std::size_t i = 0; i < list.size(); ++i) {
            const std::string where = "characters.list[" + std::to_string(i) + "]";
            const auto& row = read.Object(list[i], where);
            Entry e;
            e.sprite = read.Text(read.Member(row, "sprite", where), where + ".sprite");
            e.number = SpriteNumber(e.sprite);
            if (e.number < 1) read.Fail(where + ".sprite", "must be Flonk_ and a number from 1");
            if (!numbers.insert(e.number).second) read.Fail(where + ".sprite", "number used twice");
            e.eyeType = static_cast<int>(read.Enum<Korvo::PlayerEyeType>(read.Member(row, "eyeType", where), where + ".eyeType"));
            entries.push_back(e);
        }
        if (!numbers.empty() && *numbers.rbegin() != static_cast<int>(numbers.size()))
            read.Fail("characters.list", "sprite numbers must run from 1 without gaps");

        const Value defaultPlayer =
            Korvo::MiniJSON::Json::Deserialize(ReadText(assets / "layouts" / "blocks" / "player_default.json"));
        if (!defaultPlayer.IsDict()) throw std::runtime_error("layouts/blocks/player_default.json is not a layout");
        for (const Entry& e : entries) {
            const charactergen::Look look = charactergen::LookOf(e.number);
            Write(assets / "textures" / (e.sprite + ".svg"), charactergen::PortraitSvg(look));
            Write(assets / "sprites" / "flonk" / (e.sprite + ".svg"), charactergen::BlockSvg(look));
            const Value layout = charactergen::PlayerTemplate(defaultPlayer, e.sprite, e.sprite,
                                                              charactergen::EyeSpriteName(e.eyeType, true));
            Write(assets / "layouts" / "Flonk" / (e.sprite + ".json"), charactergen::PrettyJson(layout));
        }
        Write(assets / "textures" / (randomSprite + ".svg"), charactergen::RandomPortraitSvg());
        for (int style = 0; style < charactergen::kEyeStyleCount; ++style)
            for (bool open : {true, false})
                Write(assets / "sprites" / "eyes" / (charactergen::EyeSpriteName(style, open) + ".svg"),
                      charactergen::EyeSvg(style, open));
        std::cout << "charactergen: " << entries.size() << " characters, " << charactergen::kEyeStyleCount
                  << " eye styles written to " << assets.string() << "\n";
        return 0;
    } catch (const TuningException& e) {
        std::cerr << "charactergen: " << e.what() << "\n";
        return 1;
    } catch (const std::exception& e) {
        std::cerr << "charactergen: " << e.what() << "\n";
        return 2;
    }
}
