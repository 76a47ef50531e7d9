// Instantiating layouts: the tree and the properties it gets, binding by path, repeated
// instances, sub-layouts and the order in which properties go on.
#include "layout_fixture.h"

namespace layouttest {
namespace {

// Builds node trees from fixture files and inline JSON, then reads them back by path and compares
// them with what the layout says. A Layout comes from the library or from Parse; Instantiate hangs
// a new tree under the given parent and returns a LayoutInstance, whose Get and Find start at that
// tree's root. The later tests are about timing: properties must be on a component before it first
// runs, and a child's colour before a button tints it. A small probe component, registered only
// while its tests run, makes that order visible.
class LayoutInstanceTest : public LayoutTest {
protected:
    // A member of the fixture, so each test starts with a library that has loaded nothing yet.
    LayoutLibrary good{FixturePath("good")};
};

TEST_F(LayoutInstanceTest, BuildsTheTreeWithTheFilesProperties) {
    // Supplies the text for the title's key: further down the label still reports the key
    // VK_TEST_TITLE while it shows Paused.
    ui::Localization::LoadLanguage("en", "VK_TEST_TITLE = Paused");
    LayoutInstance popup = good.Instantiate("popup_sample", uiRoot);
    Node* root = popup.Root();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->Name(), "PopupSample");
    EXPECT_EQ(root->Parent(), uiRoot);
    EXPECT_EQ(root->Tag(), "Popup");
    EXPECT_EQ(root->ChildCount(), 2u);

    // The empty path stands for the root of the instance.
    auto* panel = popup.Get<ui::Panel>("");
    EXPECT_EQ(panel->Depth(), 10);
    EXPECT_FLOAT_EQ(panel->Alpha(), 0.5f);

    auto* dim = popup.Get<ui::Sprite>("Dim");
    EXPECT_TRUE(dim->FullScreen());
    EXPECT_TRUE(dim->RaycastTarget());
    EXPECT_EQ(dim->GetColor(), ui::Color(0, 0, 0, 0.6f));

    Node* frame = popup.Get<Node>("Frame");
    EXPECT_EQ(frame->LocalPosition(), Vector3(0, 40, 0));
    // The angles come back as the file gave them: -90 is not turned into 270.
    EXPECT_EQ(frame->LocalEulerAngles(), Vector3(0, 180, -90));
    // No frame has been stepped yet, so the scale tween on this node has not moved it from its
    // starting scale.
    EXPECT_EQ(frame->LocalScale(), Vector3(0.8f, 0.8f, 1));
    // (0, 180, -90) turns +x downwards.
    EXPECT_TRUE(Vector3::Approximately(frame->TransformDirection({1, 0, 0}), {0, -1, 0}));
    auto* panelSprite = popup.Get<ui::Sprite>("Frame");
    EXPECT_EQ(panelSprite->Atlas(), "ui");
    EXPECT_EQ(panelSprite->SpriteName(), "panel");
    EXPECT_EQ(panelSprite->Type(), ui::SpriteType::Sliced);
    EXPECT_EQ(panelSprite->GetBorder(), (ui::Border{32, 32, 32, 32}));
    EXPECT_EQ(panelSprite->Size(), Vector2(560, 420));
    EXPECT_EQ(panelSprite->Depth(), 1);

    auto* title = popup.Get<ui::Label>("Frame/Title");
    EXPECT_EQ(title->Key(), "VK_TEST_TITLE");
    EXPECT_EQ(title->Text(), "Paused");
    EXPECT_EQ(title->Font(), "Header");
    EXPECT_EQ(title->FontSize(), 40);
    EXPECT_EQ(title->Alignment(), ui::TextAlignment::Left);
    EXPECT_EQ(popup.Get<ui::Label>("Frame/BtnClose/Caption")->Text(), "Close");
    EXPECT_EQ(popup.Get<ui::Label>("Frame/BtnClose/Caption")->Font(), "Normal");
    EXPECT_EQ(popup.Get<ui::Button>("Frame/BtnClose")->pressedSprite, "button_down");

    // The progress bar points at the sprite of this instance and made it a filled one.
    auto* fill = popup.Get<ui::Sprite>("Frame/Gauge/Fill");
    auto* gauge = popup.Get<ui::ProgressBar>("Frame/Gauge");
    EXPECT_EQ(gauge->Foreground(), fill);
    EXPECT_EQ(fill->Type(), ui::SpriteType::Filled);
    EXPECT_FLOAT_EQ(fill->FillAmount(), 0.25f);

    // Layers come from the parent unless a node names its own; the hidden node is inactive.
    EXPECT_EQ(uiRoot->Layer(), platform::kUiLayer);
    EXPECT_EQ(root->Layer(), platform::kUiLayer);
    EXPECT_EQ(popup.Get<Node>("Frame/Title")->Layer(), platform::kUiLayer);
    Node* hidden = popup.Get<Node>("Frame/Hidden");
    EXPECT_EQ(hidden->Layer(), 0);
    // Deep takes layer 0 from Hidden, its direct parent, and not the UI layer from the root
    // further up.
    EXPECT_EQ(popup.Get<Node>("Frame/Hidden/Deep")->Layer(), 0);
    EXPECT_FALSE(hidden->ActiveSelf());
    EXPECT_TRUE(popup.Get<Node>("Frame")->ActiveInHierarchy());
}

TEST_F(LayoutInstanceTest, APlayingTweenRunsFromTheNextFrameAndEndsOnItsTarget) {
    LayoutInstance popup = good.Instantiate("popup_sample", uiRoot);
    Node* frame = popup.Get<Node>("Frame");
    auto* tween = popup.Get<ui::TweenScale>("Frame");
    EXPECT_TRUE(tween->IsRunning());
    EXPECT_EQ(tween->ease, ui::TweenEase::BackOut);
    EXPECT_FLOAT_EQ(tween->duration, 0.25f);
    // The two short steps add up to 0.066 seconds, well inside the duration of 0.25, so the tween
    // must still be running after them.
    engine.Step(0.016);
    engine.Step(0.05);
    EXPECT_TRUE(tween->IsRunning());
    engine.Step(3.0);  // a long stalled frame
    EXPECT_FALSE(tween->IsRunning());
    // The comparison is exact on purpose: BackOut overshoots its target on the way, and a frame
    // far longer than the tween must still land on the end value.
    EXPECT_EQ(frame->LocalScale(), Vector3(1, 1, 1));
}

TEST_F(LayoutInstanceTest, BindingNamesTheFileAndThePathOfWhatIsMissing) {
    LayoutInstance popup = good.Instantiate("popup_sample", uiRoot);
    EXPECT_EQ(popup.Get<Node>(""), popup.Root());
    EXPECT_EQ(popup.Find("Frame/BtnClose"), popup.Root()->FindChild("Frame")->FindChild("BtnClose"));
    // Find answers a missing node with null, while Get throws an error that says where the path
    // broke off.
    EXPECT_EQ(popup.Find("Frame/BtnClos"), nullptr);

    // Holds the call back as a function, so that it throws inside the try block of the loop and
    // not while the table is built.
    struct Miss {
        std::function<void()> bind;
        std::string message;
    };
    // The message names the first part of the path that was not found and the node it was looked
    // for under. A doubled slash is not skipped: Frame//Title asks for a child with an empty name.
    // In the Toggle case the node exists and only the component is missing.
    const std::vector<Miss> misses = {
        {[&] { popup.Get<ui::Button>("Frame/BtnClos"); },
         "popup_sample.json: Frame/BtnClos: no node at this path (no 'BtnClos' under 'Frame')"},
        {[&] { popup.Get<Node>("Panel/BtnClose"); },
         "popup_sample.json: Panel/BtnClose: no node at this path (no 'Panel' under the root)"},
        {[&] { popup.Get<ui::Toggle>("Frame/BtnClose"); },
         "popup_sample.json: Frame/BtnClose: no platform::ui::Toggle on this node"},
        {[&] { popup.Get<Node>("Frame//Title"); },
         "popup_sample.json: Frame//Title: no node at this path (no '' under 'Frame')"},
    };
    for (const Miss& m : misses) {
        try {
            m.bind();
            // Records the failure and goes on, so the remaining cases are still checked; FAIL
            // would leave the test at once.
            ADD_FAILURE() << "expected: " << m.message;
        } catch (const LayoutError& e) {
            EXPECT_EQ(std::string(e.what()), m.message);
        }
    }

    platform::Destroy(popup.Root());
    // After this frame the destroyed root reads as null through the instance, and binding throws
    // instead of reaching into a dead node.
    engine.Step();
    EXPECT_EQ(popup.Root(), nullptr);
    EXPECT_THROW(popup.Get<Node>("Frame"), LayoutError);
}

TEST_F(LayoutInstanceTest, RepeatedInstancesAreIndependentAndPointIntoThemselves) {
    std::shared_ptr<const Layout> row = good.Load("row");
    std::vector<LayoutInstance> rows;
    // All fifty trees come from one parsed layout, so anything shared between them by mistake
    // would show up in the checks below.
    for (int i = 0; i < 50; ++i) rows.push_back(row->Instantiate(uiRoot));
    ASSERT_EQ(uiRoot->ChildCount(), 50u);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].Root(), uiRoot->Child(i));
        auto* bar = rows[i].Get<ui::ProgressBar>("Bar");
        // Compares addresses: the reference in the file must resolve to the Fill of the same row.
        // Bound to the first row's sprite, it would fail from row 1 on.
        EXPECT_EQ(bar->Foreground(), rows[i].Get<ui::Sprite>("Bar/Fill")) << "row " << i;
        EXPECT_FLOAT_EQ(bar->Value(), 0.5f);
    }
    // Changes row 3 and then looks at row 4, which must keep the caption and fill from the file.
    rows[3].Get<ui::Label>("Caption")->SetText("changed");
    rows[3].Get<ui::ProgressBar>("Bar")->SetValue(1.0f);
    EXPECT_EQ(rows[4].Get<ui::Label>("Caption")->Text(), "Row");
    EXPECT_FLOAT_EQ(rows[4].Get<ui::Sprite>("Bar/Fill")->FillAmount(), 0.5f);
    // Counts the nodes the layout describes, not those created: the root, Caption, Bar and
    // Bar/Fill, however many instances exist.
    EXPECT_EQ(row->NodeCount(), 4u);
}

TEST_F(LayoutInstanceTest, SubLayoutsAreRenamedPlacedAndBoundInsideEachInstance) {
    LayoutInstance list = good.Instantiate("list", uiRoot);
    ASSERT_EQ(list.Root()->ChildCount(), 4u);
    const char* names[] = {"Row0", "Row1", "Row2"};
    for (int i = 0; i < 3; ++i) {
        Node* row = list.Get<Node>(names[i]);
        // The rows are placed 120 units apart going down: 0, -120 and -240.
        EXPECT_EQ(row->LocalPosition(), Vector3(0, -120.0f * i, 0));
        EXPECT_EQ(row->Layer(), platform::kUiLayer);
        EXPECT_NE(list.Get<ui::DragScrollView>(names[i]), nullptr);
        // The row's own reference ("Bar/Fill") is taken from the row, not from the list's root.
        EXPECT_EQ(list.Get<ui::ProgressBar>(std::string(names[i]) + "/Bar")->Foreground(),
                  list.Get<ui::Sprite>(std::string(names[i]) + "/Bar/Fill"));
    }
    EXPECT_EQ(list.Get<Node>("Row0")->Tag(), "Untagged");
    EXPECT_EQ(list.Get<Node>("Row1")->Tag(), "Second");
    EXPECT_FALSE(list.Get<Node>("Row2")->ActiveSelf());
    EXPECT_TRUE(list.Get<Node>("Row1")->ActiveSelf());
    EXPECT_EQ(list.Get<ui::ScrollBar>("Scroll")->Thumb(), list.Get<ui::Widget>("Scroll/Thumb"));
    EXPECT_FLOAT_EQ(list.Get<ui::ScrollBar>("Scroll")->BarSize(), 0.3f);
    auto* panel = list.Get<ui::Panel>("");
    EXPECT_EQ(panel->GetClipping(), ui::Clipping::Soft);
    EXPECT_EQ(panel->BaseClipRegion(), (ui::ClipRegion{0, 0, 600, 400}));
    // One root, three rows of four nodes each, and Scroll with its Thumb make 15, so included
    // nodes count once for each use.
    EXPECT_EQ(good.Load("list")->NodeCount(), 1u + 3u * 4u + 2u);
    // The row layout is used three times but listed once, and the entry is the very object the
    // library hands out.
    ASSERT_EQ(good.Load("list")->SubLayouts().size(), 1u);
    EXPECT_EQ(good.Load("list")->SubLayouts()[0], good.Load("row"));
}

// Records what it saw when the engine first ran it.
class Probe : public platform::Component {
public:
    int value = 0;
    // Starts at -1 so that "never ran" can be told from "ran before its value was set", which
    // would record 0.
    int valueAtCreate = -1;
    // Set only by OnCreate, so false means the hook has not run yet.
    bool enabledAtCreate = false;

protected:
    void OnCreate() override {
        // Takes a copy at this moment; a value assigned afterwards would not change it, and that
        // is what exposes a wrong order.
        valueAtCreate = value;
        enabledAtCreate = true;
    }
};

class RegisteredProbe : public LayoutInstanceTest {
protected:
    RegisteredProbe() {
        // Registration works in two steps: the outer function reads the property and returns a
        // setter, which is later applied to a Probe. The setter captures the plain int, so it does
        // not depend on the reader still being there.
        platform::layout::ComponentRegistry::Register<Probe>("Probe", [](platform::layout::PropertyReader& r) {
            const int v = r.Int("value", 0);
            return [v](Probe& p, const platform::layout::InstanceContext&) { p.value = v; };
        });
    }
    // The registry is reached through static functions and outlives the fixture, so the type has
    // to be taken out again or it would be known in later tests.
    ~RegisteredProbe() override { platform::layout::ComponentRegistry::Unregister("Probe"); }
};

TEST_F(RegisteredProbe, ComponentsHaveTheirPropertiesBeforeTheyFirstRun) {
    auto layout = Parse(R"({"name": "P", "components": [{"type": "Probe", "value": 7}],
                            "children": [{"name": "Off", "active": false, "components": [{"type": "Probe", "value": 3}]}]})");
    LayoutInstance p = layout->Instantiate(uiRoot);
    // Reads 7 only if the setter ran before OnCreate; the other way round it would be 0.
    EXPECT_EQ(p.Get<Probe>("")->valueAtCreate, 7);
    // An inactive node's components wait until it is activated, and have their values then too.
    auto* off = p.Get<Probe>("Off");
    EXPECT_FALSE(off->enabledAtCreate);
    p.Get<Node>("Off")->SetActive(true);
    // No frame is stepped after SetActive, so the activation itself runs OnCreate, and the 3 from
    // the file is already in place.
    EXPECT_EQ(off->valueAtCreate, 3);
}

TEST_F(LayoutInstanceTest, ABlockedButtonKeepsTheLookItsTargetWasGiven) {
    // The button's target is a child: the child's colour must be on before the button takes its
    // disabled look, or re-enabling it would bring back a plain white.
    auto layout = Parse(R"({"name": "B", "components": [{"type": "Widget"},
                              {"type": "Button", "target": "Icon", "interactable": false}],
                            "children": [{"name": "Icon", "components": [
                              {"type": "Sprite", "atlas": "ui", "sprite": "icon_play", "color": [1, 0.5, 0, 1]}]}]})");
    LayoutInstance b = layout->Instantiate(uiRoot);
    auto* icon = b.Get<ui::Sprite>("Icon");
    EXPECT_EQ(icon->GetColor(), ui::Color(0.5f, 0.25f, 0, 1));  // the disabled tint of the layout's colour
    // The tint halved the colour channels, 1 to 0.5 and 0.5 to 0.25, and left alpha alone.
    // Enabling must bring back the colour from the file, which works only if the button saw it
    // before tinting.
    b.Get<ui::Button>("")->SetInteractable(true);
    EXPECT_EQ(icon->GetColor(), ui::Color(1, 0.5f, 0, 1));
}

TEST_F(LayoutInstanceTest, ToggleShowsItsCheckmarkFromTheStart) {
    auto layout = Parse(R"({"name": "T", "children": [
        {"name": "On", "components": [{"type": "Widget"}, {"type": "Toggle", "value": true, "checkmark": "On/Mark"}],
         "children": [{"name": "Mark"}]},
        {"name": "Off", "components": [{"type": "Widget"}, {"type": "Toggle", "checkmark": "Off/Mark", "group": 2}],
         "children": [{"name": "Mark"}]}]})");
    LayoutInstance t = layout->Instantiate(uiRoot);
    EXPECT_TRUE(t.Get<ui::Toggle>("On")->Value());
    EXPECT_TRUE(t.Get<Node>("On/Mark")->ActiveSelf());
    // Neither Mark node says anything about being active, so it is the toggle, off by default,
    // that hides this one.
    EXPECT_FALSE(t.Get<Node>("Off/Mark")->ActiveSelf());
    EXPECT_EQ(t.Get<ui::Toggle>("Off")->group, 2);
}

TEST_F(LayoutInstanceTest, DisabledComponentsStayDisabled) {
    auto layout = Parse(R"({"name": "D", "components": [{"type": "BoxCollider2D", "enabled": false, "size": [2, 3],
                              "center": [0.5, 0], "order": 4}]})");
    LayoutInstance d = layout->Instantiate();
    auto* box = d.Get<platform::BoxCollider2D>("");
    EXPECT_FALSE(box->Enabled());
    EXPECT_EQ(box->size, Vector2(2, 3));
    EXPECT_EQ(box->center, Vector2(0.5f, 0));
    EXPECT_EQ(box->order, 4);
    // The count is static and not tied to this node, so the disabled box must never have been
    // entered in it.
    EXPECT_EQ(platform::BoxCollider2D::EnabledCount(), 0u);
    EXPECT_EQ(d.Root()->Layer(), 0);  // at the scene root without a layer of its own
}

TEST_F(LayoutInstanceTest, WidgetsKeepTheirOwnDefaultsForWhatTheFileLeavesOut) {
    auto layout = Parse(R"({"name": "I", "components": [{"type": "InputBlocker", "depth": 9}]})");
    LayoutInstance i = layout->Instantiate(uiRoot);
    auto* blocker = i.Get<ui::InputBlocker>("");
    // The file sets only the depth. These two values come from the component itself, so reading a
    // layout must not overwrite properties it does not mention.
    EXPECT_TRUE(blocker->FullScreen());
    EXPECT_TRUE(blocker->RaycastTarget());
    EXPECT_EQ(blocker->Depth(), 9);
}

}  // namespace
}  // namespace layouttest
