#pragma once
// The block pool: reusable scene objects for everything shown on the board, so that setting up
// a puzzle only activates and places objects. One player object, two ghosts (lengths 2 and 3),
// lists of movable obstacles by shape in the current block theme, and a list of fixed
// obstacles of the kind the current mode uses. A pooled object is free while inactive.
//
//   pool->Init(GlobalData::BlockTheme());          // the game manager's start-up
//   platform::Node* b = pool->GetBlock(Horizontal, BlockType::obstacle, 2);
//   pool->Clear();                                  // every object free again
//
// Templates are layout files (assets/layouts/blocks/). The pool follows ChangeStageType (a new
// fixed-obstacle kind rebuilds the fixed list) and ChangeBlockTheme (the movable obstacles are
// rebuilt in the new theme). Main thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/eventbus/event_param.h"
#include "platform/engine/component.h"
#include "platform/engine/node.h"
#include "platform/engine/object.h"
#include "puzzle/block.h"
#include "shared/korvo_enums.h"

namespace platform::layout {
class LayoutLibrary;
}

// What the pool asks of the game manager's facade: the templates and the mode table's fixed
// kind. The default reads the shipped files: the default character, the skins of a
// BlockThemeInfos in the scene (else the shipped skins) and the tuning's mode table.
class BlockPoolSource {
public:
    virtual ~BlockPoolSource() = default;
    // The layout of the stored character's block.
    virtual std::string GetPlayerTemplate() = 0;
    virtual std::string GetBlockTemplate(Korvo::BlockTheme theme, BlockOrientation::Orientation orientation,
                                         Korvo::BlockType blockType, std::int32_t length) = 0;
    virtual Korvo::ObstacleFixedType GetObstacleFixedType(Korvo::ModeType mode) = 0;

    static std::shared_ptr<BlockPoolSource> Current();
    static bool IsInstalled();
    static std::shared_ptr<BlockPoolSource> Install(std::shared_ptr<BlockPoolSource> impl);
};

class GameBlockPool : public platform::Component {
public:
    using NodeList = std::vector<platform::Handle<platform::Node>>;
    static constexpr std::int32_t DEFAULT_BLOCK_POOL_SIZE = 5;
    static constexpr const char* kDefaultPlayerTemplate = "blocks/player_default";

    // --- scene data: layout names ---
    std::string hintBlockTemplate_2 = "blocks/ghost_2";
    std::string hintBlockTemplate_3 = "blocks/ghost_3";
    std::vector<std::string> obstacleFixedTemplates = PackagedFixedTemplates();
    // Where the templates are read (the packaged layouts when none is set).
    platform::layout::LayoutLibrary* layouts = nullptr;

    // --- objects ---
    platform::Handle<platform::Node> player;
    platform::Handle<platform::Node> hintObj_2, hintObj_3;
    NodeList blockH2List, blockH3List, blockV2List, blockV3List;
    NodeList blockFixedList;
    Korvo::BlockTheme blockTheme = Korvo::BlockTheme::none;
    Korvo::ObstacleFixedType obstacleFixedType = Korvo::ObstacleFixedType::none;

    // "blocks/fixed_001" to "blocks/fixed_018", indexed by the fixed kind.
    static std::vector<std::string> PackagedFixedTemplates();

    void Init(Korvo::BlockTheme theme);
    void CreatePlayerBlock();
    void CreateHintBlock();
    void CreateBlocks();
    platform::Node* CreateBlock(BlockOrientation::Orientation orientation, Korvo::BlockType blockType,
                                std::int32_t length);
    platform::Node* CreateObstacleFixed(Korvo::ObstacleFixedType type);
    void CreateObstacleFixedBlocks(Korvo::ObstacleFixedType type);
    platform::Node* GetPlayerBlock();
    platform::Node* GetHintBlock_2() const { return hintObj_2.Get(); }
    platform::Node* GetHintBlock_3() const { return hintObj_3.Get(); }
    platform::Node* GetBlock(BlockOrientation::Orientation orientation, Korvo::BlockType blockType, std::int32_t length);
    platform::Node* GetObstacleFixedBlock(Korvo::ObstacleFixedType type);
    void Clear();
    void ClearPlayerBlock();
    void UpdatePlayer();
    void ClearAllBlocks();
    static void ClearBlocks(NodeList& list);
    void OnGameEvent(Korvo::GameEventType e, const Korvo::EventBusSystem::EventParam& param);

protected:
    void OnDestroy() override;

private:
    platform::Node* NewInactive(const std::string& layoutName);
    NodeList& ListFor(BlockOrientation::Orientation orientation, std::int32_t length);
    static platform::Node* TakeFree(NodeList& list);
    bool subscribed_ = false;
};
