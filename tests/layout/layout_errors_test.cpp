// Every fault a layout file can hold is one LayoutError naming the file and the JSON pointer.
#include "layout_fixture.h"

namespace layouttest {
namespace {

// Feeds a table of broken layout texts to the parser and compares the whole message of the error
// that comes back, so a change in wording, pointer or printed range fails a row. Each row is an
// ErrorCase, and the parameterised test runs once per row. Faults inside a component are built by
// InChild2 and kept in constants, because a row stores bare pointers and owns no text. Three tests
// after the table cover text that is not JSON at all, the separate parts of the error, and the
// escaping of keys in the pointer.
struct ErrorCase {
    // Becomes the test's name once its punctuation and spaces are replaced, so two labels must
    // still differ after that replacement.
    const char* label;
    // Not owned: the text must live until the tests have run, which holds for string literals and
    // for the constants below.
    const char* json;
    const char* message;  // the whole what()

    // gtest finds this by argument lookup and prints the label for the parameter; without it the
    // raw bytes of the struct, pointers included, would show up in the test output.
    friend void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.label; }
};

// A node with one component, as child 2 of the root (the pointer then shows both levels).
std::string InChild2(const std::string& component) {
    // The component is pasted in as raw JSON, not quoted. It may therefore be any value, or
    // several separated by commas, which then become components 0, 1 and so on. A and B exist to
    // push C to index 2, which gives the prefix /children/2/components/0.
    return R"({"name": "R", "children": [{"name": "A"}, {"name": "B"}, {"name": "C", "components": [)" + component +
           "]}]}";
}

// LayoutTest already derives from ::testing::Test, so only the parameter interface is added here;
// TestWithParam would bring in a second Test base. Each row gets its own fixture and engine.
class LayoutErrors : public LayoutTest, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(LayoutErrors, NameTheFileAndTheJsonPath) {
    const ErrorCase& c = GetParam();
    // ParseError returns an empty string when the text reads without an error, so a fault that is
    // no longer detected also fails here. It parses under the default name case.json, which is why
    // the expected messages begin with it.
    EXPECT_EQ(ParseError(c.json), c.message) << c.label;
}

// A fraction is refused, not cut down to 1.
const std::string kDepthFloat = InChild2(R"({"type": "Panel", "depth": 1.5})");
// A whole number, so it passes the integer check, but it is above 2147483647. Narrowed to 32 bits
// it would turn into -1294967296, hence the separate range message.
const std::string kDepthHuge = InChild2(R"({"type": "Panel", "depth": 3000000000})");
const std::string kDepthText = InChild2(R"({"type": "Panel", "depth": "1"})");
const std::string kAlpha = InChild2(R"({"type": "Panel", "alpha": 1.5})");
const std::string kClipping = InChild2(R"({"type": "Panel", "clipping": "Round"})");
// The first element is valid, so the pointer has to go one level further and name index 1.
const std::string kSoftness = InChild2(R"({"type": "Panel", "clipSoftness": [4, -1]})");
// Misspelled on purpose: an unknown key must raise an error, since ignoring it would leave the
// depth at its default without a word.
const std::string kTypo = InChild2(R"({"type": "Panel", "dpeth": 3})");
const std::string kUnknownType = InChild2(R"({"type": "Lable", "text": "x"})");
// There is no type key to point at, so the expected pointer stops at the component itself.
const std::string kNoType = InChild2(R"({"depth": 3})");
const std::string kTypeNotText = InChild2(R"({"type": 7})");
// The quotes are part of the raw string, so the component is a JSON string and not an object.
const std::string kNotObject = InChild2(R"("Panel")");
const std::string kEnabled = InChild2(R"({"type": "Widget", "enabled": "no"})");
const std::string kSizeNegative = InChild2(R"({"type": "Widget", "size": [10, -1]})");
const std::string kSizeCount = InChild2(R"({"type": "Widget", "size": [10, 10, 10]})");
// Two numbers are too few for a colour, and the pointer names the array because no single element
// is at fault.
const std::string kColorCount = InChild2(R"({"type": "Sprite", "color": [1, 1]})");
// Three numbers pass the count check, so it is the range check on the last one that reports, at
// /color/2.
const std::string kColorRange = InChild2(R"({"type": "Sprite", "color": [1, 1, 2]})");
const std::string kFill = InChild2(R"({"type": "Sprite", "fillAmount": -0.1})");
const std::string kSpriteType = InChild2(R"({"type": "Sprite", "spriteType": "Tiled"})");
const std::string kBorder = InChild2(R"({"type": "Sprite", "border": [1, 1, 1]})");
// Either property is valid alone; the pair is the fault, and it is reported at the key.
const std::string kKeyAndText = InChild2(R"({"type": "Label", "text": "a", "key": "VK_A"})");
const std::string kFontSize = InChild2(R"({"type": "Label", "fontSize": 0})");
const std::string kFontEmpty = InChild2(R"({"type": "Label", "font": ""})");
const std::string kAlignment = InChild2(R"({"type": "Label", "alignment": "Middle"})");
const std::string kStyle = InChild2(R"({"type": "TweenAlpha", "style": "Bounce"})");
const std::string kDuration = InChild2(R"({"type": "TweenScale", "duration": -1})");
const std::string kTweenFrom = InChild2(R"({"type": "TweenPosition", "from": [1, "2"]})");
// Node C exists but has no child Fill. The message quotes the whole path, not just the missing
// last part.
const std::string kForeground = InChild2(R"({"type": "ProgressBar", "foreground": "C/Fill"})");
// Written out in full because the fault needs two named nodes. The target Icon exists, so the
// lookup succeeds, but it carries a Widget and no Sprite to swap. Btn is the second child, hence
// /children/1.
const std::string kPressed =
    R"({"name": "R", "children": [{"name": "Icon", "components": [{"type": "Widget"}]},
        {"name": "Btn", "components": [{"type": "Button", "target": "Icon", "pressedSprite": "down"}]}]})";
// Two components in one argument: the Widget is component 0 and the Button component 1. With no
// target given, the message speaks of this node instead of naming one.
const std::string kPressedSelf = InChild2(R"({"type": "Widget"}, {"type": "Button", "disabledSprite": "off"})");
// Neither index is refused for its own value; the check compares the two, and -5 lies below 0.
const std::string kRecycler = InChild2(R"({"type": "RowRecycler", "minIndex": 0, "maxIndex": -5})");
const std::string kCamera = InChild2(R"({"type": "Camera", "orthographicSize": 0})");
// Panel accepts a depth and UiRoot does not, so known keys are decided per component type.
const std::string kNoProps = InChild2(R"({"type": "UiRoot", "depth": 1})");

// Rows with inline JSON point at literals, the others at the constants above. Calling InChild2
// inside a row would leave a dangling pointer, as its temporary string dies before the tests run.
// The range rows sit just outside the limits where they can: layer allows 0..31, so 32 and -1 are
// tried.
INSTANTIATE_TEST_SUITE_P(
    Table, LayoutErrors,
    ::testing::Values(
        ErrorCase{"root not an object", "[]", "case.json: /: expected a node object"},
        ErrorCase{"no name", "{}", "case.json: /: a node needs a name"},
        ErrorCase{"name not text", R"({"name": 3})", "case.json: /name: expected text"},
        ErrorCase{"empty name", R"({"name": ""})", "case.json: /name: a node name cannot be empty"},
        ErrorCase{"slash in name", R"({"name": "a/b"})", "case.json: /name: a node name cannot hold '/'"},
        ErrorCase{"node typo", R"({"name": "A", "colour": 1})", "case.json: /colour: unknown property"},
        ErrorCase{"tag not text", R"({"name": "A", "tag": 1})", "case.json: /tag: expected text"},
        ErrorCase{"layer range", R"({"name": "A", "layer": 32})",
                  "case.json: /layer: 32 is out of range (must be within 0..31)"},
        ErrorCase{"layer negative", R"({"name": "A", "layer": -1})",
                  "case.json: /layer: -1 is out of range (must be within 0..31)"},
        ErrorCase{"active not bool", R"({"name": "A", "active": "yes"})", "case.json: /active: expected true or false"},
        ErrorCase{"transform not object", R"({"name": "A", "transform": [0, 0]})",
                  "case.json: /transform: expected an object with position, rotation and scale"},
        ErrorCase{"position count", R"({"name": "A", "transform": {"position": [1]}})",
                  "case.json: /transform/position: expected an array of 2 or 3 numbers"},
        ErrorCase{"position element", R"({"name": "A", "transform": {"position": [1, "a"]}})",
                  "case.json: /transform/position/1: expected number"},
        ErrorCase{"transform typo", R"({"name": "A", "transform": {"rotate": [0, 0, 90]}})",
                  "case.json: /transform/rotate: unknown property"},
        ErrorCase{"children not array", R"({"name": "A", "children": {}})",
                  "case.json: /children: expected an array of nodes"},
        ErrorCase{"child not object", R"({"name": "A", "children": [{"name": "B"}, 1]})",
                  "case.json: /children/1: expected a node object"},
        ErrorCase{"grandchild without name", R"({"name": "A", "children": [{"name": "B", "children": [{}]}]})",
                  "case.json: /children/0/children/0: a node needs a name"},
        ErrorCase{"components not array", R"({"name": "A", "components": {"type": "Panel"}})",
                  "case.json: /components: expected an array of components"},
        ErrorCase{"sub-layout without library", R"({"name": "A", "children": [{"name": "B", "layout": "row"}]})",
                  "case.json: /children/0/layout: no layout library to find 'row' in"},
        ErrorCase{"sub-layout with children",
                  R"({"name": "A", "children": [{"name": "B", "layout": "row", "children": []}]})",
                  "case.json: /children/0/children: a node that instantiates a layout holds no children"},
        ErrorCase{"depth float", kDepthFloat.c_str(), "case.json: /children/2/components/0/depth: expected integer"},
        ErrorCase{"depth beyond int", kDepthHuge.c_str(),
                  "case.json: /children/2/components/0/depth: 3000000000 is out of range (must be within "
                  "-2147483648..2147483647)"},
        ErrorCase{"depth text", kDepthText.c_str(), "case.json: /children/2/components/0/depth: expected integer"},
        ErrorCase{"alpha range", kAlpha.c_str(),
                  "case.json: /children/2/components/0/alpha: 1.5 is out of range (must be within 0..1)"},
        ErrorCase{"clipping name", kClipping.c_str(),
                  "case.json: /children/2/components/0/clipping: expected None, Hard or Soft"},
        ErrorCase{"softness negative", kSoftness.c_str(),
                  "case.json: /children/2/components/0/clipSoftness/1: -1 is out of range (must be at least 0)"},
        ErrorCase{"property typo", kTypo.c_str(), "case.json: /children/2/components/0/dpeth: unknown property"},
        ErrorCase{"unknown widget", kUnknownType.c_str(),
                  "case.json: /children/2/components/0/type: unknown component type 'Lable'"},
        ErrorCase{"no type", kNoType.c_str(), "case.json: /children/2/components/0: a component needs a type"},
        ErrorCase{"type not text", kTypeNotText.c_str(), "case.json: /children/2/components/0/type: expected text"},
        ErrorCase{"component not object", kNotObject.c_str(),
                  "case.json: /children/2/components/0: expected a component object"},
        ErrorCase{"enabled not bool", kEnabled.c_str(),
                  "case.json: /children/2/components/0/enabled: expected true or false"},
        ErrorCase{"size negative", kSizeNegative.c_str(),
                  "case.json: /children/2/components/0/size/1: -1 is out of range (must be at least 0)"},
        ErrorCase{"size count", kSizeCount.c_str(),
                  "case.json: /children/2/components/0/size: expected an array of 2 numbers"},
        ErrorCase{"color count", kColorCount.c_str(),
                  "case.json: /children/2/components/0/color: expected an array of 3 or 4 numbers"},
        ErrorCase{"color range", kColorRange.c_str(),
                  "case.json: /children/2/components/0/color/2: 2 is out of range (must be within 0..1)"},
        ErrorCase{"fill range", kFill.c_str(),
                  "case.json: /children/2/components/0/fillAmount: -0.1 is out of range (must be within 0..1)"},
        ErrorCase{"sprite type", kSpriteType.c_str(),
                  "case.json: /children/2/components/0/spriteType: expected Simple, Sliced or Filled"},
        ErrorCase{"border count", kBorder.c_str(),
                  "case.json: /children/2/components/0/border: expected an array of 4 numbers"},
        ErrorCase{"key and text", kKeyAndText.c_str(),
                  "case.json: /children/2/components/0/key: a label takes either a text or a key"},
        ErrorCase{"font size", kFontSize.c_str(),
                  "case.json: /children/2/components/0/fontSize: 0 is out of range (must be at least 1)"},
        ErrorCase{"empty font", kFontEmpty.c_str(), "case.json: /children/2/components/0/font: expected a font name"},
        ErrorCase{"alignment", kAlignment.c_str(),
                  "case.json: /children/2/components/0/alignment: expected Left, Center or Right"},
        ErrorCase{"tween style", kStyle.c_str(),
                  "case.json: /children/2/components/0/style: expected Once, Loop or PingPong"},
        ErrorCase{"tween duration", kDuration.c_str(),
                  "case.json: /children/2/components/0/duration: -1 is out of range (must be at least 0)"},
        ErrorCase{"tween from", kTweenFrom.c_str(), "case.json: /children/2/components/0/from/1: expected number"},
        ErrorCase{"missing node", kForeground.c_str(),
                  "case.json: /children/2/components/0/foreground: no node 'C/Fill' in this layout"},
        ErrorCase{"pressed sprite without a sprite", kPressed.c_str(),
                  "case.json: /children/1/components/0/pressedSprite: needs a Sprite on node 'Icon'"},
        ErrorCase{"disabled sprite on own node", kPressedSelf.c_str(),
                  "case.json: /children/2/components/1/disabledSprite: needs a Sprite on this node"},
        ErrorCase{"recycler range", kRecycler.c_str(),
                  "case.json: /children/2/components/0/maxIndex: must be at least minIndex"},
        ErrorCase{"camera size", kCamera.c_str(),
                  "case.json: /children/2/components/0/orthographicSize: must be more than 0"},
        ErrorCase{"property on a type without any", kNoProps.c_str(),
                  "case.json: /children/2/components/0/depth: unknown property"}),
    [](const ::testing::TestParamInfo<ErrorCase>& info) {
        std::string name;
        // gtest accepts only letters, digits and underscores in a test name, so "depth beyond int"
        // becomes depth_beyond_int. The cast matters because isalnum is undefined for negative
        // char values.
        for (const char* p = info.param.label; *p; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return name;
    });

TEST_F(LayoutTest, BadJsonNamesTheFileAndWhereTheParserStopped) {
    try {
        Parse("{\n  \"name\": \"A\",\n  \"children\": [ { \"name\": \"B\" }, ]\n}", "popup_pause.json");
        // Reached only when nothing was thrown; without it the test would pass with no check made.
        FAIL() << "expected a LayoutError";
    } catch (const LayoutError& e) {
        EXPECT_EQ(e.File(), "popup_pause.json");
        // The text never became a document, so there is no element a pointer could name.
        EXPECT_EQ(e.Where(), "");
        const std::string what = e.what();
        // rfind with position 0 tests for a prefix. What follows is the parser's own wording, so
        // only the line number is looked for in it.
        EXPECT_EQ(what.rfind("popup_pause.json: invalid JSON: ", 0), 0u) << what;
        EXPECT_NE(what.find("line 3"), std::string::npos) << what;
    }
}

TEST_F(LayoutTest, TheErrorCarriesItsParts) {
    try {
        // Reuses a text from the table under another file name, which shows that the name comes
        // from the argument.
        Parse(kDepthFloat, "popup_pause.json");
        FAIL() << "expected a LayoutError";
    } catch (const LayoutError& e) {
        EXPECT_EQ(e.File(), "popup_pause.json");
        EXPECT_EQ(e.Where(), "/children/2/components/0/depth");
        // The detail excludes file and pointer; the table's row for the same text expects all
        // three joined by colons.
        EXPECT_EQ(e.Detail(), "expected integer");
    }
}

TEST_F(LayoutTest, KeysWithSlashOrTildeAreEscapedInThePointer) {
    // A JSON pointer writes '/' inside a key as ~1 and '~' as ~0, so a/b~c becomes a~1b~0c. Left
    // as it is, the slash would read as a step down to another level.
    EXPECT_EQ(ParseError(R"({"name": "A", "a/b~c": 1})"), "case.json: /a~1b~0c: unknown property");
}

}  // namespace
}  // namespace layouttest
