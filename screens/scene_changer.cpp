#include "screens/scene_changer.h"

#include <string>

#include "platform/engine/log.h"
#include "platform/engine/scene_manager.h"
#include "platform/runtime/errors.h"
#include "play/global_data.h"
#include "screens/panel_transition.h"
#include "screens/scene_base.h"
#include "screens/screens_seams.h"
#include "storage/user_storage.h"

using Korvo::PopupType;
using Korvo::SceneType;

void SceneChanger::Init() {
    for (const auto& h : scenes) {
        if (SceneBase* s = h.Get()) {
            s->Init();
            s->Hide();
        }
    }
}

SceneType SceneChanger::GetCurSceneType() const {
    SceneBase* cur = curScene.Get();
    return cur ? cur->GetSceneType() : SceneType::none;
}

SceneBase* SceneChanger::SceneAt(SceneType type) const {
    const int index = Korvo::ToInt(type);
    SceneBase* s = (index >= 0 && static_cast<std::size_t>(index) < scenes.size())
                       ? scenes[static_cast<std::size_t>(index)].Get()
                       : nullptr;
    if (!s) throw platform::ArgumentOutOfRangeException("SceneChanger: no screen for " + Korvo::EnumToString(type));
    return s;
}

void SceneChanger::ChangeTo(SceneType type) { ChangeTo(SceneAt(type)); }

void SceneChanger::ChangeTo(SceneBase* scene) {
    if (!scene) throw platform::ArgumentNullException("SceneChanger.ChangeTo: no screen");
    PopupBase* popup = ScreensGameManager::Current()->OpenPopup(PopupType::transition, {});
    if (!popup) return;  // a switch is running
    platform::Handle<SceneBase> next(scene);
    platform::Handle<SceneChanger> self(this);
    auto covered = [self, next] {
        if (SceneChanger* c = self.Get()) c->OnDeepDark(next);
    };
    if (auto* transition = dynamic_cast<PanelTransition*>(popup)) {
        transition->Set(covered);
        return;
    }
    // A transition of another class cannot report the covered moment: switch at once.
    platform::Log::Error("[SceneChanger] ChangeTo:: the transition popup is no PanelTransition");
    covered();
    ScreensGameManager::Current()->ClosePopupWithoutTween(PopupType::transition);
}

void SceneChanger::OnDeepDark(platform::Handle<SceneBase> next) {
    if (SceneBase* cur = curScene.Get()) {
        prevScene = cur;
        cur->Exit();
        cur->Hide();
    }
    curScene = next;
    if (SceneBase* s = next.Get()) {
        s->Show();
        s->Enter();
    }
}

void SceneChanger::ChangeToPrev() {
    if (SceneBase* prev = prevScene.Get()) ChangeTo(prev);
}

bool SceneChanger::IsChanging() const {
    return ScreensGameManager::Current()->GetOpeningPopup(PopupType::transition) != nullptr;
}

void SceneChanger::ChangeToSelectStage(Korvo::ModeType mode) {
    if (IsChanging()) return;
    SceneAt(SceneType::SelectStage);
    GlobalData::SetCurStageType(mode);
    ChangeTo(SceneType::SelectStage);
}

void SceneChanger::ChangeToGame(std::int32_t stageID) {
    if (IsChanging()) return;
    SceneAt(SceneType::Game);  // a missing screen raises before the state changes
    GlobalData::SetCurStageID(stageID);
    UserStorage::SetCurStageType(GlobalData::CurStageType());
    ChangeTo(SceneType::Game);
}

void SceneChanger::ChangeToDailyPuzzle() {
    if (IsChanging()) return;
    SceneAt(SceneType::DailyPuzzle);
    GlobalData::SetCurStageType(Korvo::ModeType::daily);
    ChangeTo(SceneType::DailyPuzzle);
}

void SceneChanger::ChangeToLobby() { ChangeTo(std::string_view(LOBBY_SCENE)); }

void SceneChanger::ChangeTo(std::string_view sceneName) {
    // Unloading unused assets and collecting garbage have nothing to do here: the engine frees
    // a scene's objects when it unloads them.
    platform::SceneManager::Load(sceneName);
}
