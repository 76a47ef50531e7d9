#pragma once
// Score bands of a level: for each entry the lower bounds of its minimum-move steps and of its
// score steps between `min` and `max`. Nothing scores against them yet: the intelligence
// queries answer 0.
//
//   IntelligenceControl::IntelligenceInfo info;
//   info.min = 10; info.max = 40;
//   info.Init(Korvo::ModeType::advanced);   // minSteps {10, 25}, scoreSteps {10, 20, 30}
#include <cstdint>
#include <vector>

#include "platform/engine/component.h"
#include "shared/korvo_enums.h"

class IntelligenceControl : public platform::Component {
public:
    struct IntelligenceInfo {
        enum class ScoreType : std::int32_t { Low = 0, Normal = 1, High = 2, Count = 3 };
        static constexpr std::int32_t MIN_STEP_COUNT = 2;

        std::int32_t min = 0;
        std::int32_t max = 0;
        Korvo::ModeType level = Korvo::ModeType::none;
        std::vector<std::int32_t> minSteps;
        std::vector<std::int32_t> scoreSteps;

        void Init(Korvo::ModeType level);
        void InitMinSteps();
        void InitScoreSteps();
        // n values from min in equal steps of (max - min) / n, the step cut toward zero; none
        // when n is not above 0.
        static std::vector<std::int32_t> CreateSteps(std::int32_t min, std::int32_t max, std::int32_t n);
    };

    std::vector<IntelligenceInfo> intelligenceInfos;

    void Init() {}
    void SetIntelligence(std::int32_t /*stageID*/, Korvo::GameClearResult /*clearResult*/) {}
    std::int32_t GetTotalIntelligence() const { return 0; }
    std::int32_t GetMin(std::int32_t /*stageID*/) const { return 0; }
    std::int32_t CalcIntelligence(std::int32_t /*stageID*/, Korvo::GameClearResult /*clearResult*/) const { return 0; }
};
