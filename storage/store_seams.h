#pragma once
// What the player store needs from the rest of the game, as small interfaces: the game
// manager, the stage table, the game-service bridge, the audio categories and the widget
// toolkit's localization. The real objects register an implementation at start-up
// (Install); until then each interface answers with a do-nothing default, so the store
// builds, runs and tests on its own.
//
//   PlayerStoreGameManager::Install(std::make_shared<GameManagerHooks>());
//   ScopedStoreSeam<PlayerStoreStageTable> guard(fakeTable);   // tests
//
// Current() returns a shared reference, so an implementation replaced while one of its calls
// runs stays alive until that call returns. Main thread only, like the store itself.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "foundation/seam_slot.h"
#include "shared/korvo_enums.h"

// The game manager of the main scene.
class PlayerStoreGameManager {
public:
    virtual ~PlayerStoreGameManager() = default;

    // Rebuilds the player block for the newly chosen character (posts ChangePlayer).
    virtual void OnChangePlayer() = 0;
    // The ids of the daily-gift characters, sorted by their get value; callers only read it.
    virtual const std::vector<std::int32_t>& GetSubscriptionPlayerIdList() = 0;

    // The registered manager, or a default that does nothing and lists no characters.
    static std::shared_ptr<PlayerStoreGameManager> Current();
    static bool IsInstalled();
    // Registers an implementation (nullptr: back to the default); returns the previous one.
    static std::shared_ptr<PlayerStoreGameManager> Install(std::shared_ptr<PlayerStoreGameManager> impl);
};

// The stage table's totals over the stored stage records.
class PlayerStoreStageTable {
public:
    virtual ~PlayerStoreStageTable() = default;

    // The stars of the cleared stages of one mode.
    virtual std::int32_t GetTotalMyStarNum(Korvo::ModeType mode) = 0;
    // The stage records with the perfect mark, over every mode of the table.
    virtual std::int32_t GetTotalMyPerfectCount() = 0;

    // The registered table, or a default that answers 0. The store recomputes its totals only
    // when a table is registered (IsInstalled), so that the default never wipes them.
    static std::shared_ptr<PlayerStoreStageTable> Current();
    static bool IsInstalled();
    static std::shared_ptr<PlayerStoreStageTable> Install(std::shared_ptr<PlayerStoreStageTable> impl);
};

// The game-service bridge: leaderboard scores.
class PlayerStoreGameServices {
public:
    virtual ~PlayerStoreGameServices() = default;

    // Reports a score without waiting for a result; ignored while the player is signed out.
    virtual void SetScore(std::string_view leaderboardId, std::int64_t score) = 0;

    // The registered bridge, or a default that reports nothing.
    static std::shared_ptr<PlayerStoreGameServices> Current();
    static bool IsInstalled();
    static std::shared_ptr<PlayerStoreGameServices> Install(std::shared_ptr<PlayerStoreGameServices> impl);
};

// The volumes of the audio categories ("BGM", "SFX").
class PlayerStoreAudio {
public:
    virtual ~PlayerStoreAudio() = default;

    virtual void SetCategoryVolume(std::string_view category, float volume) = 0;

    // The registered audio, or a default that does nothing.
    static std::shared_ptr<PlayerStoreAudio> Current();
    static bool IsInstalled();
    static std::shared_ptr<PlayerStoreAudio> Install(std::shared_ptr<PlayerStoreAudio> impl);
};

// The widget toolkit's localization: its languages and the current one.
class PlayerStoreLocalization {
public:
    virtual ~PlayerStoreLocalization() = default;

    // The codes of the languages the localization has texts for.
    virtual std::vector<std::string> KnownLanguages() = 0;
    virtual void SetCurrentLanguage(const std::string& code) = 0;

    // The registered localization, or a default that knows only "en" (the texts the game
    // ships) and applies nothing.
    static std::shared_ptr<PlayerStoreLocalization> Current();
    static bool IsInstalled();
    static std::shared_ptr<PlayerStoreLocalization> Install(std::shared_ptr<PlayerStoreLocalization> impl);
};

// Registers an implementation for the guard's lifetime, then puts the previous one back.
template <class Seam>
using ScopedStoreSeam = Korvo::ScopedSeam<Seam>;
