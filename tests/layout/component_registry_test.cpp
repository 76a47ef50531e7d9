// Upper layers register their own component types; layouts then carry them.
#include <stdexcept>

#include "layout_fixture.h"

namespace layouttest {
namespace {

using platform::layout::ComponentRegistry;
using platform::layout::InstanceContext;
using platform::layout::PropertyReader;

// Stands for a game component such as a block's movement.
class Mover : public platform::Component {
public:
    float speed = 0;
    platform::Handle<Node> shadow;
    std::string sound;
};

class Marker : public platform::Component {};

class ComponentRegistryTest : public LayoutTest {
protected:
    ComponentRegistryTest() {
        ComponentRegistry::Register<Mover>("TestMover", [](PropertyReader& r) {
            const float speed = r.Float("speed", 8.0f, 0.0f);
            const platform::layout::NodeRef shadow = r.Node("shadow");
            const std::string sound = r.Sound("sound");
            return [=](Mover& m, const InstanceContext& ctx) {
                m.speed = speed;
                m.shadow = ctx.NodeOf(shadow);
                m.sound = sound;
            };
        });
    }
    ~ComponentRegistryTest() override {
        ComponentRegistry::Unregister("TestMover");
        ComponentRegistry::Unregister("TestMarker");
        ComponentRegistry::Unregister("TestFailing");
    }

    static constexpr const char* kBlock = R"({"name": "Block", "components": [
        {"type": "Sprite", "atlas": "blocks", "sprite": "theme_001"},
        {"type": "TestMover", "speed": 12.5, "shadow": "Shadow", "sound": "SE_MOVE"}],
        "children": [{"name": "Shadow"}]})";
};

TEST_F(ComponentRegistryTest, AGameComponentIsBuiltWithItsPropertiesInEveryInstance) {
    auto block = Parse(kBlock, "block.json");
    LayoutInstance a = block->Instantiate();
    LayoutInstance b = block->Instantiate();
    for (const LayoutInstance* i : {&a, &b}) {
        auto* m = i->Get<Mover>("");
        EXPECT_FLOAT_EQ(m->speed, 12.5f);
        EXPECT_EQ(m->shadow.Get(), i->Get<Node>("Shadow"));
        EXPECT_EQ(m->sound, "SE_MOVE");
    }
    EXPECT_NE(a.Get<Mover>("")->shadow.Get(), b.Get<Mover>("")->shadow.Get());
}

TEST_F(ComponentRegistryTest, ItsPropertiesAreCheckedLikeThePlatformsOwn) {
    struct Case {
        const char* component;
        const char* message;
    };
    const Case cases[] = {
        {R"({"type": "TestMover", "speed": -1})",
         "block.json: /components/0/speed: -1 is out of range (must be at least 0)"},
        {R"({"type": "TestMover", "shadow": "Nowhere"})",
         "block.json: /components/0/shadow: no node 'Nowhere' in this layout"},
        {R"({"type": "TestMover", "sped": 3})", "block.json: /components/0/sped: unknown property"},
        {R"({"type": "TestMover", "sound": 5})", "block.json: /components/0/sound: expected text"},
    };
    for (const Case& c : cases) {
        const std::string text = std::string(R"({"name": "Block", "components": [)") + c.component + "]}";
        try {
            Parse(text, "block.json");
            ADD_FAILURE() << "expected: " << c.message;
        } catch (const LayoutError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

TEST_F(ComponentRegistryTest, NamesAreUniqueAndUnregisteringForgetsThem) {
    EXPECT_TRUE(ComponentRegistry::Has("TestMover"));
    EXPECT_THROW(ComponentRegistry::Register<Mover>("TestMover", nullptr), platform::ArgumentException);
    // A game type may not take the name of a platform one either.
    EXPECT_THROW(ComponentRegistry::Register<Marker>("Button", nullptr), platform::ArgumentException);

    auto block = Parse(kBlock);  // read while the type is known
    EXPECT_TRUE(ComponentRegistry::Unregister("TestMover"));
    EXPECT_FALSE(ComponentRegistry::Has("TestMover"));
    EXPECT_FALSE(ComponentRegistry::Unregister("TestMover"));
    EXPECT_EQ(ParseError(kBlock), "case.json: /components/1/type: unknown component type 'TestMover'");
    // What was read before keeps its type.
    EXPECT_NE(block->Instantiate().Get<Mover>(""), nullptr);
}

TEST_F(ComponentRegistryTest, TheFactoryMakesTheComponentAndATypeWithoutReaderTakesNoProperties) {
    int made = 0;
    ComponentRegistry::Register<Marker>(
        "TestMarker",
        [&made](Node& n) {
            ++made;
            return n.AddComponent<Marker>();
        },
        nullptr);
    auto layout = Parse(R"({"name": "M", "components": [{"type": "TestMarker"}, {"type": "TestMarker", "enabled": false}]})");
    EXPECT_EQ(made, 0);  // reading makes nothing
    LayoutInstance m = layout->Instantiate();
    EXPECT_EQ(made, 2);
    ASSERT_EQ(m.Root()->GetComponents<Marker>().size(), 2u);
    EXPECT_FALSE(m.Root()->GetComponents<Marker>()[1]->Enabled());
    EXPECT_EQ(ParseError(R"({"name": "M", "components": [{"type": "TestMarker", "size": 1}]})"),
              "case.json: /components/0/size: unknown property");
}

TEST_F(ComponentRegistryTest, AFailingComponentNamesItsPlaceAndLeavesNothingBehind) {
    ComponentRegistry::Register<Marker>("TestFailing", [](PropertyReader&) {
        return [](Marker&, const InstanceContext&) { throw std::runtime_error("no stage table"); };
    });
    auto layout = Parse(R"({"name": "F", "children": [{"name": "A", "components": [{"type": "Panel"}]},
                            {"name": "B", "components": [{"type": "TestFailing"}]}]})",
                        "failing.json");
    const std::size_t before = uiRoot->ChildCount();
    try {
        layout->Instantiate(uiRoot);
        FAIL() << "expected a LayoutError";
    } catch (const LayoutError& e) {
        EXPECT_EQ(std::string(e.what()), "failing.json: /children/1/components/0: no stage table");
    }
    engine.Step();
    EXPECT_EQ(uiRoot->ChildCount(), before);
    EXPECT_EQ(platform::FindComponent<ui::Panel>(true), nullptr);
}

TEST_F(ComponentRegistryTest, ThePlatformTypesAreThere) {
    const std::vector<std::string> names = ComponentRegistry::Names();
    for (const char* t : {"UiRoot", "Panel", "Widget", "Label", "Sprite", "Texture", "InputBlocker", "Button",
                          "Toggle", "ProgressBar", "ScrollBar", "ScrollView", "DragScrollView", "RowRecycler",
                          "TweenPosition", "TweenScale", "TweenAlpha", "TweenColor", "BoxCollider2D", "Camera"})
        EXPECT_NE(std::find(names.begin(), names.end(), t), names.end()) << t;
}

}  // namespace
}  // namespace layouttest
