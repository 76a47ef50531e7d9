#include "screens/game_storage.h"

#include <memory>
#include <string>
#include <utility>

#include "platform/engine/log.h"
#include "platform/ui/localization.h"
#include "puzzle/table_stage.h"
#include "screens/cloud_save_popups.h"
#include "screens/panel_notices.h"
#include "screens/screens_seams.h"
#include "shared/constants.h"
#include "storage/cloud_control.h"
#include "storage/cloud_progress_copy.h"
#include "storage/user_storage.h"

using C = Korvo::Constants;
using Korvo::PopupType;

namespace {

void Notice(const char* key) {
    if (auto* notice = ScreensGameManager::Current()->OpenPopupAs<PanelNotice>(PopupType::notice))
        notice->Set(platform::ui::Localization::Get(key));
}

std::int32_t Narrowed(std::int64_t value) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(value)); }

}  // namespace

bool GameStorage::IsMyPlayersInCloud() { return CloudControl::instance()->GetList(C::KEY_MY_PLAYERS).has_value(); }

std::int32_t GameStorage::GetHintInCloud() { return Narrowed(CloudControl::instance()->GetLong(C::KEY_HINT)); }
std::int32_t GameStorage::GetTotalStarInCloud() { return Narrowed(CloudControl::instance()->GetLong(C::KEY_TOTAL_STAR)); }
std::int32_t GameStorage::GetCoinsInCloud() { return Narrowed(CloudControl::instance()->GetLong(C::KEY_COIN)); }
std::int32_t GameStorage::GetHintInLocal() { return UserStorage::Hint(); }
std::int32_t GameStorage::GetTotalStarInLocal() { return UserStorage::TotalStar(); }
std::int32_t GameStorage::GetCoinsInLocal() { return UserStorage::Coin(); }

platform::Routine GameStorage::DoAfterDelay(float delay, std::function<void()> action) {
    co_await platform::WaitForRealSeconds(delay);
    action();
}

void GameStorage::StartCloud(bool forSave, const char* failedKey, std::function<void()> onStarted) {
    CloudControl* cloud = CloudControl::instance();
    if (cloud->IsInitialised()) return onStarted();
    auto gm = ScreensGameManager::Current();
    forSave ? gm->OpenLoading_DataSave() : gm->OpenLoading_DataLoad();
    // The control keeps its start callback for every later start event: this flow hears one.
    auto answered = std::make_shared<bool>(false);
    cloud->Init([answered, forSave, failedKey, onStarted = std::move(onStarted)](bool ok) {
        if (*answered) return;
        *answered = true;
        auto gm = ScreensGameManager::Current();
        forSave ? gm->CloseLoading_DataSave() : gm->CloseLoading_DataLoad();
        if (!ok) return Notice(failedKey);
        onStarted();
    });
}

void GameStorage::Save() {
    platform::Handle<GameStorage> self(this);
    StartCloud(true, STRING_SAVE_FAILED, [self] {
        if (GameStorage* s = self.Get()) s->ProcessSave();
    });
}

void GameStorage::Load() {
    platform::Handle<GameStorage> self(this);
    StartCloud(false, STRING_LOAD_START_FAILED, [self] {
        if (GameStorage* s = self.Get()) s->ProcessLoad();
    });
}

void GameStorage::ProcessSave() {
    auto* confirm = ScreensGameManager::Current()->OpenPopupAs<PanelWarningDataSave>(PopupType::warningDataSave);
    if (!confirm) return;  // already open: that one answers
    platform::Handle<GameStorage> self(this);
    confirm->Set({GetHintInCloud(), GetHintInLocal(), GetTotalStarInCloud(), GetTotalStarInLocal(), GetCoinsInCloud(),
                  GetCoinsInLocal()},
                 [self](bool ok) {
                     GameStorage* s = self.Get();
                     if (!ok || !s) return;
                     ScreensGameManager::Current()->OpenLoading_DataSave();
                     s->StartRoutine(s->DoAfterDelay(DELAY,
                                                     [self] {
                                                         if (GameStorage* g = self.Get()) g->WriteAndSynchronise();
                                                     }),
                                     "DoAfterDelay");
                 });
}

void GameStorage::WriteAndSynchronise() {
    CloudControl* cloud = CloudControl::instance();
    CloudProgressCopy::Write(*cloud, TableStage::instance()->GetUnlockedStageDatas());
    cloud->Synchronise([](bool ok) {
        ScreensGameManager::Current()->CloseLoading_DataSave();
        Notice(ok ? STRING_SAVE_DONE : STRING_SAVE_FAILED);
    });
}

void GameStorage::ProcessLoad() {
    if (!IsMyPlayersInCloud()) return Notice(STRING_NO_COPY);
    CloudProgressCopy::ReadResult read =
        CloudProgressCopy::Read(*CloudControl::instance(), TableStage::instance()->GetAllStageDataKey());
    if (!read.copy) {
        platform::Log::Warning("[GameStorage] ProcessLoad:: the cloud copy is refused: " + read.error);
        return Notice(STRING_LOAD_DAMAGED);
    }
    auto* confirm = ScreensGameManager::Current()->OpenPopupAs<PanelWarningDataLoad>(PopupType::warningDataLoad);
    if (!confirm) return;
    // What the player confirms is what is stored, whatever the store hears meanwhile.
    auto copy = std::make_shared<const CloudProgressCopy::Copy>(std::move(*read.copy));
    platform::Handle<GameStorage> self(this);
    confirm->Set({GetHintInLocal(), copy->Hint(), GetTotalStarInLocal(), copy->TotalStar(), GetCoinsInLocal(),
                  copy->Coin()},
                 [self, copy](bool ok) {
                     GameStorage* s = self.Get();
                     if (!ok || !s) return;
                     ScreensGameManager::Current()->OpenLoading_DataLoad();
                     s->StartRoutine(s->DoAfterDelay(DELAY,
                                                     [copy] {
                                                         ScreensGameManager::Current()->CloseLoading_DataLoad();
                                                         TableStage* table = TableStage::instance();
                                                         const bool stored = CloudProgressCopy::Apply(
                                                             *copy, table->GetAllStageDataKey());
                                                         table->Set();
                                                         Notice(stored ? STRING_LOAD_DONE : STRING_LOAD_STORE_FAILED);
                                                     }),
                                     "DoAfterDelay");
                 });
}
