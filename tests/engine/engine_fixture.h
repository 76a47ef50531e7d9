#pragma once
// Shared helpers of the engine tests: a fresh headless engine per test and a component that
// records its lifecycle calls into one journal.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/test_engine.h"

namespace enginetest {

inline std::vector<std::string>& Journal() {
    static std::vector<std::string> journal;
    return journal;
}

inline void Note(const std::string& entry) { Journal().push_back(entry); }

// Records "<label>.<call>" for every lifecycle call.
class Recorder : public platform::Component {
public:
    explicit Recorder(std::string label = "R") : label(std::move(label)) {}
    std::string label;

protected:
    void OnCreate() override { Note(label + ".create"); }
    void OnEnable() override { Note(label + ".enable"); }
    void OnDisable() override { Note(label + ".disable"); }
    void OnStart() override { Note(label + ".start"); }
    void OnUpdate() override { Note(label + ".update"); }
    void OnLateUpdate() override { Note(label + ".late"); }
    void OnDestroy() override { Note(label + ".destroy"); }
    void OnApplicationPause(bool paused) override { Note(label + (paused ? ".pause" : ".resume")); }
    void OnApplicationQuit() override { Note(label + ".quit"); }
};

class EngineTest : public ::testing::Test {
protected:
    EngineTest() { Journal().clear(); }
    ~EngineTest() override { Journal().clear(); }

    // Journal entries since the last call.
    std::vector<std::string> Take() {
        std::vector<std::string> out = Journal();
        Journal().clear();
        return out;
    }

    platform::TestEngine engine;
};

using Strings = std::vector<std::string>;

}  // namespace enginetest
