#pragma once
// One cell of the character grid: the character's owned face (its picture with open and closed
// eyes) or its locked face (a darkened picture, the progress toward its condition, a coin mark
// for a character bought with coins or the plate of the mode whose clears win it), and a select
// mark on the chosen character. Pressing an owned cell chooses it; pressing a locked cell opens
// the lock-info popup. While enabled the cell redraws itself when its character is bought.
//
// Layout (Bind): "<path>" the cell; "<path>/BtnUnlock" (a Button) with "TexPlayer", "EyeOpen",
// "EyeClose"; "<path>/BtnLock" (a Button) with "TexPlayerLock", "EyeOpenLock", "EyeCloseLock",
// "SpriteLock" (a filled Sprite), "CoinMark" and "GetTypeMark" (a Sprite); "<path>/SelectMark".
#include <cstdint>
#include <functional>
#include <string>

#include "foundation/eventbus/event_param.h"
#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "shared/korvo_enums.h"

namespace platform {
class Node;
}
namespace platform::layout {
class LayoutInstance;
}
namespace platform::ui {
class Button;
class Sprite;
class Texture;
}  // namespace platform::ui

class PlayerSelectButton : public platform::Component {
public:
    platform::Handle<platform::ui::Button> btnLock, btnUnlock;
    platform::Handle<platform::ui::Texture> texPlayer, texPlayerLock;
    platform::Handle<platform::ui::Sprite> imgEyeOpen, imgEyeOpen_Lock, imgEyeClose, imgEyeClose_Lock;
    platform::Handle<platform::Node> selectMark;
    platform::Handle<platform::ui::Sprite> spriteLock;
    platform::Handle<platform::Node> coinMark;
    platform::Handle<platform::ui::Sprite> getTypeMark;
    std::int32_t playerID = -1;
    std::function<void(PlayerSelectButton*)> onSelect = [](PlayerSelectButton*) {};

    // Draws character id (-1: the random choice, always owned) and its mark against the choice.
    void Set(std::int32_t id, std::int32_t curPlayerID, std::function<void(PlayerSelectButton*)> onSelect);
    // Shows the mark exactly when this cell's character is the choice, and then reports itself
    // through onSelect.
    void SetSelectMark(std::int32_t curPlayerID);
    std::int32_t GetPlayerID() const { return playerID; }
    bool IsSelectMarkShown() const;

    void SetImage(std::int32_t id);
    void SetLockInfo(std::int32_t id);
    void OnClick_Lock();
    void OnClick_Unlock();
    void OnGameEvent(Korvo::GameEventType e, const Korvo::EventBusSystem::EventParam& param);

    // Binds the cell at `path` of a row instance (see above); raises
    // platform::layout::LayoutError when a node is missing.
    static PlayerSelectButton* Bind(const platform::layout::LayoutInstance& row, const std::string& path);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    bool subscribed_ = false;
};
