#pragma once
// What the play-wide settings (G) and the mode table (GameModeControl) need from the platform
// beyond the engine core and the widget layer, and from the services above play, as small
// interfaces: the screen with its per-device settings, background music, and analytics. The
// platform back end, the services (or a test) register an implementation (Install); until then
// each interface answers with a quiet default, so play builds, runs and tests on its own.
//
//   PlayMusic::Install(std::make_shared<MixerMusic>());
//   ScopedPlaySeam<PlayMusic> guard(recorder);        // tests
//
// Current() returns a shared reference, so an implementation replaced while one of its calls
// runs stays alive until that call returns. Main thread only, except PlayAnalytics (any thread).
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "foundation/seam_slot.h"

// The screen and the engine settings that follow the device.
class PlayScreen {
public:
    virtual ~PlayScreen() = default;

    // The screen's size in pixels (portrait: height > width on a phone).
    virtual int Width() = 0;
    virtual int Height() = 0;
    // The screen-sleep time-out follows the device's system setting.
    virtual void SetSleepTimeoutToSystemSetting() = 0;
    // 0: frames are not tied to the display's refresh.
    virtual void SetVSyncCount(int count) = 0;
    virtual void SetFogEnabled(bool enabled) = 0;

    // The registered screen, or a default of size 0 x 0 that applies nothing.
    static std::shared_ptr<PlayScreen> Current();
    static bool IsInstalled();
    // Registers an implementation (nullptr: back to the default); returns the previous one.
    static std::shared_ptr<PlayScreen> Install(std::shared_ptr<PlayScreen> impl);
};

// Background music by name.
class PlayMusic {
public:
    virtual ~PlayMusic() = default;

    // Plays the music from its start at that volume after that delay in seconds, replacing
    // the music that plays.
    virtual void Play(const std::string& name, float volume, float delay) = 0;

    // The registered player, or a default that plays nothing.
    static std::shared_ptr<PlayMusic> Current();
    static bool IsInstalled();
    static std::shared_ptr<PlayMusic> Install(std::shared_ptr<PlayMusic> impl);
};

// Analytics as play reports to it: started once by G::InitEngineSetting, then told the errors
// the log hook picks up. Current and Install may run on any thread: the hook reports from the
// thread that logged.
class PlayAnalytics {
public:
    virtual ~PlayAnalytics() = default;

    // Starts analytics with the game's options; throws when they cannot be used (no key).
    virtual void Start(const std::map<std::string, std::string>& options) = 0;
    // Reports one error or exception message; any thread.
    virtual void RecordException(const std::string& name, const std::string& reason,
                                 const std::string& stackTrace) = 0;

    // The registered analytics, or a default that starts nothing and reports nothing.
    static std::shared_ptr<PlayAnalytics> Current();
    static bool IsInstalled();
    static std::shared_ptr<PlayAnalytics> Install(std::shared_ptr<PlayAnalytics> impl);
};

// Registers an implementation for the guard's lifetime, then puts the previous one back.
template <class Seam>
using ScopedPlaySeam = Korvo::ScopedSeam<Seam>;
