#include "app/placeholder_scene.h"

#include <string>

#include "platform/audio/audio.h"
#include "platform/engine/application.h"
#include "platform/engine/engine.h"
#include "platform/engine/input.h"
#include "platform/services/haptics.h"
#include "platform/ui/ui.h"

namespace korvo_app {

namespace {

using platform::Node;
using platform::Vector3;
namespace ui = platform::ui;

// Escape (the back key) leaves the game from this scene.
class PlaceholderController : public platform::Component {
protected:
    void OnUpdate() override {
        if (platform::Input::BackKeyDown()) platform::Application::Quit();
    }
};

ui::Sprite* AddSprite(Node* parent, const char* name, const ui::SpriteArt& art, float w, float h, Vector3 pos,
                      int depth = 0) {
    Node* n = Node::Create(name, parent);
    n->SetLocalPosition(pos);
    auto* s = n->AddComponent<ui::Sprite>();
    s->SetArt(art);
    s->SetSize(w, h);
    s->SetDepth(depth);
    return s;
}

ui::Sprite* AddSliced(Node* parent, const char* name, const ui::SpriteArt& art, float w, float h, Vector3 pos,
                      float border, int depth = 0) {
    ui::Sprite* s = AddSprite(parent, name, art, w, h, pos, depth);
    s->SetType(ui::SpriteType::Sliced);
    s->SetBorder({border, border, border, border});
    return s;
}

ui::Label* AddLabel(Node* parent, const char* name, const std::string& text, std::string_view font, int size,
                    float w, float h, Vector3 pos, ui::Color color, int depth = 0) {
    Node* n = Node::Create(name, parent);
    n->SetLocalPosition(pos);
    auto* l = n->AddComponent<ui::Label>();
    l->SetText(text);
    l->SetFont(std::string(font));
    l->SetFontSize(size);
    l->SetSize(w, h);
    l->SetColor(color);
    l->SetDepth(depth);
    return l;
}

std::string ClickText(int clicks) {
    return clicks == 1 ? "Clicked 1 time" : "Clicked " + std::to_string(clicks) + " times";
}

// A few blocks on a 6 x 6 board of 56-unit cells: (column, row from the top, length, vertical, art).
struct DemoBlock {
    int col, row, length;
    bool vertical;
    ui::SpriteArt theme;
};

void BuildBoard(Node* parent) {
    constexpr float kCell = 56.0f;
    AddSliced(parent, "Board", ui::SpriteArt{"ui", "board"}, 6 * kCell + 24, 6 * kCell + 24, {0, 0, 0}, 28, 1);
    const DemoBlock blocks[] = {{0, 0, 3, true, ui::SpriteArt{"blocks", "theme_001"}},
                                {1, 0, 2, false, ui::SpriteArt{"blocks", "theme_002"}},
                                {3, 0, 3, false, ui::SpriteArt{"blocks", "theme_003"}},
                                {5, 1, 2, true, ui::SpriteArt{"blocks", "theme_105"}},
                                {2, 3, 3, true, ui::SpriteArt{"blocks", "theme_110"}},
                                {3, 5, 2, false, ui::SpriteArt{"blocks", "theme_114"}},
                                {0, 5, 2, false, ui::SpriteArt{"blocks", "theme_101"}},
                                {4, 3, 2, true, ui::SpriteArt{"blocks", "theme_108"}}};
    auto cellCentre = [](float col, float row) {
        return Vector3{(col - 2.5f) * kCell, (2.5f - row) * kCell, 0};
    };
    for (const DemoBlock& b : blocks) {
        const float cols = b.vertical ? 1.0f : static_cast<float>(b.length);
        const float rows = b.vertical ? static_cast<float>(b.length) : 1.0f;
        const Vector3 c = cellCentre(static_cast<float>(b.col) + (cols - 1) * 0.5f, static_cast<float>(b.row) + (rows - 1) * 0.5f);
        AddSliced(parent, b.theme.sprite.c_str(), b.theme, cols * kCell - 4, rows * kCell - 4, c, 20, 2);
    }
    AddSprite(parent, "Player", ui::SpriteArt{"blocks", "player"}, 2 * kCell - 4, kCell - 4, cellCentre(1.5f, 2), 2);
    // The exit on the right of row 2.
    AddSprite(parent, "Exit", ui::SpriteArt{"ui", "icon_play"}, 28, 28, {3 * kCell + 26, (2.5f - 2) * kCell, 0}, 2)
        ->SetColor({1.0f, 0.85f, 0.3f, 1.0f});
}

void Build() {
    Node* root = Node::Create("UI");
    root->AddComponent<ui::UiRoot>();
    root->AddComponent<PlaceholderController>();

    auto* bg = AddSprite(root, "Background", ui::SpriteArt{"ui", "background"}, 720, 1280, {0, 0, 0}, -10);
    bg->SetFullScreen(true);

    const ui::Color white{1, 1, 1, 1};
    AddLabel(root, "Title", "Korvo Slide", ui::Fonts::kHeader, 80, 680, 110, {0, 500, 0}, white);
    AddLabel(root, "Subtitle", "Slide the blocks, free the red one", ui::Fonts::kNormal, 30, 680, 50, {0, 425, 0},
             {0.78f, 0.83f, 0.92f, 1.0f});

    Node* board = Node::Create("BoardArea", root);
    board->SetLocalPosition({0, 110, 0});
    BuildBoard(board);

    // The button counts its clicks.
    auto* btnSprite = AddSliced(root, "CountButton", ui::SpriteArt{"ui", "button"}, 400, 112, {0, -230, 0}, 28, 3);
    btnSprite->SetColor({0.30f, 0.72f, 0.49f, 1.0f});
    auto* btnLabel = AddLabel(btnSprite->node(), "Text", ClickText(0), ui::Fonts::kHeader, 40, 360, 70, {0, 4, 0},
                              white, 4);
    auto* button = btnSprite->node()->AddComponent<ui::Button>();
    auto clicks = std::make_shared<int>(0);
    button->SetOnClick([clicks, label = platform::Handle<ui::Label>(btnLabel)] {
        ++*clicks;
        if (ui::Label* l = label.Get()) l->SetText(ClickText(*clicks));
        platform::Audio::PlaySound("SFX_Move");
        platform::Haptics::Selection();
    });

    // A panel above the rest.
    Node* card = Node::Create("InfoPanel", root);
    card->SetLocalPosition({0, -450, 0});
    card->AddComponent<ui::Panel>()->SetDepth(5);
    AddSliced(card, "Card", ui::SpriteArt{"ui", "panel"}, 620, 190, {0, 0, 0}, 32, 0);
    AddSprite(card, "Coin", ui::SpriteArt{"items", "coin"}, 64, 64, {-220, 30, 0}, 1);
    AddLabel(card, "Coins", "120", ui::Fonts::kHeader, 40, 140, 60, {-100, 30, 0}, {0.25f, 0.28f, 0.36f, 1.0f}, 1)
        ->SetAlignment(ui::TextAlignment::Left);
    for (int i = 0; i < 3; ++i)
        AddSprite(card, "Star", i < 2 ? ui::SpriteArt{"items", "star"} : ui::SpriteArt{"items", "star_empty"}, 60, 60,
                  {110.0f + 70.0f * i, 30, 0}, 1);
    AddLabel(card, "Hint", "Press Escape to quit", ui::Fonts::kNormal, 30, 560, 50, {0, -45, 0},
             {0.35f, 0.38f, 0.46f, 1.0f}, 1);

    platform::Audio::PlayMusic("bgm_level");
}

}  // namespace

void RegisterPlaceholderScene() { platform::SceneManager::Register(kPlaceholderScene, Build); }

}  // namespace korvo_app
