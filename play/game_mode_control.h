#pragma once
// The mode table: for every play mode (5 levels, the daily puzzle, 17 theme modes, 18 hard
// packs) its name plate, display name, music, unlock price, block skins and fixed-obstacle
// kind (from the tuning file, play/tuning.h), plus the scene nodes shown while the mode is
// current and the two move labels of its game screen (wired by the scene). It keeps the
// current mode's nodes shown and its music playing, following every ChangeStageType event,
// and chooses a block skin for each stage once per launch.
//
//   auto* modes = node->AddComponent<GameModeControl>();
//   modes->LoadModeInfos(Tuning::Current());
//   modes->GetModeInfo(ModeType::paris).objs.push_back(parisDecor);
//   modes->Init();                                   // game manager start-up
//
// Music goes through PlayMusic (play/play_seams.h); names are localized by the widget layer.
//
// Errors: a mode without a row raises platform::IndexOutOfRangeException from every per-mode
// operation; GetBlockTheme for a mode without stage skins (the daily puzzle, or before Init)
// raises platform::KeyNotFoundException. The tuning file guarantees a row and a non-empty skin
// list for every mode.
//
// Main thread only.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "foundation/eventbus/event_param.h"
#include "platform/engine/component.h"
#include "platform/engine/node.h"
#include "platform/engine/object.h"
#include "platform/ui/label.h"
#include "shared/korvo_enums.h"

class Tuning;

class GameModeControl : public platform::Component {
public:
    // One row of the table.
    struct ModeInfo {
        Korvo::ModeType modeType = Korvo::ModeType::none;
        std::string imgNamePlate;
        std::string name;  // localization key
        std::string bgmName;
        std::int32_t price = 0;
        std::vector<platform::Handle<platform::Node>> objs;  // shown only while the mode is current
        platform::Handle<platform::ui::Label> lblBestMove;
        platform::Handle<platform::ui::Label> lblCurMove;
        Korvo::BlockTheme firstStageBlock = Korvo::BlockTheme::none;  // none: no fixed skin
        std::vector<Korvo::BlockTheme> blockThemes;
        Korvo::ObstacleFixedType obstacleFixed = Korvo::ObstacleFixedType::none;
    };

    GameModeControl() = default;

    // Replaces the rows by the tuning's rows (no nodes or labels yet).
    void LoadModeInfos(const Tuning& tuning);

    // Subscribes to the event bus, turns a stored daily current mode into beginner (stored),
    // prepares the per-stage skin choice of every stage mode and makes the stored mode current.
    // Reads the packaged tuning first when no rows are loaded.
    void Init();

    ModeInfo& GetModeInfo(Korvo::ModeType _modeType);
    const ModeInfo& GetModeInfo(Korvo::ModeType _modeType) const;
    std::string GetSpriteName_Plate(Korvo::ModeType _modeType) const;
    // The display name in the current language.
    std::string GetModeName(Korvo::ModeType _modeType) const;
    std::int32_t GetModePrice(Korvo::ModeType _modeType) const;
    Korvo::ObstacleFixedType GetObstacleFixedType(Korvo::ModeType _modeType) const;
    // The current mode's move labels (null when the scene wired none).
    platform::ui::Label* GetLabel_CurMove() const;
    platform::ui::Label* GetLabel_BestMove() const;

    // The skin of a stage: chosen once per launch (the mode's first-stage skin for its first
    // stage when the row has one, else drawn from the row's skins) and kept.
    Korvo::BlockTheme GetBlockTheme(Korvo::ModeType _modeType, std::int32_t _stageID);
    // Drawn afresh from the daily row's skins at every call.
    Korvo::BlockTheme GetBlockTheme_DailyPuzzle() const;

    static bool IsLevelMode(Korvo::ModeType _modeType);
    // The id is the mode's first stage id in the puzzle table.
    static bool IsFirstStage(Korvo::ModeType _modeType, std::int32_t _stageID);

    // Makes the mode current: its nodes shown, every other row's hidden, its music played.
    void SetMode(Korvo::ModeType _modeType);
    void SetBGM(Korvo::ModeType _modeType);
    // Plays the music from its start at volume 1, unless it is the music playing now.
    void SetBGM(const std::string& _bgmName);

    void OnGameEvent(Korvo::GameEventType _e, const Korvo::EventBusSystem::EventParam& _param);

    std::vector<ModeInfo> modeInfos;

    const std::string& oldBGM() const { return oldBGM_; }
    const std::string& curBGM() const { return curBGM_; }
    Korvo::ModeType modeType() const { return modeType_; }
    // Mode number to (stage id to the skin chosen for it this launch).
    const std::map<std::int32_t, std::map<std::int32_t, Korvo::BlockTheme>>& stageThemeInfos() const {
        return stageThemeInfos_;
    }

protected:
    void OnDestroy() override;

private:
    static Korvo::BlockTheme DrawTheme(const ModeInfo& row);

    std::string oldBGM_;
    std::string curBGM_;
    std::map<std::int32_t, std::map<std::int32_t, Korvo::BlockTheme>> stageThemeInfos_;
    Korvo::ModeType modeType_ = Korvo::ModeType::none;
    bool subscribed_ = false;
};
