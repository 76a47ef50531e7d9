#pragma once
// The achievement reporter. It stands in until the achievements are built: Init starts
// nothing, so no progress is reported to the game service yet.
class AchievementControl {
public:
    AchievementControl() = delete;
    static void Init() {}
};
