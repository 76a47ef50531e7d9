#pragma once
// Scripted stand-ins for the engine's generator and the library generator.
#include <cstdint>
#include <deque>
#include <utility>
#include <vector>

#include "platform/engine/engine_random.h"
#include "platform/runtime/system_random.h"

namespace korvo_test {

// Answers Range with the scripted offsets (min + offset) and Value with the scripted floats;
// records every seed and range asked for.
class ScriptedEngineGenerator : public platform::RandomGenerator {
public:
    std::deque<std::int32_t> rangeOffsets;
    std::deque<float> values;
    std::vector<std::int32_t> seeds;
    std::vector<std::pair<std::int32_t, std::int32_t>> ranges;
    int valueCalls = 0;

    void InitState(std::int32_t seed) override { seeds.push_back(seed); }
    std::int32_t Range(std::int32_t minInclusive, std::int32_t maxExclusive) override {
        ranges.emplace_back(minInclusive, maxExclusive);
        std::int32_t offset = 0;
        if (!rangeOffsets.empty()) {
            offset = rangeOffsets.front();
            rangeOffsets.pop_front();
        }
        return minInclusive + offset;
    }
    float Value() override {
        ++valueCalls;
        float v = 0.0f;
        if (!values.empty()) {
            v = values.front();
            values.pop_front();
        }
        return v;
    }
};

// Answers Next with min + the scripted offset and NextDouble with the scripted doubles.
class ScriptedSystemRandom : public platform::SystemRandom {
public:
    std::deque<std::int32_t> nextOffsets;
    std::deque<double> doubles;
    std::vector<std::pair<std::int32_t, std::int32_t>> nextCalls;
    int doubleCalls = 0;

    std::int32_t Next(std::int32_t minValue, std::int32_t maxValue) override {
        nextCalls.emplace_back(minValue, maxValue);
        std::int32_t offset = 0;
        if (!nextOffsets.empty()) {
            offset = nextOffsets.front();
            nextOffsets.pop_front();
        }
        return minValue + offset;
    }
    double NextDouble() override {
        ++doubleCalls;
        double v = 0.0;
        if (!doubles.empty()) {
            v = doubles.front();
            doubles.pop_front();
        }
        return v;
    }
    int Draws() const { return static_cast<int>(nextCalls.size()) + doubleCalls; }
};

}  // namespace korvo_test
