#pragma once
// The two play screens: the game screen (level, theme and hard modes) and the daily-puzzle
// screen. Each drives its stage controller (through ScreensPlay, screens_seams.h) and decides
// every frame whether the board takes touches: exactly when no popup is open and, on the game
// screen, no tutorial overlay shows.
#include "screens/scene_base.h"

class SceneGame : public SceneBase {
public:
    // The screen is entered.
    bool enter = false;
    // A tutorial overlay is showing.
    bool tutorial = false;

    Korvo::SceneType GetSceneType() override { return Korvo::SceneType::Game; }
    void Init() override;
    void Enter() override;
    // Also returns every block to the pool and removes the board's coins.
    void Exit() override;
    void OnGameEvent(Korvo::GameEventType e) override;

protected:
    void OnUpdate() override;
    void OnApplicationPause(bool paused) override;
};

class SceneDailyPuzzle : public SceneBase {
public:
    bool enter = false;

    Korvo::SceneType GetSceneType() override { return Korvo::SceneType::DailyPuzzle; }
    void Init() override;
    void Enter() override;
    void Exit() override;

protected:
    void OnUpdate() override;
    void OnApplicationPause(bool paused) override;
};
