#pragma once
// Shows one in-app screen at a time, behind the transition popup. A switch opens the
// transition through the game manager; when the transition covers the screen, the old screen
// is exited and hidden and the new one shown and entered; the transition then closes itself.
// While a transition is open, further switch requests are dropped.
//
// The start-up scene loads the main scene with the static ChangeToLobby.
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "shared/korvo_enums.h"

class SceneBase;

class SceneChanger : public platform::Component {
public:
    static constexpr const char* LOBBY_SCENE = "WL_Lobby";

    // The screens; the index of an entry is its Korvo::SceneType value (0 to 5).
    std::vector<platform::Handle<SceneBase>> scenes;
    // The screen current before the last switch.
    platform::Handle<SceneBase> prevScene;
    // The current screen; none until the first switch has covered the screen.
    platform::Handle<SceneBase> curScene;

    // Init() then Hide() on every screen in index order (once, at start-up).
    void Init();
    Korvo::SceneType GetCurSceneType() const;
    // Raises ArgumentOutOfRangeException for a type without a screen.
    void ChangeTo(Korvo::SceneType type);
    void ChangeTo(SceneBase* scene);
    void ChangeToPrev();
    // These write the play state for the new screen and switch; while a switch is running the
    // whole request is dropped, the state included.
    void ChangeToSelectStage(Korvo::ModeType mode);
    void ChangeToGame(std::int32_t stageID);
    void ChangeToDailyPuzzle();
    // A switch is running: the transition popup is open.
    bool IsChanging() const;

    static void ChangeToLobby();
    // Loads that engine scene in place of the current one.
    static void ChangeTo(std::string_view sceneName);

private:
    SceneBase* SceneAt(Korvo::SceneType type) const;
    void OnDeepDark(platform::Handle<SceneBase> next);
};
