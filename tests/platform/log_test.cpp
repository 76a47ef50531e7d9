#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/engine/log.h"

using platform::Log;
using platform::LogCapture;
using platform::LogLevel;

TEST(Log, CapturesLevelsFromEveryThread) {
    Log::SetConsoleEnabled(false);
    LogCapture capture;
    Log::Warning("main warning");
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i)
        threads.emplace_back([i] {
            for (int k = 0; k < 50; ++k) Log::Error("worker " + std::to_string(i));
        });
    for (auto& t : threads) t.join();
    EXPECT_TRUE(capture.Contains("main warning", LogLevel::Warning));
    EXPECT_EQ(capture.Count(LogLevel::Error), 200u);
}

TEST(Log, SinkThatLogsDoesNotRecurse) {
    Log::SetConsoleEnabled(false);
    LogCapture capture;
    int depth = 0, maxDepth = 0;
    auto id = Log::AddSink([&](const platform::LogMessage& m) {
        ++depth;
        maxDepth = std::max(maxDepth, depth);
        if (m.text == "outer") Log::Error("inner");
        --depth;
    });
    Log::Error("outer");
    Log::RemoveSink(id);
    EXPECT_EQ(maxDepth, 1);
    auto messages = capture.Messages();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].text, "outer");
    EXPECT_EQ(messages[1].text, "inner");
}
