// The desktop loop's clock and pacing, driven by hand.
#include <vector>

#include "platform/runtime/errors.h"
#include "platform/sdl/frame_clock.h"
#include "sdl_fixture.h"

namespace sdltest {
namespace {

TEST(FrameClock, CutsGapsLongerThanTheLongestFrame) {
    double now = 50.0;
    sdl::FrameClock clock(0.25, [&now] { return now; });
    clock.BeginFrame();
    const double start = clock.Now();
    now += 0.1;
    clock.BeginFrame();
    EXPECT_NEAR(clock.Now() - start, 0.1, 1e-9);  // a normal frame passes as it is
    now += 10.0;
    clock.BeginFrame();
    EXPECT_NEAR(clock.Now() - start, 0.35, 1e-9);  // a stall counts as 0.25
    EXPECT_NEAR(clock.Skipped(), 9.75, 1e-9);
    now += 0.1;  // within a frame time runs on, live ...
    EXPECT_NEAR(clock.Now() - start, 0.45, 1e-9);
    now += 1.0;  // ... up to the longest frame past its start
    EXPECT_NEAR(clock.Now() - start, 0.6, 1e-9);
}

// Real time read during a long frame is never taken back by the cut at the next frame.
TEST(FrameClock, NeverGoesBackwards) {
    double now = 0.0;
    sdl::FrameClock clock(0.25, [&now] { return now; });
    clock.BeginFrame();
    double last = clock.Now();
    for (double t : {0.1, 2.0, 2.001, 2.1, 2.3, 9.0, 9.01}) {
        now = t;
        if (t == 2.001 || t == 9.01) clock.BeginFrame();
        const double v = clock.Now();
        EXPECT_GE(v, last) << t;
        last = v;
    }
}

TEST(FrameClock, RefusesAnUnusableLongestFrame) {
    for (double bad : {0.0, -1.0, std::numeric_limits<double>::infinity(), std::nan("")})
        EXPECT_THROW(sdl::FrameClock{bad}, platform::ArgumentOutOfRangeException) << bad;
}

TEST(FramePacer, SleepsOutTheRestOfTheFrame) {
    double now = 0.0;
    std::vector<double> sleeps;
    sdl::FramePacer pacer([&now] { return now; }, [&](double s) {
        sleeps.push_back(s);
        now += s;
    });
    pacer.BeginFrame();
    now += 0.004;
    EXPECT_NEAR(pacer.EndFrame(50), 0.016, 1e-9);  // 20 ms slots
    pacer.BeginFrame();
    now += 0.030;                     // a slow frame
    EXPECT_EQ(pacer.EndFrame(50), 0.0);
    pacer.BeginFrame();
    EXPECT_EQ(pacer.EndFrame(-1), 0.0);  // no target: no pacing
    EXPECT_EQ(pacer.EndFrame(0), 0.0);
    ASSERT_EQ(sleeps.size(), 1u);
}

}  // namespace
}  // namespace sdltest
