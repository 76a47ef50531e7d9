#pragma once
// The cloud copy of the progress, as the player starts it from the cloud popup: a save
// overwrites the cloud's copy with this device's progress, a load overwrites this device's
// progress with the cloud's copy (storage/cloud_progress_copy.h). A copy is whole and one-way;
// nothing is merged. The game manager holds the component and calls Save and Load once its
// network and sign-in check has passed.
//
// Save: the cloud store is started when it is not yet (the save-in-progress popup meanwhile;
// a failure ends in the notice STRING_SAVE_FAILED); the confirmation shows the cloud's hints,
// stars and coins against this device's; on Ok the save-in-progress popup shows, DELAY seconds
// later every value is written and the store synchronised, then the popup closes and the
// notice says whether the save went through.
//
// Load: the same start (failure: "VK_UI_0079"); no copy in the cloud (no owned-characters list)
// ends in "VK_UI_0078"; the copy is read and checked whole before anything is asked or stored,
// and a damaged one ends in STRING_LOAD_DAMAGED with nothing changed; the confirmation shows
// this device's numbers against the copy's; on Ok, DELAY seconds later, the copy that was
// confirmed is stored in one transaction, the stage table rebuilt, and "VK_UI_0072" shown.
//
// Cancel (or the back key) on a confirmation ends the flow with nothing changed. Every
// in-progress popup is closed before its notice. The cloud store's own time-out answers a
// start or synchronisation that never ends with a failure (storage/cloud_control.h). A start
// answers this flow once: a later start of the store does not run it again. The delay counts
// real seconds, so a paused game clock cannot hold the in-progress popup up. Main thread only.
#include <cstdint>
#include <functional>

#include "platform/engine/component.h"
#include "platform/engine/routine.h"

class GameStorage : public platform::Component {
public:
    static constexpr float DELAY = 0.3f;
    static constexpr const char* STRING_SAVE_FAILED = "VK_UI_0080";
    static constexpr const char* STRING_SAVE_DONE = "VK_UI_0075";
    static constexpr const char* STRING_LOAD_START_FAILED = "VK_UI_0079";
    static constexpr const char* STRING_NO_COPY = "VK_UI_0078";
    static constexpr const char* STRING_LOAD_DONE = "VK_UI_0072";
    static constexpr const char* STRING_LOAD_DAMAGED = "@UI_CLOUD_LOAD_DAMAGED";
    // The device's store refused the copy: nothing of it was stored.
    static constexpr const char* STRING_LOAD_STORE_FAILED = "@UI_CLOUD_LOAD_STORE_FAILED";

    void Save();
    void Load();
    // Whether the cloud holds a copy: its list of owned characters exists.
    bool IsMyPlayersInCloud();
    // The confirm steps, once the cloud store is started.
    void ProcessSave();
    void ProcessLoad();

    // The cloud's numbers read as longs and narrowed to ints, and this device's.
    std::int32_t GetHintInCloud();
    std::int32_t GetTotalStarInCloud();
    std::int32_t GetCoinsInCloud();
    std::int32_t GetHintInLocal();
    std::int32_t GetTotalStarInLocal();
    std::int32_t GetCoinsInLocal();

    // Waits `delay` real seconds once, then runs the action once.
    platform::Routine DoAfterDelay(float delay, std::function<void()> action);

private:
    void WriteAndSynchronise();
    // Starts the cloud store, then runs `onStarted`; on a failure closes the in-progress popup
    // and shows `failedKey`.
    void StartCloud(bool forSave, const char* failedKey, std::function<void()> onStarted);
};
