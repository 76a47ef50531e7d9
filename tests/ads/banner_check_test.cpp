#include "services/banner_check.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/engine/engine.h"
#include "platform/engine/test_engine.h"
#include "play/engine_settings.h"
#include "play/play_seams.h"

namespace {

using platform::Vector3;

class FixedScreen : public PlayScreen {
public:
    FixedScreen(int w, int h) : w_(w), h_(h) {}
    int Width() override { return w_; }
    int Height() override { return h_; }
    void SetSleepTimeoutToSystemSetting() override {}
    void SetVSyncCount(int) override {}
    void SetFogEnabled(bool) override {}

private:
    int w_, h_;
};

bool Same(const Vector3& a, const Vector3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

TEST(BannerCheckTest, EveryAdAreaTakesItsNoBannerPositionForTheScreenShape) {
    struct Case {
        int width, height;
        bool tall;
    } cases[] = {{1080, 2220, true}, {1080, 2160, false}, {1080, 1920, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        platform::TestEngine engine;
        ScopedPlaySeam<PlayScreen> screen(std::make_shared<FixedScreen>(c.width, c.height));
        G::ResetForTesting();
        G::InitEngineSetting_Mobile_Android();

        auto* manager = platform::Node::Create("GameManager")->AddComponent<BannerCheck>();
        std::vector<platform::Node*> containers;
        for (int i = 0; i < 2; ++i) {
            auto* panel = platform::Node::Create("Panel" + std::to_string(i));
            auto* check = panel->AddComponent<PanelBannerCheck>();
            auto* container = platform::Node::Create("Ad", panel);
            check->widAdContainer = container->AddComponent<platform::ui::Widget>();
            check->posNoads = Vector3(0, 100.0f + i, 0);
            check->posGalaxy8Noads = Vector3(0, 200.0f + i, 0);
            container->SetLocalPosition(Vector3(5, 5, 5));
            manager->bannerCheckers.push_back(check);
            containers.push_back(container);
        }
        // A panel without a container and a dead entry are passed over.
        manager->bannerCheckers.push_back(platform::Node::Create("Bare")->AddComponent<PanelBannerCheck>());
        manager->bannerCheckers.push_back(platform::Handle<PanelBannerCheck>());

        manager->Init();
        for (int i = 0; i < 2; ++i)
            EXPECT_TRUE(Same(containers[i]->LocalPosition(), Vector3(0, (c.tall ? 200.0f : 100.0f) + i, 0)));

        containers[0]->SetLocalPosition(Vector3(1, 1, 1));
        manager->UpdateBannerPosition();
        EXPECT_TRUE(Same(containers[0]->LocalPosition(), Vector3(0, c.tall ? 200.0f : 100.0f, 0)));
        G::ResetForTesting();
    }
}

TEST(BannerCheckTest, DefaultPositionsAreTheSameOnEveryScreen) {
    PanelBannerCheck check;
    EXPECT_TRUE(Same(check.posNoads, Vector3(0, 138, 0)));
    EXPECT_TRUE(Same(check.posGalaxy8Noads, Vector3(0, 138, 0)));
}

}  // namespace
