#pragma once
// Shared helpers of the SDL back-end tests: SDL runs on its dummy video and audio drivers (no
// display, no sound card), a fresh engine and widget layer per test, a temporary asset folder
// with art of known colours, and builders for small widget trees.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

#include "platform/engine/log.h"
#include "platform/engine/node.h"
#include "platform/sdl/offscreen_renderer.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_test_engine.h"

namespace sdltest {

// Set before any test touches SDL.
inline const bool kDummyDrivers = [] {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    return true;
}();

using platform::Node;
using platform::Vector2;
using platform::Vector3;
using platform::sdl::Rgba;
namespace ui = platform::ui;
namespace sdl = platform::sdl;

inline constexpr Rgba kBackground{10, 20, 40, 255};
inline constexpr Rgba kRed{255, 0, 0, 255};
inline constexpr Rgba kGreen{0, 255, 0, 255};
inline constexpr Rgba kBlue{0, 0, 255, 255};
inline constexpr Rgba kWhite{255, 255, 255, 255};

// A temporary asset folder: sprites/test/<name>.svg of plain colours and a framed one.
class TestArt {
public:
    TestArt() {
        root_ = std::filesystem::temp_directory_path() /
                ("korvo-sdl-art-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++));
        std::filesystem::create_directories(root_ / "sprites" / "test");
        std::filesystem::create_directories(root_ / "textures");
        Solid("red", "#ff0000");
        Solid("green", "#00ff00");
        Solid("white", "#ffffff");
        // 64 x 64: a blue edge 16 units wide around a green middle.
        Svg("frame", 64, 64,
            "<rect x=\"0\" y=\"0\" width=\"64\" height=\"64\" fill=\"#0000ff\"/>"
            "<rect x=\"16\" y=\"16\" width=\"32\" height=\"32\" fill=\"#00ff00\"/>");
    }
    ~TestArt() {
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    void Solid(const std::string& name, const std::string& colour) {
        Svg(name, 64, 64, "<rect x=\"0\" y=\"0\" width=\"64\" height=\"64\" fill=\"" + colour + "\"/>");
    }
    void Svg(const std::string& name, int w, int h, const std::string& body) {
        std::ofstream f(root_ / "sprites" / "test" / (name + ".svg"));
        f << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << w << "\" height=\"" << h << "\" viewBox=\"0 0 "
          << w << " " << h << "\">" << body << "</svg>\n";
    }
    const std::filesystem::path& Root() const { return root_; }

private:
    static inline int counter_ = 0;
    std::filesystem::path root_;
};

// A 720 x 1280 screen (one UI unit a pixel; UI (0, 0) is pixel (360, 640)) drawn off-screen
// with the test art.
class RenderTest : public ::testing::Test {
protected:
    RenderTest() : out(720, 1280, sdl::ArtCatalog(art.Root())) {
        root = Node::Create("UI");
        root->AddComponent<ui::UiRoot>();
        out.Ui().SetClearColor({kBackground.r / 255.0f, kBackground.g / 255.0f, kBackground.b / 255.0f, 1.0f});
    }

    ui::Panel* AddPanel(const std::string& name, int depth, Node* parent = nullptr, Vector3 pos = {}) {
        Node* n = Node::Create(name, parent ? parent : root);
        n->SetLocalPosition(pos);
        auto* p = n->AddComponent<ui::Panel>();
        p->SetDepth(depth);
        return p;
    }

    ui::Sprite* AddSprite(const std::string& sprite, Node* parent, Vector2 size, Vector3 pos = {}, int depth = 0,
                          const std::string& atlas = "test") {
        Node* n = Node::Create(sprite.empty() ? "Plain" : sprite, parent ? parent : root);
        n->SetLocalPosition(pos);
        auto* s = n->AddComponent<ui::Sprite>();
        s->SetAtlas(atlas);
        s->SetSpriteName(sprite);
        s->SetSize(size.x, size.y);
        s->SetDepth(depth);
        return s;
    }

    ui::Label* AddLabel(const std::string& text, Node* parent, Vector2 size, Vector3 pos = {}, int depth = 0,
                        int fontSize = 40) {
        Node* n = Node::Create("Label", parent ? parent : root);
        n->SetLocalPosition(pos);
        auto* l = n->AddComponent<ui::Label>();
        l->SetText(text);
        l->SetSize(size.x, size.y);
        l->SetFontSize(fontSize);
        l->SetDepth(depth);
        return l;
    }

    const sdl::Image& Render() {
        engine.Step();
        return out.Render();
    }

    // Pixel of a UI point (UI units are pixels here).
    static Vector2 Px(float uiX, float uiY) { return {uiX + 360.0f, uiY + 640.0f}; }
    Rgba At(float uiX, float uiY) const {
        const Vector2 p = Px(uiX, uiY);
        return out.LastImage().Pixel(static_cast<int>(p.x), static_cast<int>(p.y));
    }
    // Pixels of a UI rectangle (centre, size) that differ from a colour.
    int Different(float cx, float cy, float w, float h, Rgba colour, int tolerance = 8) const {
        const Vector2 p = Px(cx - w / 2, cy - h / 2);
        return out.LastImage().CountDifferent(static_cast<int>(p.x), static_cast<int>(p.y), static_cast<int>(w),
                                              static_cast<int>(h), colour, tolerance);
    }

    ui::UiTestEngine engine;
    TestArt art;
    sdl::OffscreenRenderer out;
    Node* root = nullptr;
};

}  // namespace sdltest
