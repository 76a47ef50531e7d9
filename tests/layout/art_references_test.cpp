// The art names a layout file references, for the check that each resolves to a shipped file.
#include "layout_fixture.h"

namespace layouttest {
namespace {

using platform::layout::ArtKind;
using platform::layout::ArtReference;
using platform::layout::ComponentRegistry;
using platform::layout::InstanceContext;
using platform::layout::PropertyReader;

class Chime : public platform::Component {};

TEST_F(LayoutTest, EveryArtNameIsListedOnceWithItsKind) {
    struct Unregister {
        ~Unregister() { ComponentRegistry::Unregister("TestChime"); }
    } unregister;
    ComponentRegistry::Register<Chime>("TestChime", [](PropertyReader& r) {
        r.Sound("sound");
        return ComponentRegistry::Apply<Chime>{};
    });
    auto layout = Parse(R"({"name": "P", "children": [
        {"name": "Back", "components": [{"type": "Sprite", "atlas": "ui", "sprite": "panel"}]},
        {"name": "Again", "components": [{"type": "Sprite", "atlas": "ui", "sprite": "panel"}]},
        {"name": "Plain", "components": [{"type": "Sprite", "atlas": "ui"}]},
        {"name": "Btn", "components": [
            {"type": "Widget"},
            {"type": "Button", "target": "Btn/Look", "pressedSprite": "button_down", "disabledSprite": "button_off"},
            {"type": "TestChime", "sound": "SE_TAP"}],
         "children": [{"name": "Look", "components": [{"type": "Sprite", "atlas": "buttons", "sprite": "button"}]}]},
        {"name": "Self", "components": [{"type": "Sprite", "sprite": "coin"}, {"type": "Button", "pressedSprite": "coin_lit"}]},
        {"name": "Portrait", "components": [{"type": "Texture", "texture": "portraits/korvo"}]},
        {"name": "Title", "components": [{"type": "Label", "text": "x", "font": "Header"}]},
        {"name": "Body", "components": [{"type": "Label", "key": "VK_A"}]},
        {"name": "Quiet", "components": [{"type": "TestChime"}]}]})");

    const std::vector<ArtReference> expected = {
        {ArtKind::Sprite, "", "coin"},
        {ArtKind::Sprite, "", "coin_lit"},
        {ArtKind::Sprite, "buttons", "button"},
        {ArtKind::Sprite, "buttons", "button_down"},
        {ArtKind::Sprite, "buttons", "button_off"},
        {ArtKind::Sprite, "ui", "panel"},
        {ArtKind::Texture, "", "portraits/korvo"},
        {ArtKind::Font, "", "Header"},
        {ArtKind::Font, "", "Normal"},  // a label without a font draws with Normal
        {ArtKind::Sound, "", "SE_TAP"},
    };
    EXPECT_EQ(layout->ArtReferences(), expected);
}

TEST_F(LayoutTest, AnIncludedLayoutListsItsOwnArt) {
    LayoutLibrary good(FixturePath("good"));
    const std::vector<ArtReference> row = {
        {ArtKind::Sprite, "ui", "bar"}, {ArtKind::Sprite, "ui", "panel"}, {ArtKind::Font, "", "Normal"}};
    EXPECT_EQ(good.Load("row")->ArtReferences(), row);
    EXPECT_TRUE(good.Load("list")->ArtReferences().empty());
}

}  // namespace
}  // namespace layouttest
