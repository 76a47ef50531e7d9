// Haptic feedback on the desktop: recorded, handed to a back end when one is set.
#include "platform/services/haptics.h"
#include "sdl_fixture.h"

namespace sdltest {
namespace {

using platform::HapticPattern;
using platform::Haptics;

class HapticsTest : public ::testing::Test {
protected:
    HapticsTest() { Haptics::Reset(); }
    ~HapticsTest() override { Haptics::Reset(); }
};

TEST_F(HapticsTest, RecordsTheRequestsInOrder) {
    std::vector<HapticPattern> device;
    Haptics::SetBackend([&device](HapticPattern p) { device.push_back(p); });
    Haptics::Selection();
    Haptics::Success();
    Haptics::Selection();
    const std::deque<HapticPattern> expected{HapticPattern::Selection, HapticPattern::Success, HapticPattern::Selection};
    EXPECT_EQ(Haptics::Recorded(), expected);
    EXPECT_EQ(device, std::vector<HapticPattern>(expected.begin(), expected.end()));
    EXPECT_EQ(Haptics::Count(HapticPattern::Selection), 2u);
    EXPECT_EQ(Haptics::Count(HapticPattern::Success), 1u);
    EXPECT_STREQ(platform::HapticPatternName(HapticPattern::Success), "Success");
}

TEST_F(HapticsTest, KeepsTheMostRecentRequests) {
    for (std::size_t i = 0; i < Haptics::kMaxRecorded + 5; ++i) Haptics::Selection();
    Haptics::Success();
    EXPECT_EQ(Haptics::Recorded().size(), Haptics::kMaxRecorded);
    EXPECT_EQ(Haptics::Recorded().back(), HapticPattern::Success);
    EXPECT_EQ(Haptics::TotalCount(), Haptics::kMaxRecorded + 6);
}

}  // namespace
}  // namespace sdltest
