#include "play/game_mode_control.h"

#include "foundation/delegate.h"
#include "foundation/enum_util.h"
#include "foundation/eventbus/event_bus.h"
#include "foundation/math_util.h"
#include "platform/runtime/errors.h"
#include "platform/ui/localization.h"
#include "play/play_seams.h"
#include "play/tuning.h"
#include "puzzle/table_puzzle.h"
#include "storage/user_storage.h"

using Korvo::BlockTheme;
using Korvo::GameEventType;
using Korvo::ModeType;
using Korvo::EventBusSystem::EventBus;
using Korvo::EventBusSystem::EventParam;

void GameModeControl::LoadModeInfos(const Tuning& tuning) {
    std::vector<ModeInfo> rows;
    rows.reserve(tuning.Modes().size());
    for (const ModeTuning& t : tuning.Modes()) {
        ModeInfo row;
        row.modeType = t.modeType;
        row.imgNamePlate = t.imgNamePlate;
        row.name = t.name;
        row.bgmName = t.bgmName;
        row.price = t.price;
        row.firstStageBlock = t.firstStageBlock;
        row.blockThemes = t.blockThemes;
        row.obstacleFixed = t.obstacleFixed;
        rows.push_back(std::move(row));
    }
    modeInfos = std::move(rows);
}

void GameModeControl::Init() {
    if (modeInfos.empty()) LoadModeInfos(Tuning::Current());

    EventBus::Subscribe<GameEventType>(
        Korvo::Delegate<GameEventType, const EventParam&>(this, &GameModeControl::OnGameEvent));
    subscribed_ = true;

    if (UserStorage::CurStageType() == ModeType::daily) UserStorage::SetCurStageType(ModeType::beginner);

    stageThemeInfos_.clear();
    for (ModeType mode : Korvo::EnumUtil::GetAllStageType()) stageThemeInfos_[Korvo::ToInt(mode)];

    SetMode(UserStorage::CurStageType());
}

void GameModeControl::OnDestroy() {
    if (subscribed_)
        EventBus::Unsubscribe<GameEventType>(
            Korvo::Delegate<GameEventType, const EventParam&>(this, &GameModeControl::OnGameEvent));
    subscribed_ = false;
}

const GameModeControl::ModeInfo& GameModeControl::GetModeInfo(ModeType _modeType) const {
    for (const ModeInfo& row : modeInfos)
        if (row.modeType == _modeType) return row;
    throw platform::IndexOutOfRangeException("the mode table has no row for mode " + Korvo::EnumToString(_modeType));
}

GameModeControl::ModeInfo& GameModeControl::GetModeInfo(ModeType _modeType) {
    return const_cast<ModeInfo&>(static_cast<const GameModeControl*>(this)->GetModeInfo(_modeType));
}

std::string GameModeControl::GetSpriteName_Plate(ModeType _modeType) const { return GetModeInfo(_modeType).imgNamePlate; }

std::string GameModeControl::GetModeName(ModeType _modeType) const {
    return platform::ui::Localization::Get(GetModeInfo(_modeType).name);
}

std::int32_t GameModeControl::GetModePrice(ModeType _modeType) const { return GetModeInfo(_modeType).price; }

Korvo::ObstacleFixedType GameModeControl::GetObstacleFixedType(ModeType _modeType) const {
    return GetModeInfo(_modeType).obstacleFixed;
}

platform::ui::Label* GameModeControl::GetLabel_CurMove() const { return GetModeInfo(modeType_).lblCurMove.Get(); }

platform::ui::Label* GameModeControl::GetLabel_BestMove() const { return GetModeInfo(modeType_).lblBestMove.Get(); }

BlockTheme GameModeControl::DrawTheme(const ModeInfo& row) {
    if (row.blockThemes.empty())
        throw platform::IndexOutOfRangeException("mode " + Korvo::EnumToString(row.modeType) + " has no block skins");
    const auto count = static_cast<std::int32_t>(row.blockThemes.size());
    const std::int32_t index = Korvo::MathUtil::GetRandom(0, count);
    if (index < 0 || index >= count)
        throw platform::IndexOutOfRangeException("block skin index " + std::to_string(index) + " out of range");
    return row.blockThemes[static_cast<std::size_t>(index)];
}

BlockTheme GameModeControl::GetBlockTheme(ModeType _modeType, std::int32_t _stageID) {
    const auto found = stageThemeInfos_.find(Korvo::ToInt(_modeType));
    if (found == stageThemeInfos_.end())
        throw platform::KeyNotFoundException("no stage skins are kept for mode " + Korvo::EnumToString(_modeType));
    std::map<std::int32_t, BlockTheme>& chosen = found->second;
    if (const auto kept = chosen.find(_stageID); kept != chosen.end()) return kept->second;

    const ModeInfo& row = GetModeInfo(_modeType);
    const BlockTheme theme = (row.firstStageBlock != BlockTheme::none && IsFirstStage(_modeType, _stageID))
                                 ? row.firstStageBlock
                                 : DrawTheme(row);
    chosen[_stageID] = theme;
    return theme;
}

BlockTheme GameModeControl::GetBlockTheme_DailyPuzzle() const { return DrawTheme(GetModeInfo(ModeType::daily)); }

bool GameModeControl::IsLevelMode(ModeType _modeType) { return Korvo::EnumUtil::IsLevel(_modeType); }

bool GameModeControl::IsFirstStage(ModeType _modeType, std::int32_t _stageID) {
    return _stageID == TablePuzzle::instance()->GetStartStageId(_modeType);
}

void GameModeControl::SetMode(ModeType _modeType) {
    const ModeInfo& current = GetModeInfo(_modeType);  // a mode without a row changes nothing
    modeType_ = _modeType;
    for (const ModeInfo& row : modeInfos)
        for (const auto& obj : row.objs)
            if (platform::Node* node = obj.Get()) node->SetActive(false);
    for (const auto& obj : current.objs)
        if (platform::Node* node = obj.Get()) node->SetActive(true);
    SetBGM(_modeType);
}

void GameModeControl::SetBGM(ModeType _modeType) { SetBGM(GetModeInfo(_modeType).bgmName); }

void GameModeControl::SetBGM(const std::string& _bgmName) {
    if (_bgmName == curBGM_) return;
    oldBGM_ = curBGM_;
    curBGM_ = _bgmName;
    PlayMusic::Current()->Play(_bgmName, 1.0f, 0.0f);
}

void GameModeControl::OnGameEvent(GameEventType _e, const EventParam& _param) {
    if (_e == GameEventType::ChangeStageType) SetMode(_param.As<ModeType>());
}
