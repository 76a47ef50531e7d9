#pragma once
// What the screens, the popups and the back key need from the rest of the game, as small
// interfaces: the game manager's facade, the play screens' stage controllers with the board's
// touch switch, and the device's screen-sleep setting. The real objects register an
// implementation at start-up (Install); until then each interface answers with a do-nothing
// default, so the screens build, run and test on their own.
//
//   ScreensGameManager::Install(std::make_shared<GameManagerScreens>());     // start-up
//   ScopedScreensSeam<ScreensPlay> guard(recorder);                         // tests
//
// ScreensFacade is a ready implementation of the popup and screen half of the facade: it
// forwards to one PopupControl and one SceneChanger, as the game manager's own facade does, and
// leaves the play calls (pause popup, blocks, coins) to a subclass.
//
// Current() returns a shared reference, so an implementation replaced while one of its calls
// runs stays alive until that call returns. Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

#include "foundation/seam_slot.h"
#include "platform/engine/object.h"
#include "shared/korvo_enums.h"

namespace platform {
class Node;
}

class PopupBase;
class PopupControl;
class SceneChanger;

// The game manager's facade as the screens and popups call it.
class ScreensGameManager {
public:
    virtual ~ScreensGameManager() = default;

    // --- popups ---
    // Opens the popup of that type; null when it is already open (nothing is shown then and
    // onClose is dropped). onClose runs once, when the popup has finished closing.
    virtual PopupBase* OpenPopup(Korvo::PopupType type, std::function<void()> onClose);
    PopupBase* OpenPopup(Korvo::PopupType type) { return OpenPopup(type, {}); }
    // The popup as its own class: null when it is already open or is of another class.
    template <class P>
    P* OpenPopupAs(Korvo::PopupType type, std::function<void()> onClose = {}) {
        return dynamic_cast<P*>(OpenPopup(type, std::move(onClose)));
    }
    // Closes with the popup's closing animation.
    virtual void ClosePopup(Korvo::PopupType type);
    virtual void ClosePopupWithoutTween(Korvo::PopupType type);
    // The popup of that type when it is open, else null.
    virtual PopupBase* GetOpeningPopup(Korvo::PopupType type);
    // The popup opened last of those open; none when none is open.
    virtual Korvo::PopupType GetTopPopupType();
    // Any popup is open (the transition and loading popups included).
    virtual bool IsPopupOpening();
    // The input blocker is up, or the loading or transition popup is open.
    virtual bool IsScreenBlocked();
    virtual void OpenBlock();
    virtual void CloseBlock();
    // The loading popups: loading (blocks the screen), loadingSave and loadingLoad.
    virtual void OpenLoading();
    virtual void CloseLoading();
    virtual void OpenLoading_DataSave();
    virtual void CloseLoading_DataSave();
    virtual void OpenLoading_DataLoad();
    virtual void CloseLoading_DataLoad();

    // --- screens ---
    virtual void ChangeTo(Korvo::SceneType type);
    // The stage selection of a mode, a stage of the current mode, the daily puzzle.
    virtual void ChangeToSelectStage(Korvo::ModeType mode);
    virtual void ChangeToGame(std::int32_t stageID);
    virtual void ChangeToDailyPuzzle();
    virtual Korvo::SceneType GetCurSceneType();

    // --- play ---
    // The pause popup of the current stage controller.
    virtual void OpenPausePanel();
    // Every block object back to the pool.
    virtual void ClearBlocks();
    // The coins on the board removed.
    virtual void ClearCoins();

    // The registered facade, or a default that opens nothing, reports no popup and no screen,
    // and does nothing.
    static std::shared_ptr<ScreensGameManager> Current();
    static bool IsInstalled();
    // Registers an implementation (nullptr: back to the default); returns the previous one.
    static std::shared_ptr<ScreensGameManager> Install(std::shared_ptr<ScreensGameManager> impl);
};

// The popup and screen calls forwarded to one popup stack and one screen changer (either may
// be left out; calls to a missing or destroyed one answer like the default).
class ScreensFacade : public ScreensGameManager {
public:
    ScreensFacade(PopupControl* popups, SceneChanger* scenes);

    using ScreensGameManager::OpenPopup;
    PopupBase* OpenPopup(Korvo::PopupType type, std::function<void()> onClose) override;
    void ClosePopup(Korvo::PopupType type) override;
    void ClosePopupWithoutTween(Korvo::PopupType type) override;
    PopupBase* GetOpeningPopup(Korvo::PopupType type) override;
    Korvo::PopupType GetTopPopupType() override;
    bool IsPopupOpening() override;
    bool IsScreenBlocked() override;
    void OpenBlock() override;
    void CloseBlock() override;
    void OpenLoading() override;
    void CloseLoading() override;
    void OpenLoading_DataSave() override;
    void CloseLoading_DataSave() override;
    void OpenLoading_DataLoad() override;
    void CloseLoading_DataLoad() override;
    void ChangeTo(Korvo::SceneType type) override;
    void ChangeToSelectStage(Korvo::ModeType mode) override;
    void ChangeToGame(std::int32_t stageID) override;
    void ChangeToDailyPuzzle() override;
    Korvo::SceneType GetCurSceneType() override;

    PopupControl* Popups() const { return popups_.Get(); }
    SceneChanger* Scenes() const { return scenes_.Get(); }

private:
    platform::Handle<PopupControl> popups_;
    platform::Handle<SceneChanger> scenes_;
};

// The stage controllers of the two play screens (the level controller on the game screen,
// the daily controller on the daily-puzzle screen) and the board's touch router.
class ScreensPlay {
public:
    virtual ~ScreensPlay() = default;

    // The screen's controller is found below the screen's node and initialised (once, at
    // start-up).
    virtual void InitController(Korvo::SceneType screen, platform::Node* screenNode);
    virtual void EnterController(Korvo::SceneType screen);
    virtual void ExitController(Korvo::SceneType screen);
    // Whether the board takes touches (the touch router's switch).
    virtual void SetBoardTouch(bool on);

    // The registered implementation, or a default that does nothing.
    static std::shared_ptr<ScreensPlay> Current();
    static bool IsInstalled();
    static std::shared_ptr<ScreensPlay> Install(std::shared_ptr<ScreensPlay> impl);
};

// The device's screen-sleep setting.
class ScreensDevice {
public:
    virtual ~ScreensDevice() = default;

    // The screen may dim and sleep as the device's system setting says. The default passes
    // this on to PlayScreen (play/play_seams.h).
    virtual void SetSleepTimeoutToSystemSetting();
    // The screen never sleeps (during play). The default does nothing.
    virtual void SetNeverSleep();

    static std::shared_ptr<ScreensDevice> Current();
    static bool IsInstalled();
    static std::shared_ptr<ScreensDevice> Install(std::shared_ptr<ScreensDevice> impl);
};

// Registers an implementation for the guard's lifetime, then puts the previous one back.
template <class Seam>
using ScopedScreensSeam = Korvo::ScopedSeam<Seam>;
