#pragma once
// The portrait of the current character (the title screen, the clear popups): its picture and
// its open and closed eyes, following every character change while the screen lives.
//
//   portrait->Init();   // once: follows ChangePlayer from now on
//   portrait->Set();    // shows UserStorage::CurPlayer() now
//
// The art names come from the game manager (play/display_seams.h). Main thread only.
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "shared/korvo_enums.h"

namespace platform::ui {
class Sprite;
class Texture;
}  // namespace platform::ui

class CurPlayer : public platform::Component {
public:
    platform::Handle<platform::ui::Texture> texture;
    platform::Handle<platform::ui::Sprite> imgEyeOpen, imgEyeClose;

    void Init();
    void Set();
    void OnGameEvent(Korvo::GameEventType e);
    // Sets an eye sprite; a character without eye art hides it (an empty sprite name would
    // draw a plain quad).
    static void SetEye(platform::ui::Sprite* eye, std::string name);

protected:
    void OnDestroy() override;

private:
    bool subscribed_ = false;
};
