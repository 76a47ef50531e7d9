// Localization tables, formatting, language switches and labels that follow them.
#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <string>

#include "platform/engine/file_system.h"
#include "ui_fixture.h"

namespace uitest {
namespace {

using ui::Localization;

class LocalizationTest : public UiTest {
protected:
    void SetUp() override {
        Localization::LoadLanguage("en",
                                   "# English\n"
                                   "VK_UI_0011 = Beginner\n"
                                   "VK_UI_0030 = Clear {0} more stages\n"
                                   "ONLY_EN = English only\n");
        Localization::LoadLanguage("ko",
                                   "VK_UI_0011 = 초급\n"
                                   "VK_UI_0030 = {0}개 더 클리어\n");
    }
};

TEST_F(LocalizationTest, ParsesCommentsEscapesBomAndReportsBadLines) {
    platform::LogCapture capture;
    Localization::LoadLanguage("xx",
                               "\xEF\xBB\xBF"  // byte-order mark
                               "  FIRST   =   padded text  \r\n"
                               "\n"
                               "# a comment = not an entry\n"
                               "LINES = one\\ntwo\\tand \\\\ back\n"
                               "EQUALS = a = b\n"
                               "no separator here\n"
                               " = no key\n"
                               "FIRST = again\n"
                               "EMPTY =\n",
                               "xx.txt");
    ASSERT_TRUE(Localization::SetLanguage("xx"));
    EXPECT_EQ(Localization::Get("FIRST"), "again");  // the later text is kept
    EXPECT_EQ(Localization::Get("LINES"), "one\ntwo\tand \\ back");
    EXPECT_EQ(Localization::Get("EQUALS"), "a = b");
    EXPECT_TRUE(Localization::Has("EMPTY"));
    EXPECT_EQ(Localization::Get("EMPTY"), "");
    EXPECT_FALSE(Localization::Has("# a comment"));
    EXPECT_TRUE(capture.Contains("xx.txt:6: no '='", platform::LogLevel::Warning));
    EXPECT_TRUE(capture.Contains("xx.txt:7: empty key", platform::LogLevel::Warning));
    EXPECT_TRUE(capture.Contains("xx.txt:8: key 'FIRST' repeated", platform::LogLevel::Warning));
    EXPECT_EQ(capture.Count(platform::LogLevel::Warning), 3u);
}

TEST_F(LocalizationTest, MissingKeysFallBackToEnglishThenShowTheKey) {
    ASSERT_TRUE(Localization::SetLanguage("ko"));
    EXPECT_EQ(Localization::Get("VK_UI_0011"), "초급");
    EXPECT_EQ(Localization::Get("ONLY_EN"), "English only");
    EXPECT_FALSE(Localization::Has("ONLY_EN"));
    EXPECT_EQ(Localization::Get("VK_UI_9999"), "VK_UI_9999");
    EXPECT_EQ(Localization::Format("VK_UI_0030", 3), "3개 더 클리어");
}

TEST_F(LocalizationTest, UnknownLanguageChangesNothing) {
    platform::LogCapture capture;
    EXPECT_FALSE(Localization::SetLanguage("zz"));
    EXPECT_EQ(Localization::Language(), "en");
    EXPECT_TRUE(capture.Contains("zz", platform::LogLevel::Warning));
    EXPECT_TRUE(Localization::HasLanguage("ko"));
    EXPECT_EQ(Localization::Languages(), (std::vector<std::string>{"en", "ko"}));
}

TEST_F(LocalizationTest, LabelsWithAKeyFollowTheLanguageAndReResolveOnActivation) {
    ui::Panel* p = AddPanel("P", 1);
    auto* keyed = Node::Create("Keyed", p->node())->AddComponent<ui::Label>();
    keyed->SetKey("VK_UI_0011");
    auto* plain = Node::Create("Plain", p->node())->AddComponent<ui::Label>();
    plain->SetText("12/30");
    auto* hidden = Node::Create("Hidden", p->node())->AddComponent<ui::Label>();
    hidden->SetKey("VK_UI_0011");
    hidden->node()->SetActive(false);
    EXPECT_EQ(keyed->Text(), "Beginner");

    int changes = 0;
    Localization::OnLanguageChanged().Add([&] { ++changes; });
    Localization::SetLanguage("ko");
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(keyed->Text(), "초급");
    EXPECT_EQ(plain->Text(), "12/30");
    EXPECT_EQ(hidden->Text(), "Beginner");  // inactive: resolved when it shows again
    hidden->node()->SetActive(true);
    EXPECT_EQ(hidden->Text(), "초급");

    // A text set by code drops the key: a later switch leaves it alone.
    keyed->SetText("custom");
    Localization::SetLanguage("en");
    EXPECT_EQ(keyed->Text(), "custom");
    EXPECT_EQ(hidden->Text(), "Beginner");
    // A table reloaded while a label shows its key updates it too.
    Localization::LoadLanguage("en", "VK_UI_0011 = Starter\n");
    EXPECT_EQ(hidden->Text(), "Starter");
    // Destroyed labels are forgotten.
    platform::Destroy(hidden->node());
    engine.Step();
    EXPECT_TRUE(Localization::SetLanguage("ko"));
}

TEST_F(LocalizationTest, TextsBuiltFromLocalizedPartsAreRebuiltOnEverySwitchUntilReplaced) {
    ui::Panel* p = AddPanel("P", 1);
    auto* built = Node::Create("Built", p->node())->AddComponent<ui::Label>();
    built->SetKey("VK_UI_0011");
    built->SetLocalizedText([] { return Localization::Format("VK_UI_0030", 3); });
    EXPECT_TRUE(built->Key().empty());
    auto* hidden = Node::Create("Hidden", p->node())->AddComponent<ui::Label>();
    hidden->SetLocalizedText([] { return Localization::Get("VK_UI_0011") + " 2"; });
    hidden->node()->SetActive(false);

    Localization::SetLanguage("ko");
    EXPECT_EQ(built->Text(), "3개 더 클리어");
    hidden->node()->SetActive(true);
    EXPECT_EQ(hidden->Text(), "초급 2");

    // A plain text or a key replaces the built text.
    built->SetText("fixed");
    hidden->SetKey("VK_UI_0011");
    Localization::SetLanguage("en");
    EXPECT_EQ(built->Text(), "fixed");
    EXPECT_EQ(hidden->Text(), "Beginner");
    EXPECT_FALSE(hidden->HasLocalizedText());
}

TEST_F(LocalizationTest, FolderLoadReadsEveryLanguageFileAndTheShippedEnglishTableLoads) {
    const auto dir = std::filesystem::temp_directory_path() / ("korvo_ui_text_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "en.txt") << "A = one\n";
    std::ofstream(dir / "zh-cn.txt") << "A = 一\n";
    std::ofstream(dir / "notes.md") << "ignored\n";
    Localization::LoadFolder(dir);
    EXPECT_EQ(Localization::Languages(), (std::vector<std::string>{"en", "zh-cn"}));
    ASSERT_TRUE(Localization::SetLanguage("zh-cn"));
    EXPECT_EQ(Localization::Get("A"), "一");
    std::filesystem::remove_all(dir);

    platform::LogCapture capture;
    Localization::LoadFolder(dir);  // gone now
    EXPECT_TRUE(capture.Contains("no text folder", platform::LogLevel::Warning));
    EXPECT_TRUE(Localization::Languages().empty());

    // The packaged assets hold an English table that loads without complaint.
    Localization::Reset();
    capture.Clear();
    Localization::EnsureLoaded();
    EXPECT_TRUE(Localization::HasLanguage("en"));
    EXPECT_EQ(capture.Count(platform::LogLevel::Warning), 0u);
}

TEST_F(LocalizationTest, FontsFollowTheLanguageThroughReplacements) {
    ui::Fonts::SetReplacement(ui::Fonts::kNormal, "Fonts/Local/Font_Normal_latin");
    EXPECT_EQ(ui::Fonts::Resolve("Normal"), "Fonts/Local/Font_Normal_latin");
    EXPECT_EQ(ui::Fonts::Resolve("DejaVuSans"), "DejaVuSans");
    EXPECT_EQ(ui::Fonts::Replacement("Header"), std::nullopt);
    const auto before = ui::Fonts::Revision();
    ui::Fonts::SetReplacement(ui::Fonts::kNormal, "Fonts/Local/Font_Normal_ko");
    EXPECT_GT(ui::Fonts::Revision(), before);
    EXPECT_EQ(ui::Fonts::Resolve("Normal"), "Fonts/Local/Font_Normal_ko");
}

}  // namespace
}  // namespace uitest
