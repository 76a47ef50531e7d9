#include "storage/store_seams.h"

#include "foundation/seam_slot.h"

namespace {

template <class Seam, class Default>
using Slot = Korvo::SeamSlot<Seam, Default>;

class NoGameManager final : public PlayerStoreGameManager {
public:
    void OnChangePlayer() override {}
    const std::vector<std::int32_t>& GetSubscriptionPlayerIdList() override {
        static const std::vector<std::int32_t> none;
        return none;
    }
};

class NoStageTable final : public PlayerStoreStageTable {
public:
    std::int32_t GetTotalMyStarNum(Korvo::ModeType) override { return 0; }
    std::int32_t GetTotalMyPerfectCount() override { return 0; }
};

class NoGameServices final : public PlayerStoreGameServices {
public:
    void SetScore(std::string_view, std::int64_t) override {}
};

class NoAudio final : public PlayerStoreAudio {
public:
    void SetCategoryVolume(std::string_view, float) override {}
};

class EnglishOnly final : public PlayerStoreLocalization {
public:
    std::vector<std::string> KnownLanguages() override { return {"en"}; }
    void SetCurrentLanguage(const std::string&) override {}
};

using GameManagerSlot = Slot<PlayerStoreGameManager, NoGameManager>;
using StageTableSlot = Slot<PlayerStoreStageTable, NoStageTable>;
using GameServicesSlot = Slot<PlayerStoreGameServices, NoGameServices>;
using AudioSlot = Slot<PlayerStoreAudio, NoAudio>;
using LocalizationSlot = Slot<PlayerStoreLocalization, EnglishOnly>;

}  // namespace

std::shared_ptr<PlayerStoreGameManager> PlayerStoreGameManager::Current() { return GameManagerSlot::Current(); }
bool PlayerStoreGameManager::IsInstalled() { return GameManagerSlot::IsInstalled(); }
std::shared_ptr<PlayerStoreGameManager> PlayerStoreGameManager::Install(std::shared_ptr<PlayerStoreGameManager> impl) {
    return GameManagerSlot::Install(std::move(impl));
}

std::shared_ptr<PlayerStoreStageTable> PlayerStoreStageTable::Current() { return StageTableSlot::Current(); }
bool PlayerStoreStageTable::IsInstalled() { return StageTableSlot::IsInstalled(); }
std::shared_ptr<PlayerStoreStageTable> PlayerStoreStageTable::Install(std::shared_ptr<PlayerStoreStageTable> impl) {
    return StageTableSlot::Install(std::move(impl));
}

std::shared_ptr<PlayerStoreGameServices> PlayerStoreGameServices::Current() { return GameServicesSlot::Current(); }
bool PlayerStoreGameServices::IsInstalled() { return GameServicesSlot::IsInstalled(); }
std::shared_ptr<PlayerStoreGameServices> PlayerStoreGameServices::Install(std::shared_ptr<PlayerStoreGameServices> impl) {
    return GameServicesSlot::Install(std::move(impl));
}

std::shared_ptr<PlayerStoreAudio> PlayerStoreAudio::Current() { return AudioSlot::Current(); }
bool PlayerStoreAudio::IsInstalled() { return AudioSlot::IsInstalled(); }
std::shared_ptr<PlayerStoreAudio> PlayerStoreAudio::Install(std::shared_ptr<PlayerStoreAudio> impl) {
    return AudioSlot::Install(std::move(impl));
}

std::shared_ptr<PlayerStoreLocalization> PlayerStoreLocalization::Current() { return LocalizationSlot::Current(); }
bool PlayerStoreLocalization::IsInstalled() { return LocalizationSlot::IsInstalled(); }
std::shared_ptr<PlayerStoreLocalization> PlayerStoreLocalization::Install(std::shared_ptr<PlayerStoreLocalization> impl) {
    return LocalizationSlot::Install(std::move(impl));
}
