// Every character of the shipped catalogue has its art and its player-block layout: the
// portrait and the block sprite, both of their own look, the eye sprites of every eye style,
// and a layout that builds the player block with the character's body and open eyes.
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "catalogue_fixture.h"
#include "platform/engine/sprite_renderer.h"
#include "platform/layout/layout_library.h"
#include "platform/ui/ui_test_engine.h"
#include "play/block_movement.h"
#include "play/play_components.h"

namespace characters_test {
namespace {

std::string ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The SVG's declared width and height, {0, 0} when the file is missing or has none.
std::pair<int, int> SvgSize(const fs::path& file) {
    static const std::regex kSize(R"re(<svg[^>]*\bwidth="(\d+)"[^>]*\bheight="(\d+)")re");
    std::smatch m;
    const std::string text = ReadText(file);
    if (!std::regex_search(text, m, kSize)) return {0, 0};
    return {std::stoi(m[1]), std::stoi(m[2])};
}

std::string EyeName(Korvo::PlayerEyeType e, const char* state) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "Flonk_Face_Eye_%02d_%s", static_cast<int>(e), state);
    return buf;
}

TEST(CharacterArt, EveryCharacterHasItsPortraitAndBlockSpriteEachOfItsOwnLook) {
    std::set<std::string> portraits, blocks;
    for (const CharacterRow& r : Shipped().rows) {
        SCOPED_TRACE(r.sprite);
        const fs::path portrait = Assets() / "textures" / (r.sprite + ".svg");
        const fs::path block = Assets() / "sprites" / "flonk" / (r.sprite + ".svg");
        EXPECT_EQ(SvgSize(portrait), std::make_pair(128, 128));
        EXPECT_EQ(SvgSize(block), std::make_pair(128, 64));
        EXPECT_TRUE(portraits.insert(ReadText(portrait)).second) << "same portrait as another character";
        EXPECT_TRUE(blocks.insert(ReadText(block)).second) << "same block as another character";
    }
    EXPECT_EQ(SvgSize(Assets() / "textures" / (Shipped().randomSprite + ".svg")), std::make_pair(128, 128));
}

TEST(CharacterArt, EveryEyeStyleHasAnOpenAndAClosedSprite) {
    for (const auto& entry : Korvo::EnumEntries<Korvo::PlayerEyeType>()) {
        const Korvo::PlayerEyeType e = entry.value;
        const fs::path open = Assets() / "sprites" / "eyes" / (EyeName(e, "Open") + ".svg");
        const fs::path closed = Assets() / "sprites" / "eyes" / (EyeName(e, "Closed") + ".svg");
        EXPECT_EQ(SvgSize(open), std::make_pair(128, 128)) << open;
        EXPECT_EQ(SvgSize(closed), std::make_pair(128, 128)) << closed;
        EXPECT_NE(ReadText(open), ReadText(closed)) << open;
    }
}

class CharacterTemplates : public ::testing::Test {
protected:
    CharacterTemplates() {
        platform::Log::SetConsoleEnabled(false);
        PlayComponents::Register();
    }
    platform::ui::UiTestEngine engine;
};

platform::SpriteRenderer* RendererOf(platform::Node* node) {
    return node ? node->GetComponent<platform::SpriteRenderer>() : nullptr;
}

// Each layout builds the default player block's parts with the character's body, and its eyes
// over the right cell (the exit side), above the body and below the state glows.
TEST_F(CharacterTemplates, EachTemplateBuildsThePlayerBlockWithTheCharactersBodyAndEyes) {
    auto& layouts = platform::layout::LayoutLibrary::Packaged();
    for (const CharacterRow& r : Shipped().rows) {
        SCOPED_TRACE(r.sprite);
        // The path the catalogue's template lookup builds: "Flonk/Flonk_" and the number text.
        const platform::layout::LayoutInstance block = layouts.Instantiate("Flonk/Flonk_" + r.sprite.substr(6));
        platform::Node* root = block.Root();
        ASSERT_NE(root, nullptr);
        EXPECT_TRUE(root->CompareTag("Player"));
        EXPECT_NE(root->GetComponent<BlockMovement>(), nullptr);
        for (const char* state : {"State_Init", "State_Move", "State_Released"}) EXPECT_NE(block.Find(state), nullptr) << state;

        platform::SpriteRenderer* body = RendererOf(block.Find("_"));
        platform::SpriteRenderer* eyes = RendererOf(block.Find("Eyes"));
        platform::SpriteRenderer* glow = RendererOf(block.Find("State_Move/Glow"));
        ASSERT_TRUE(body && eyes && glow);
        EXPECT_EQ(body->Sprite().atlas, "flonk");
        EXPECT_EQ(body->Sprite().name, r.sprite);
        EXPECT_EQ(eyes->Sprite().atlas, "eyes");
        EXPECT_EQ(eyes->Sprite().name, EyeName(r.eyeType, "Open"));
        EXPECT_GT(eyes->SortingOrder(), body->SortingOrder());
        EXPECT_GT(glow->SortingOrder(), eyes->SortingOrder());

        // The eyes' square is the right cell: one cell wide, centred half a cell right of the body.
        const platform::WorldBounds b = body->Bounds(), e = eyes->Bounds();
        EXPECT_NEAR(e.extents.x * 2, b.extents.x, 1e-3f);
        EXPECT_NEAR(e.extents.y, b.extents.y, 1e-3f);
        EXPECT_NEAR(e.center.x, b.center.x + b.extents.x / 2, 1e-3f);
        EXPECT_NEAR(e.center.y, b.center.y, 1e-3f);
        platform::Destroy(root);
        engine.Step();
    }
}

}  // namespace
}  // namespace characters_test
