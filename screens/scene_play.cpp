#include "screens/scene_play.h"

#include "foundation/eventbus/event_bus.h"
#include "screens/screens_seams.h"

using Korvo::GameEventType;
using Korvo::SceneType;
using Korvo::EventBusSystem::EventBus;
using Korvo::EventBusSystem::EventParam;

// --- SceneGame ---

void SceneGame::Init() {
    SceneBase::Init();
    ScreensPlay::Current()->InitController(SceneType::Game, node());
}

void SceneGame::Enter() {
    SceneBase::Enter();
    ScreensDevice::Current()->SetNeverSleep();
    ScreensPlay::Current()->EnterController(SceneType::Game);
    EventBus::Dispatch(GameEventType::ChangeScene, EventParam(SceneType::Game));
    enter = true;
}

void SceneGame::Exit() {
    SceneBase::Exit();
    ScreensPlay::Current()->ExitController(SceneType::Game);
    ScreensGameManager::Current()->ClearBlocks();
    ScreensGameManager::Current()->ClearCoins();
    enter = false;
}

void SceneGame::OnGameEvent(GameEventType e) {
    if (e == GameEventType::Tutorial_Start) {
        ScreensPlay::Current()->SetBoardTouch(false);
        tutorial = true;
    } else if (e == GameEventType::Tutorial_End) {
        tutorial = false;
    }
}

void SceneGame::OnUpdate() {
    if (tutorial) return;
    ScreensPlay::Current()->SetBoardTouch(!ScreensGameManager::Current()->IsPopupOpening());
}

void SceneGame::OnApplicationPause(bool paused) {
    if (!paused && enter) EventBus::Dispatch(GameEventType::ApplicationResume);
}

// --- SceneDailyPuzzle ---

void SceneDailyPuzzle::Init() {
    SceneBase::Init();
    ScreensPlay::Current()->InitController(SceneType::DailyPuzzle, node());
}

void SceneDailyPuzzle::Enter() {
    SceneBase::Enter();
    ScreensDevice::Current()->SetNeverSleep();
    ScreensPlay::Current()->EnterController(SceneType::DailyPuzzle);
    EventBus::Dispatch(GameEventType::ChangeScene, EventParam(SceneType::DailyPuzzle));
    enter = true;
}

void SceneDailyPuzzle::Exit() {
    SceneBase::Exit();
    ScreensPlay::Current()->ExitController(SceneType::DailyPuzzle);
    ScreensGameManager::Current()->ClearBlocks();
    ScreensGameManager::Current()->ClearCoins();
    enter = false;
}

void SceneDailyPuzzle::OnUpdate() {
    ScreensPlay::Current()->SetBoardTouch(!ScreensGameManager::Current()->IsPopupOpening());
}

void SceneDailyPuzzle::OnApplicationPause(bool paused) {
    if (!paused && enter) EventBus::Dispatch(GameEventType::ApplicationResume);
}
