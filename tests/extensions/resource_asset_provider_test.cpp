#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/visual/resource_asset_provider.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/resources.h"
#include "platform/engine/test_engine.h"
#include "platform/runtime/errors.h"
#include "platform/ui/sprite.h"

namespace {

namespace fs = std::filesystem;
using Korvo::ResourceAssetProvider;
using platform::LogCapture;
using platform::LogLevel;
using platform::Node;
using platform::NodeTemplate;
using platform::Resources;
using platform::TextAsset;
using platform::Texture2D;

void WriteFile(const fs::path& file, const std::string& content) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << content;
}

// A component that notes whether its fields were set before it was created.
class Coin : public platform::Component {
public:
    int value = 0;
    int valueAtCreate = -1;

protected:
    void OnCreate() override { valueAtCreate = value; }
};

// Stand-ins for an audio source and its clip.
struct FakeClip {
    bool loaded = false;
    void LoadAudioData() { loaded = true; }
};

class FakeAudioSource : public platform::Component {
public:
    std::shared_ptr<FakeClip> clip;
    bool playOnAwake = true;
    bool playing = true;
    std::shared_ptr<FakeClip> Clip() const { return clip; }
    void SetPlayOnAwake(bool play) { playOnAwake = play; }
    void Stop() { playing = false; }
};

// Counts what reaches the back-end.
class CountingProvider : public Korvo::IResourceAssetProviderImpl {
public:
    int calls = 0;
    std::shared_ptr<platform::Resource> Load(const platform::ResourceKind&, std::string_view) override {
        ++calls;
        return nullptr;
    }
    std::shared_ptr<platform::Resource> Load(const platform::ResourceKind&, std::string_view,
                                             std::string_view) override {
        ++calls;
        return nullptr;
    }
};

class ResourcesTest : public ::testing::Test {
protected:
    ResourcesTest() {
        root_ = fs::temp_directory_path() /
                ("korvo_resources_" + std::to_string(::getpid()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root_);
        assets_ = root_ / "assets";
        fs::create_directories(assets_);
        const char* old = std::getenv("KORVO_ASSETS_DIR");
        if (old) oldAssets_ = old;
        hadAssets_ = old != nullptr;
        ::setenv("KORVO_ASSETS_DIR", assets_.c_str(), 1);
        Resources::Clear();
        ResourceAssetProvider::SetImpl(nullptr);
    }
    ~ResourcesTest() override {
        Resources::Clear();
        ResourceAssetProvider::SetImpl(nullptr);
        if (hadAssets_)
            ::setenv("KORVO_ASSETS_DIR", oldAssets_.c_str(), 1);
        else
            ::unsetenv("KORVO_ASSETS_DIR");
        fs::remove_all(root_);
    }

    platform::TestEngine engine;
    fs::path root_;
    fs::path assets_;
    std::string oldAssets_;
    bool hadAssets_ = false;
};

TEST_F(ResourcesTest, PackagedFilesLoadByPathAndKind) {
    WriteFile(assets_ / "texts" / "credits.txt", "Made by us");
    WriteFile(assets_ / "ui" / "portrait.png", "\x89PNG");
    WriteFile(root_ / "secret.txt", "outside");

    auto credits = Resources::Load<TextAsset>("texts/credits");
    ASSERT_NE(credits, nullptr);
    EXPECT_EQ(credits->Text(), "Made by us");
    EXPECT_EQ(credits->Name(), "credits");
    EXPECT_EQ(Resources::Load<TextAsset>("texts/credits.txt"), credits);  // the same cached file

    auto portrait = Resources::Load<Texture2D>("ui/portrait");
    ASSERT_NE(portrait, nullptr);
    EXPECT_EQ(portrait->Path(), "ui/portrait.png");
    EXPECT_EQ(portrait->Name(), "portrait");
    EXPECT_EQ(Resources::Load<TextAsset>("ui/portrait"), nullptr);      // a picture is not a text
    EXPECT_EQ(Resources::Load<TextAsset>("ui/portrait.png"), nullptr);
    EXPECT_EQ(Resources::Load<platform::Resource>("ui/portrait"), portrait);
    EXPECT_EQ(Resources::Load<NodeTemplate>("texts/credits"), nullptr);  // files are no node templates

    EXPECT_EQ(Resources::Load<TextAsset>("texts/missing"), nullptr);
    EXPECT_EQ(Resources::Load<TextAsset>(""), nullptr);
    EXPECT_EQ(Resources::Load<TextAsset>("../secret"), nullptr);
    EXPECT_EQ(Resources::Load<TextAsset>((root_ / "secret.txt").string()), nullptr);
}

TEST_F(ResourcesTest, FilesAreReadOnceUntilTheCacheIsCleared) {
    WriteFile(assets_ / "data.json", "{\"v\":1}");
    EXPECT_EQ(Resources::Load<TextAsset>("data")->Text(), "{\"v\":1}");
    WriteFile(assets_ / "data.json", "{\"v\":2}");
    EXPECT_EQ(Resources::Load<TextAsset>("data")->Text(), "{\"v\":1}");
    Resources::ClearCache();
    EXPECT_EQ(Resources::Load<TextAsset>("data")->Text(), "{\"v\":2}");
}

TEST_F(ResourcesTest, RegisteredResourcesComeFirstAndReplaceTheirOwnClass) {
    WriteFile(assets_ / "notes.txt", "from the file");
    auto registered = std::make_shared<TextAsset>("notes", std::vector<std::uint8_t>{'h', 'i'});
    Resources::Register("notes", registered);
    auto coin = std::make_shared<NodeTemplate>("Coin", nullptr);
    Resources::Register("notes", coin);  // another class under the same path
    EXPECT_EQ(Resources::Load<TextAsset>("notes"), registered);
    EXPECT_EQ(Resources::Load<NodeTemplate>("notes"), coin);

    auto replacement = std::make_shared<TextAsset>("notes", std::vector<std::uint8_t>{'y', 'o'});
    Resources::Register("notes", replacement);
    EXPECT_EQ(Resources::Load<TextAsset>("notes"), replacement);
    EXPECT_EQ(Resources::Load<NodeTemplate>("notes"), coin);

    Resources::Unregister("notes");
    EXPECT_EQ(Resources::Load<TextAsset>("notes")->Text(), "from the file");
    EXPECT_EQ(Resources::Load<NodeTemplate>("notes"), nullptr);
    EXPECT_THROW(Resources::Register("x", nullptr), platform::ArgumentNullException);
    EXPECT_THROW(Resources::Register("", coin), platform::ArgumentException);
}

TEST_F(ResourcesTest, LoadLogsMissesAndSkipsTheBackEndForNoName) {
    auto counting = std::make_shared<CountingProvider>();
    ResourceAssetProvider::SetImpl(counting);
    LogCapture log;
    EXPECT_EQ(ResourceAssetProvider::Load<TextAsset>(""), nullptr);
    EXPECT_EQ(ResourceAssetProvider::Load<TextAsset>("", "texts"), nullptr);
    EXPECT_EQ(counting->calls, 0);
    EXPECT_TRUE(log.Contains("[PEBBO::ResourceAssetProvider] Load:: name=", LogLevel::Error));
    EXPECT_TRUE(log.Contains("[PEBBO::ResourceAssetProvider] Load:: path=texts, name=", LogLevel::Error));

    log.Clear();
    EXPECT_EQ(ResourceAssetProvider::Load<TextAsset>("gone"), nullptr);
    EXPECT_EQ(ResourceAssetProvider::Load<TextAsset>("gone", "texts"), nullptr);
    EXPECT_EQ(counting->calls, 2);
    const auto messages = log.Messages();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].text, "[PEBBO::ResourceAssetProvider] Load:: not loaded, name=gone");
    EXPECT_EQ(messages[1].text, "[PEBBO::ResourceAssetProvider] Load:: not loaded, path=texts, name=gone");
    EXPECT_EQ(messages[1].level, LogLevel::Error);
}

TEST_F(ResourcesTest, PathJoinOfTheEmbeddedBackEnd) {
    Resources::Register("x", std::make_shared<TextAsset>("x", std::vector<std::uint8_t>{'1'}));
    Resources::Register("P/x", std::make_shared<TextAsset>("x", std::vector<std::uint8_t>{'2'}));
    LogCapture log;
    EXPECT_EQ(ResourceAssetProvider::Load<TextAsset>("x", "")->Text(), "1");
    EXPECT_EQ(ResourceAssetProvider::Load<TextAsset>("x", "P")->Text(), "2");
    EXPECT_EQ(ResourceAssetProvider::Load<TextAsset>("x")->Text(), "1");
    EXPECT_EQ(ResourceAssetProvider::Load<Texture2D>("x"), nullptr);  // there, but not a texture
    EXPECT_TRUE(log.Contains("not loaded, name=x", LogLevel::Error));
}

TEST_F(ResourcesTest, CreateNodeCopiesTheTemplateUnderItsOwnName) {
    Resources::Register("Prefabs/Coin", std::make_shared<NodeTemplate>("Coin", [](Node& node) {
        node.AddComponent<Coin>()->value = 5;
        Node::Create("Shine", &node);
    }));
    Node* board = Node::Create("Board");

    Node* coin = ResourceAssetProvider::CreateNode(board, "Coin", "Prefabs");
    ASSERT_NE(coin, nullptr);
    EXPECT_EQ(coin->Name(), "Coin");
    EXPECT_EQ(coin->Parent(), board);
    ASSERT_NE(coin->GetComponent<Coin>(), nullptr);
    EXPECT_EQ(coin->GetComponent<Coin>()->valueAtCreate, 5);  // created after the whole copy was built
    EXPECT_NE(coin->FindChild("Shine"), nullptr);

    Node* second = ResourceAssetProvider::CreateNode("Prefabs/Coin");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->Name(), "Coin");
    EXPECT_EQ(second->Parent(), nullptr);
    EXPECT_NE(second, coin);

    LogCapture log;
    EXPECT_EQ(ResourceAssetProvider::CreateNode(board, "Missing", "Prefabs"), nullptr);
    EXPECT_TRUE(log.Contains("[PEBBO::ResourceAssetProvider] Load:: not loaded, path=Prefabs, name=Missing"));
    EXPECT_EQ(board->ChildCount(), 1u);
    EXPECT_THROW(ResourceAssetProvider::Instantiate(nullptr), platform::ArgumentNullException);
}

TEST_F(ResourcesTest, ABuilderThatFailsLeavesNothingBehind) {
    NodeTemplate broken("Broken", [](Node& node) {
        node.AddComponent<Coin>();
        throw std::runtime_error("bad template");
    });
    Node* parent = Node::Create("Parent");
    EXPECT_THROW(ResourceAssetProvider::Instantiate(&broken, parent), std::runtime_error);
    engine.Step();
    EXPECT_EQ(parent->ChildCount(), 0u);
}

TEST_F(ResourcesTest, CreateAudioSourceMakesTheSourceReadyAndSilent) {
    auto clip = std::make_shared<FakeClip>();
    Resources::Register("Sounds/Coin", std::make_shared<NodeTemplate>("Coin", [clip](Node& node) {
        node.AddComponent<FakeAudioSource>()->clip = clip;
    }));
    Resources::Register("Sounds/Mute", std::make_shared<NodeTemplate>("Mute", nullptr));
    Resources::Register("Sounds/NoClip", std::make_shared<NodeTemplate>("NoClip", [](Node& node) {
        node.AddComponent<FakeAudioSource>();
    }));
    Node* parent = Node::Create("Audio");

    FakeAudioSource* source = ResourceAssetProvider::CreateAudioSource<FakeAudioSource>(parent, "Coin", "Sounds");
    ASSERT_NE(source, nullptr);
    EXPECT_TRUE(clip->loaded);
    EXPECT_FALSE(source->playOnAwake);
    EXPECT_FALSE(source->playing);
    EXPECT_NE(ResourceAssetProvider::CreateAudioSource<FakeAudioSource>(parent, "NoClip", "Sounds"), nullptr);

    LogCapture log;
    EXPECT_EQ(ResourceAssetProvider::CreateAudioSource<FakeAudioSource>(parent, "Mute", "Sounds"), nullptr);
    EXPECT_TRUE(log.Contains(
        "[PEBBO::ResourceAssetProvider] CreateAudioSource:: obj.AudioSource is null, path=Sounds, name=Mute",
        LogLevel::Error));
    EXPECT_EQ(parent->ChildCount(), 3u);  // the node without a source stays
    EXPECT_EQ(parent->Child(2)->Name(), "Mute");

    log.Clear();
    EXPECT_EQ(ResourceAssetProvider::CreateAudioSource<FakeAudioSource>(parent, "Gone", "Sounds"), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);  // only the Load message
    EXPECT_EQ(parent->ChildCount(), 3u);
}

TEST_F(ResourcesTest, SetTextureKeepsTheWidgetOnAMiss) {
    WriteFile(assets_ / "ui" / "portrait_01.png", "\x89PNG");
    auto* widget = Node::Create("Portrait")->AddComponent<platform::ui::Texture>();
    widget->SetTextureName("placeholder");

    LogCapture log;
    ResourceAssetProvider::SetTexture(widget, "portrait_99", "ui");
    EXPECT_EQ(widget->TextureName(), "placeholder");
    EXPECT_TRUE(log.Contains("[PEBBO::ResourceAssetProvider] Load:: not loaded, path=ui, name=portrait_99"));

    ResourceAssetProvider::SetTexture(widget, "portrait_01", "ui");
    EXPECT_EQ(widget->TextureName(), "ui/portrait_01.png");
    ResourceAssetProvider::SetTexture(widget, "");
    EXPECT_EQ(widget->TextureName(), "ui/portrait_01.png");
    EXPECT_THROW(ResourceAssetProvider::SetTexture(nullptr, "portrait_01", "ui"), platform::ArgumentNullException);
}

}  // namespace
