// World sprites drawn off-screen through the world camera: their place among the UI draw calls
// (above the screen's backdrop, below every popup), their drawing order, and a vertical block
// turned and mirrored from a horizontal sprite.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/engine/camera.h"
#include "platform/engine/sprite_renderer.h"
#include "screens/popup_catalog.h"
#include "screens/popup_control.h"
#include "sdl_fixture.h"

namespace sdltest {
namespace {

using Korvo::PopupType;
using platform::Camera;
using platform::SpriteDrawMode;
using platform::SpriteRenderer;

// 720 x 1280 with a world camera at the origin of size 5: 128 pixels a world unit, world
// (0, 0) at pixel (360, 640).
constexpr float kPxPerUnit = 128.0f;

Camera* AddWorldCamera(Vector3 at = {0, 0, -10}, float size = 5.0f) {
    Node* n = Node::Create("WorldCamera");
    n->SetPosition(at);
    auto* c = n->AddComponent<Camera>();
    c->SetOrthographicSize(size);
    c->SetMain(true);
    return c;
}

// A sprite of `size` world units centred on pos; sliced with no border unless the art is given a
// pixel rectangle to keep.
SpriteRenderer* AddWorldSprite(const std::string& atlas, const std::string& sprite, Vector2 size, Vector3 pos,
                               int queue = platform::kDefaultRenderQueue, int order = 0, Node* parent = nullptr) {
    Node* n = Node::Create(sprite, parent);
    n->SetPosition(pos);
    auto* r = n->AddComponent<SpriteRenderer>();
    r->SetSprite({atlas, sprite, 100.0f, {0, 0, 64, 64}, {}});
    r->SetDrawMode(SpriteDrawMode::Sliced);
    r->SetSize(size);
    r->Materials().front().renderQueue = queue;
    r->SetSortingOrder(order);
    return r;
}

Rgba WorldPixel(const sdl::Image& image, float wx, float wy) {
    return image.Pixel(static_cast<int>(360.0f + wx * kPxPerUnit), static_cast<int>(640.0f + wy * kPxPerUnit));
}

bool Same(Rgba a, Rgba b, int tolerance = 6) {
    return std::abs(int(a.r) - int(b.r)) <= tolerance && std::abs(int(a.g) - int(b.g)) <= tolerance &&
           std::abs(int(a.b) - int(b.b)) <= tolerance;
}

class WorldRenderTest : public RenderTest {
protected:
    WorldRenderTest() { AddWorldCamera(); }
};

// Which of two overlapping world sprites shows, and whether UI draw calls lie above or below.
struct OrderCase {
    const char* name;
    int redQueue, redOrder, greenQueue, greenOrder;
    bool uiBackdrop;     // a full-screen white backdrop: the first UI draw call (queue 3000)
    bool uiCover;        // a blue widget over the sprites: the second UI draw call (queue 3001)
    Rgba expected;
};

TEST_F(WorldRenderTest, WorldSpritesAreMergedWithTheUiByRenderQueueThenSortingOrder) {
    const OrderCase cases[] = {
        {"higher sorting order on top", 3000, 0, 3000, 1, false, false, kGreen},
        {"lower sorting order below", 3000, 1, 3000, 0, false, false, kRed},
        {"queue beats sorting order", 3000, 5, 3001, 0, false, false, kGreen},
        {"default queue above the backdrop", 3000, 0, 3000, -1, true, false, kRed},
        {"a queue below the backdrop is hidden", 2999, 0, 2999, 1, true, false, kWhite},
        {"the next UI draw call covers the world", 3000, 0, 3000, 1, true, true, kBlue},
        {"a queue past that draw call shows", 3000, 0, 3001, 0, true, true, kGreen},
    };
    art.Solid("blue", "#0000ff");
    for (const OrderCase& c : cases) {
        SCOPED_TRACE(c.name);
        Node* ui = Node::Create("Ui", root);
        if (c.uiBackdrop) AddSprite("white", ui, {720, 1280}, {}, -10);
        if (c.uiCover) AddSprite("blue", ui, {100, 100}, {}, 0);
        Node* world = Node::Create("World");
        AddWorldSprite("test", "red", {1, 1}, {0, 0, 0}, c.redQueue, c.redOrder, world);
        AddWorldSprite("test", "green", {1, 1}, {0, 0, 0}, c.greenQueue, c.greenOrder, world);
        const sdl::Image& image = Render();
        const Rgba got = WorldPixel(image, 0.0f, 0.0f);
        EXPECT_TRUE(Same(got, c.expected)) << int(got.r) << "," << int(got.g) << "," << int(got.b);
        ui->SetActive(false);
        world->SetActive(false);
        platform::Destroy(ui);
        platform::Destroy(world);
    }
}

TEST_F(WorldRenderTest, SpritesLandWhereTheWorldCameraLooks) {
    // Moved and zoomed: the camera at (1, 0) with half the view height 2.5 shows 256 px a unit.
    Camera* cam = Camera::Main();
    cam->node()->SetPosition({1, 0, -10});
    cam->SetOrthographicSize(2.5f);
    AddWorldSprite("test", "red", {1, 0.5f}, {1.5f, 0.25f, 0});
    const sdl::Image& image = Render();
    // Covers x 1 .. 2, y 0 .. 0.5: pixels 360 .. 616 and 640 .. 768.
    EXPECT_TRUE(Same(image.Pixel(362, 642), kRed));
    EXPECT_TRUE(Same(image.Pixel(613, 765), kRed));
    EXPECT_TRUE(Same(image.Pixel(357, 700), kBackground));
    EXPECT_TRUE(Same(image.Pixel(620, 700), kBackground));
    EXPECT_TRUE(Same(image.Pixel(500, 772), kBackground));
    EXPECT_EQ(out.Ui().LastFrame().worldSprites, 1u);
}

TEST_F(WorldRenderTest, AVerticalBlockIsTurnedDownwardsAndMirrored) {
    // A horizontal 2 x 1 sprite: red on the left, green on the right, a blue strip along its top.
    art.Svg("arrow", 128, 64,
            "<rect x=\"0\" y=\"0\" width=\"64\" height=\"64\" fill=\"#ff0000\"/>"
            "<rect x=\"64\" y=\"0\" width=\"64\" height=\"64\" fill=\"#00ff00\"/>"
            "<rect x=\"0\" y=\"0\" width=\"128\" height=\"16\" fill=\"#0000ff\"/>");
    Node* block = Node::Create("Block");
    block->SetLocalEulerAngles({0, 180, -90});
    auto* r = block->AddComponent<SpriteRenderer>();
    r->SetSprite({"test", "arrow", 64.0f, {0, 0, 128, 64}, {}});  // 2 x 1 world units
    const sdl::Image& image = Render();
    // Turned downwards: the left end (red) at the top, the right end (green) at the bottom.
    EXPECT_TRUE(Same(WorldPixel(image, 0.1f, 0.6f), kRed));
    EXPECT_TRUE(Same(WorldPixel(image, 0.1f, -0.6f), kGreen));
    // Mirrored: the sprite's top edge lies on the left (a plain turn would put it on the right).
    EXPECT_TRUE(Same(WorldPixel(image, -0.45f, 0.6f), kBlue));
    EXPECT_TRUE(Same(WorldPixel(image, -0.45f, -0.6f), kBlue));
    EXPECT_TRUE(Same(WorldPixel(image, 0.45f, 0.6f), kRed));
    // 1 wide and 2 high on screen.
    EXPECT_TRUE(Same(WorldPixel(image, 0.55f, 0.0f), kBackground));
    EXPECT_TRUE(Same(WorldPixel(image, 0.0f, 1.05f), kBackground));
    // The renderer's bounds are the turned box.
    const platform::WorldBounds b = r->Bounds();
    EXPECT_NEAR(b.extents.x, 0.5f, 1e-5f);
    EXPECT_NEAR(b.extents.y, 1.0f, 1e-5f);
}

// A sliced sprite turned by quarter turns and mirrors is drawn from a turned copy of its picture;
// it must land pixel for pixel where the general (triangle) path puts the same picture.
TEST_F(WorldRenderTest, QuarterTurnedSlicedSpritesMatchTheGeneralPath) {
    art.Svg("arrow", 128, 64,
            "<rect x=\"0\" y=\"0\" width=\"64\" height=\"64\" fill=\"#ff0000\"/>"
            "<rect x=\"64\" y=\"0\" width=\"64\" height=\"64\" fill=\"#00ff00\"/>"
            "<rect x=\"0\" y=\"0\" width=\"128\" height=\"16\" fill=\"#0000ff\"/>");
    const Vector3 turns[] = {{0, 0, 180}, {0, 180, 0}, {180, 0, 0}, {0, 180, -90}, {0, 180, 90}, {180, 0, 90}};
    for (const Vector3& turn : turns) {
        SCOPED_TRACE(std::to_string(turn.x) + "," + std::to_string(turn.y) + "," + std::to_string(turn.z));
        std::vector<Rgba> samples[2];
        for (int sliced = 0; sliced < 2; ++sliced) {
            Node* block = Node::Create("Block");
            block->SetLocalEulerAngles(turn);
            auto* r = block->AddComponent<SpriteRenderer>();
            r->SetSprite({"test", "arrow", 64.0f, {0, 0, 128, 64}, {}});  // 2 x 1 world units
            if (sliced) {
                r->SetDrawMode(SpriteDrawMode::Sliced);
                r->SetSize({2.0f, 1.0f});
            }
            const sdl::Image& image = Render();
            // A grid that keeps clear of the picture's colour edges (at multiples of 0.25 units),
            // where the two paths may round a half pixel differently.
            for (int iy = 0; iy < 22; ++iy)
                for (int ix = 0; ix < 22; ++ix)
                    samples[sliced].push_back(WorldPixel(image, -1.05f + 0.1f * ix, -1.05f + 0.1f * iy));
            platform::Destroy(block);
            engine.Step();
        }
        int differing = 0;
        for (std::size_t i = 0; i < samples[0].size(); ++i) {
            const bool same = Same(samples[0][i], samples[1][i], 40);
            differing += same ? 0 : 1;
        }
        EXPECT_EQ(differing, 0) << "of " << samples[0].size() << " samples";
        EXPECT_GT(std::count_if(samples[1].begin(), samples[1].end(), [](Rgba c) { return Same(c, kBlue); }), 5);
    }
}

// The board in the world under an opened popup (the catalogue's stand-in pause popup), with the
// shipped art.
class WorldUnderPopupTest : public ::testing::Test {
protected:
    WorldUnderPopupTest() : out(720, 1280, sdl::ArtCatalog(std::filesystem::path(KORVO_SOURCE_DIR) / "assets")) {
        platform::Log::SetConsoleEnabled(false);
        PopupBuilders::Clear();
        root = Node::Create("UI");
        root->AddComponent<ui::UiRoot>();
        out.Ui().SetClearColor({0, 0, 0, 1});
        auto* backdrop = Node::Create("Backdrop", root)->AddComponent<ui::Sprite>();
        backdrop->SetAtlas("ui");
        backdrop->SetSpriteName("background");
        backdrop->SetFullScreen(true);
        backdrop->SetDepth(-10);
        control = BuildPopupLayer(root);
        control->Init();
        AddWorldCamera();
        // The board's middle (inside the popup's frame) and a block near the top of the screen
        // (outside the frame, under the popup's dim only).
        board = Node::Create("Board");
        AddWorldSprite("blocks", "theme_001", {3, 3}, {0, 0, 0}, platform::kDefaultRenderQueue, 0, board);
        AddWorldSprite("blocks", "theme_105", {1.54f, 0.77f}, {0, 3.5f, 0}, platform::kDefaultRenderQueue, 0, board);
    }
    ~WorldUnderPopupTest() override { PopupBuilders::Clear(); }

    sdl::Image Frame(bool withBoard) {
        board->SetActive(withBoard);
        engine.Step();
        sdl::Image copy = out.Render();
        if (const char* dir = std::getenv("KORVO_RENDER_OUT"); dir && *dir)
            copy.SavePng(std::filesystem::path(dir) / (std::string("world_popup_") + (withBoard ? "board" : "none") +
                                                       (control->GetTopPopupType() == PopupType::none ? "" : "_open") +
                                                       ".png"));
        return copy;
    }

    ui::UiTestEngine engine;
    sdl::OffscreenRenderer out;
    Node* root = nullptr;
    Node* board = nullptr;
    PopupControl* control = nullptr;
};

TEST_F(WorldUnderPopupTest, ThePopupCoversTheBoardAndTheBackdropLiesBelowIt) {
    const sdl::Image backdropOnly = Frame(false);
    const sdl::Image boardOnly = Frame(true);
    ASSERT_NE(control->Open(PopupType::pause), nullptr);
    engine.Steps(30);  // the opening scale has ended
    const sdl::Image popupNoBoard = Frame(false);
    const sdl::Image popupAndBoard = Frame(true);
    EXPECT_EQ(out.Ui().LastFrame().placeholders, 0u);

    // Above the backdrop: the board shows where there is no popup.
    for (const Vector2 w : {Vector2{0.0f, 0.0f}, Vector2{0.3f, -1.0f}, Vector2{0.0f, 3.5f}})
        EXPECT_FALSE(Same(WorldPixel(boardOnly, w.x, w.y), WorldPixel(backdropOnly, w.x, w.y), 10))
            << "board hidden at " << w.x << ", " << w.y;
    // Below the popup: inside its frame the picture is the popup's, board or not.
    for (const Vector2 w : {Vector2{0.0f, 0.0f}, Vector2{0.3f, -1.0f}, Vector2{-1.2f, 1.2f}})
        EXPECT_TRUE(Same(WorldPixel(popupAndBoard, w.x, w.y), WorldPixel(popupNoBoard, w.x, w.y), 2))
            << "board above the popup at " << w.x << ", " << w.y;
    // Outside the frame the block shows through the popup's dim, darker than without it.
    const Rgba dimmed = WorldPixel(popupAndBoard, 0.0f, 3.5f), bright = WorldPixel(boardOnly, 0.0f, 3.5f);
    EXPECT_FALSE(Same(dimmed, WorldPixel(popupNoBoard, 0.0f, 3.5f), 10));
    EXPECT_LT(int(dimmed.r) + dimmed.g + dimmed.b, int(bright.r) + bright.g + bright.b - 60);
}

}  // namespace
}  // namespace sdltest
