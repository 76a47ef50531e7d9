// Layout files: every packaged layout instantiates, files are read once, and the faults of
// files and references name the file where they are.
#include "support/temp_folder.h"

#include "layout_fixture.h"
#include "platform/engine/file_system.h"
#include "play/play_components.h"

namespace layouttest {
namespace {

using testing_support::TempFolder;
using testing_support::WriteBytes;

class LayoutLibraryTest : public LayoutTest {
protected:
    // Loads and instantiates every layout of the library under the UI root, runs a few frames
    // (one of them long) and destroys it again; no error may be logged. Returns how many ran.
    std::size_t InstantiateAll(LayoutLibrary& library) {
        platform::LogCapture log;
        std::size_t count = 0;
        for (const std::string& name : library.Names()) {
            SCOPED_TRACE(name);
            try {
                LayoutInstance instance = library.Instantiate(name, uiRoot);
                EXPECT_NE(instance.Root(), nullptr);
                library.Load(name)->ArtReferences();
                engine.Step();
                engine.Step(2.5);
                platform::Destroy(instance.Root());
                engine.Step();
                ++count;
            } catch (const std::exception& e) {
                ADD_FAILURE() << e.what();
            }
        }
        EXPECT_EQ(log.Count(platform::LogLevel::Error), 0u);
        EXPECT_EQ(log.Count(platform::LogLevel::Exception), 0u);
        return count;
    }

    static std::string LoadError(LayoutLibrary& library, std::string_view name) {
        try {
            library.Load(name);
        } catch (const LayoutError& e) {
            return e.what();
        }
        return "";
    }
};

TEST_F(LayoutLibraryTest, EveryPackagedLayoutInstantiates) {
    // The block templates carry play's components.
    PlayComponents::Register();
    LayoutLibrary& packaged = LayoutLibrary::Packaged();
    EXPECT_EQ(packaged.Folder(), platform::FileSystem::AssetsPath() / "layouts");
    EXPECT_EQ(InstantiateAll(packaged), packaged.Names().size());
}

TEST_F(LayoutLibraryTest, TheWalkInstantiatesEveryGoodFixture) {
    LayoutLibrary good(FixturePath("good"));
    EXPECT_EQ(InstantiateAll(good), 3u);
}

TEST_F(LayoutLibraryTest, NamesListsTheJsonFilesBelowTheFolder) {
    TempFolder folder;
    std::filesystem::create_directories(folder / "rows");
    WriteBytes(folder / "popup.json", "{}");
    WriteBytes(folder / "rows" / "row_stage.json", "{}");
    WriteBytes(folder / "README.md", "");
    WriteBytes(folder / "notes.json.txt", "");
    EXPECT_EQ(LayoutLibrary(folder.path()).Names(), (std::vector<std::string>{"popup.json", "rows/row_stage.json"}));
    EXPECT_TRUE(LayoutLibrary(folder / "missing").Names().empty());
}

TEST_F(LayoutLibraryTest, AFileIsReadOnceAndEveryInstanceComesFromThatReading) {
    TempFolder folder;
    WriteBytes(folder / "icon.json", R"({"name": "Icon", "components": [{"type": "Sprite", "sprite": "star"}]})");
    LayoutLibrary library(folder.path());
    std::shared_ptr<const Layout> first = library.Load("icon");
    EXPECT_TRUE(library.IsLoaded("icon.json"));
    EXPECT_EQ(library.Load("icon.json"), first);

    // The file changes on disk: the library keeps what it read.
    WriteBytes(folder / "icon.json", R"({"name": "Icon", "components": [{"type": "Sprite", "sprite": "coin"}]})");
    EXPECT_EQ(library.Instantiate("icon").Get<ui::Sprite>("")->SpriteName(), "star");
    library.Clear();
    EXPECT_EQ(library.Instantiate("icon").Get<ui::Sprite>("")->SpriteName(), "coin");
    EXPECT_EQ(first->Instantiate().Get<ui::Sprite>("")->SpriteName(), "star");  // held layouts stay valid
}

TEST_F(LayoutLibraryTest, FileAndReferenceFaultsNameTheFileWhereTheyAre) {
    LayoutLibrary bad(FixturePath("bad"));
    const std::string folder = FixturePath("bad").string();
    struct Case {
        const char* name;
        std::string message;
    };
    const Case cases[] = {
        {"nope", "nope.json: no layout file 'nope.json' in " + folder},
        {"../good/row", "../good/row.json: layout name '../good/row' leaves the layout folder"},
        {"cycle_a", "cycle_b.json: /children/0/layout: layout 'cycle_a.json' instantiates itself"},
        {"self", "self.json: /children/0/layout: layout 'self.json' instantiates itself"},
        {"missing_sub", "missing_sub.json: /children/0/layout: no layout file 'not_here.json' in " + folder},
        {"escape", "escape.json: /children/0/layout: layout name '../good/row' leaves the layout folder"},
        // A fault inside an included file names that file.
        {"uses_bad_child", "bad_child.json: /components/0/depth: expected integer"},
    };
    for (const Case& c : cases) EXPECT_EQ(LoadError(bad, c.name), c.message) << c.name;

    const std::string broken = LoadError(bad, "broken");
    EXPECT_EQ(broken.rfind("broken.json: invalid JSON: ", 0), 0u) << broken;

    // Nothing that failed is kept; the next load tries again.
    for (const char* name : {"cycle_a", "cycle_b", "self", "uses_bad_child", "bad_child", "broken"})
        EXPECT_FALSE(bad.IsLoaded(name)) << name;
    EXPECT_EQ(LoadError(bad, "uses_bad_child"), "bad_child.json: /components/0/depth: expected integer");
}

TEST_F(LayoutLibraryTest, ALayoutIncludedTwiceIsReadOnce) {
    LayoutLibrary good(FixturePath("good"));
    auto list = good.Load("list");
    EXPECT_TRUE(good.IsLoaded("row"));
    EXPECT_EQ(list->SubLayouts()[0], good.Load("row"));
}

}  // namespace
}  // namespace layouttest
