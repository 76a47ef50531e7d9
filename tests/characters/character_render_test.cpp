// The characters drawn with the shipped art by the game's own renderer: the eye sprites laid
// over a portrait (same rectangle) land on its face, and a character's player block on the board
// shows its eyes on the right cell. Both pictures are also written under build/characters/ (a
// contact sheet of every character, and a board) for looking at.
#include <cstdlib>

#include "catalogue_fixture.h"
#include "platform/engine/camera.h"
#include "platform/engine/node.h"
#include "platform/engine/sprite_renderer.h"
#include "platform/layout/layout_library.h"
#include "platform/sdl/offscreen_renderer.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_test_engine.h"
#include "play/play_components.h"

namespace characters_test {
namespace {

namespace ui = platform::ui;
namespace sdl = platform::sdl;
using platform::Node;
using platform::Vector2;
using platform::Vector3;

// Set before SDL starts: no display or sound card needed.
const bool kDummyDrivers = [] {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    return true;
}();

constexpr sdl::Rgba kBackdrop{24, 28, 44, 255};

bool Same(sdl::Rgba a, sdl::Rgba b, int tolerance = 10) {
    return std::abs(int(a.r) - int(b.r)) <= tolerance && std::abs(int(a.g) - int(b.g)) <= tolerance &&
           std::abs(int(a.b) - int(b.b)) <= tolerance;
}

fs::path OutDir() {
    const fs::path dir = fs::path(KORVO_SOURCE_DIR) / "build" / "characters";
    fs::create_directories(dir);
    return dir;
}

class CharacterRender : public ::testing::Test {
protected:
    CharacterRender() : out(720, 1280, sdl::ArtCatalog(Assets())) {
        (void)kDummyDrivers;
        platform::Log::SetConsoleEnabled(false);
        PlayComponents::Register();
        root = Node::Create("UI");
        root->AddComponent<ui::UiRoot>();
        out.Ui().SetClearColor({kBackdrop.r / 255.0f, kBackdrop.g / 255.0f, kBackdrop.b / 255.0f, 1.0f});
    }

    // A picture widget and its eye sprite over the same rectangle, centred on (x, y).
    Node* AddPortrait(const std::string& texture, const std::string& eyes, float x, float y, float size) {
        Node* n = Node::Create(texture, root);
        n->SetLocalPosition({x, y, 0});
        auto* t = n->AddComponent<ui::Texture>();
        t->SetTextureName(texture);
        t->SetSize(size, size);
        t->SetDepth(1);
        Node* e = Node::Create("Eyes", n);
        auto* s = e->AddComponent<ui::Sprite>();
        s->SetAtlas("eyes");
        s->SetSpriteName(eyes);
        s->SetSize(size, size);
        s->SetDepth(2);
        eyeNodes.push_back(e);
        return n;
    }

    // A block sprite (2 x 1 cells) with the eye sprite over its right cell.
    void AddBlock(const std::string& sprite, const std::string& eyes, float x, float y, float cell) {
        Node* n = Node::Create(sprite, root);
        n->SetLocalPosition({x, y, 0});
        auto* b = n->AddComponent<ui::Sprite>();
        b->SetAtlas("flonk");
        b->SetSpriteName(sprite);
        b->SetSize(2 * cell, cell);
        b->SetDepth(1);
        Node* e = Node::Create("Eyes", n);
        e->SetLocalPosition({cell / 2, 0, 0});
        auto* s = e->AddComponent<ui::Sprite>();
        s->SetAtlas("eyes");
        s->SetSpriteName(eyes);
        s->SetSize(cell, cell);
        s->SetDepth(2);
        eyeNodes.push_back(e);
    }

    void ShowEyes(bool show) {
        for (Node* e : eyeNodes) e->SetActive(show);
    }

    sdl::Image Frame() {
        engine.Step();
        return out.Render();
    }

    static sdl::Rgba PixelOf(const sdl::Image& image, float uiX, float uiY) {
        return image.Pixel(static_cast<int>(uiX + 360.0f), static_cast<int>(uiY + 640.0f));
    }

    ui::UiTestEngine engine;
    sdl::OffscreenRenderer out;
    Node* root = nullptr;
    std::vector<Node*> eyeNodes;
};

std::string OpenEyes(const CharacterRow& r) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "Flonk_Face_Eye_%02d_Open", static_cast<int>(r.eyeType));
    return buf;
}

// The contact sheet: the random choice and every portrait with its eyes (10 a row, 64 px), then
// every block with its eyes, then the closed eyes of every style on the first character.
TEST_F(CharacterRender, EyesLaidOverEveryPortraitLandOnItsFace) {
    const auto& rows = Shipped().rows;
    constexpr float kCell = 72, kSize = 64;
    struct Spot {
        float x, y;
    };
    std::vector<Spot> leftEyes;
    for (std::size_t i = 0; i <= rows.size(); ++i) {
        const float x = -360 + kCell / 2 + kCell * static_cast<float>(i % 10);
        const float y = 640 - kCell / 2 - kCell * static_cast<float>(i / 10);
        if (i == 0) {
            AddPortrait(Shipped().randomSprite, "Flonk_Face_Eye_00_Open", x, y, kSize);
        } else {
            AddPortrait(rows[i - 1].sprite, OpenEyes(rows[i - 1]), x, y, kSize);
            // The left eye's middle, (46, 60) of the 128 canvas, y down.
            leftEyes.push_back({x - kSize / 2 + 46 * kSize / 128, y + kSize / 2 - 60 * kSize / 128});
        }
    }
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const float x = -360 + kCell / 2 + kCell * static_cast<float>(i % 10);
        const float y = -90 - 22 - 40 * static_cast<float>(i / 10);
        AddBlock(rows[i].sprite, OpenEyes(rows[i]), x, y, 32);
    }
    for (int style = 0; style < 14; ++style) {
        char eyes[40];
        std::snprintf(eyes, sizeof eyes, "Flonk_Face_Eye_%02d_Closed", style);
        AddPortrait(rows[0].sprite, eyes, -360 + 26 + 51 * static_cast<float>(style), -560, 48);
    }

    ShowEyes(false);
    const sdl::Image bodies = Frame();
    ShowEyes(true);
    const sdl::Image sheet = Frame();
    sheet.SavePng(OutDir() / "contact_sheet.png");
    EXPECT_EQ(out.Ui().LastFrame().placeholders, 0u) << "missing art";

    for (std::size_t i = 0; i < leftEyes.size(); ++i) {
        SCOPED_TRACE(rows[i].sprite);
        const Spot s = leftEyes[i];
        // The face lies under the eye, and the eye is drawn on it; the portrait's corner is clear.
        EXPECT_FALSE(Same(PixelOf(bodies, s.x, s.y), kBackdrop)) << "no face under the eye";
        EXPECT_FALSE(Same(PixelOf(sheet, s.x, s.y), PixelOf(bodies, s.x, s.y), 30)) << "no eye on the face";
        EXPECT_TRUE(Same(PixelOf(sheet, s.x - 22, s.y - 30), kBackdrop)) << "the body fills the corner";
    }
}

// Player blocks built from the characters' layouts on a board, through the world camera.
TEST_F(CharacterRender, APlayerBlockFromItsLayoutShowsItsEyesOnTheRightCell) {
    Node* cam = Node::Create("WorldCamera");
    cam->SetPosition({0, 0, -10});
    auto* camera = cam->AddComponent<platform::Camera>();
    camera->SetOrthographicSize(5.0f);  // 128 px a world unit, (0, 0) at the screen's middle
    camera->SetMain(true);
    constexpr float kPx = 128.0f, kUnit = 0.77f;
    auto world = [&](const sdl::Image& image, float wx, float wy) {
        return image.Pixel(static_cast<int>(360 + wx * kPx), static_cast<int>(640 + wy * kPx));
    };

    // The board's frame behind the blocks.
    Node* board = Node::Create("Board");
    board->SetPosition({0, 0, 1});
    auto* frame = board->AddComponent<platform::SpriteRenderer>();
    frame->SetSprite({"blocks", "theme_001", 100.0f, {0, 0, 64, 64}, {}});
    frame->SetDrawMode(platform::SpriteDrawMode::Sliced);
    frame->SetSize({6 * kUnit, 6 * kUnit});
    frame->SetColor({0.25f, 0.3f, 0.45f, 1});
    frame->SetSortingOrder(-5);

    auto& layouts = platform::layout::LayoutLibrary::Packaged();
    const auto& rows = Shipped().rows;
    const std::size_t picks[] = {0, 1, 12, 40, 63, rows.size() - 1};
    std::vector<platform::layout::LayoutInstance> blocks;
    for (std::size_t k = 0; k < std::size(picks); ++k) {
        blocks.push_back(layouts.Instantiate("Flonk/" + rows[picks[k]].sprite));
        // Top-left corner of cell (column 0 or 3, row k) of a board centred on the origin.
        const float left = -3 * kUnit + (k % 2 ? 3 * kUnit : 0);
        const float top = 3 * kUnit - static_cast<float>(k / 2) * 2 * kUnit;
        blocks.back().Root()->SetPosition({left, top, 0});
    }
    auto setEyes = [&](bool on) {
        for (auto& b : blocks) b.Find("Eyes")->SetActive(on);
    };
    setEyes(false);
    engine.Step();
    const sdl::Image bodies = out.Render();
    setEyes(true);
    engine.Step();
    const sdl::Image shown = out.Render();
    shown.SavePng(OutDir() / "board.png");
    EXPECT_EQ(out.Ui().LastFrame().placeholders, 0u) << "missing art";

    for (std::size_t k = 0; k < blocks.size(); ++k) {
        SCOPED_TRACE(rows[picks[k]].sprite);
        const Vector3 at = blocks[k].Root()->Position();
        // The right eye of the right cell, (82, 60) of the eye canvas, y down; the middle of the
        // left cell has no eyes.
        const float ex = at.x + kUnit + 82.0f / 128 * kUnit, ey = at.y - 60.0f / 128 * kUnit;
        const float lx = at.x + kUnit / 2, ly = at.y - kUnit * 0.7f;
        EXPECT_FALSE(Same(world(shown, ex, ey), world(bodies, ex, ey), 30)) << "no eye on the right cell";
        EXPECT_FALSE(Same(world(bodies, ex, ey), world(bodies, ex + kUnit, ey))) << "no body under the eye";
        EXPECT_TRUE(Same(world(shown, lx, ly), world(bodies, lx, ly), 2)) << "eyes on the left cell";
    }
}

}  // namespace
}  // namespace characters_test
