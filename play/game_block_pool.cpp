/*
 * Builds the board's objects as inactive nodes from layout names, then lends them out by
 * activating them. Init makes the player, the two ghosts and the four movable lists; the fixed
 * list is filled when a stage change names a new kind, or one node at a time on demand. For player
 * and obstacles the active flag is the only record of being taken, so deactivating a node returns
 * it to the pool. A theme or kind change destroys the nodes it replaces, so callers must not keep
 * pointers across those events.
 */
#include "play/game_block_pool.h"

#include <fmt/format.h>

#include "foundation/eventbus/event_bus.h"
#include "foundation/seam_slot.h"
#include "platform/layout/layout_library.h"
#include "platform/runtime/errors.h"
#include "platform/engine/sprite_renderer.h"
#include "play/block_theme_infos.h"
#include "play/hint_block.h"
#include "play/tuning.h"

using Orientation = BlockOrientation::Orientation;
using Korvo::GameEventType;
using Korvo::EventBusSystem::EventBus;
using Korvo::EventBusSystem::EventParam;

namespace {

class PackagedPoolSource final : public BlockPoolSource {
public:
    std::string GetPlayerTemplate() override { return GameBlockPool::kDefaultPlayerTemplate; }
    std::string GetBlockTemplate(Korvo::BlockTheme theme, Orientation orientation, Korvo::BlockType type,
                                 std::int32_t length) override {
        if (auto* themes = platform::FindComponent<BlockThemeInfos>(true))
            return themes->GetBlockTemplate(theme, orientation, type, length);
        // Nothing is cached here: without a scene component this table is built again for each
        // request, which makes 20 times during one CreateBlocks.
        BlockThemeInfos packaged;
        packaged.themeInfoList = BlockThemeInfos::PackagedThemes();
        packaged.Init();
        return packaged.GetBlockTemplate(theme, orientation, type, length);
    }
    Korvo::ObstacleFixedType GetObstacleFixedType(Korvo::ModeType mode) override {
        return Tuning::Current().Mode(mode).obstacleFixed;
    }
};

}  // namespace

// The pool asks for the source each time it needs a player or block template, so a replaced source
// affects the next node made and not those already pooled.
std::shared_ptr<BlockPoolSource> BlockPoolSource::Current() {
    return Korvo::SeamSlot<BlockPoolSource, PackagedPoolSource>::Current();
}
bool BlockPoolSource::IsInstalled() { return Korvo::SeamSlot<BlockPoolSource, PackagedPoolSource>::IsInstalled(); }
std::shared_ptr<BlockPoolSource> BlockPoolSource::Install(std::shared_ptr<BlockPoolSource> impl) {
    return Korvo::SeamSlot<BlockPoolSource, PackagedPoolSource>::Install(std::move(impl));
}

std::vector<std::string> GameBlockPool::PackagedFixedTemplates() {
    std::vector<std::string> names;
    // Numbering starts at 1 while the list starts at 0, so a kind with value 4 reads
    // "blocks/fixed_005".
    for (int i = 1; i <= 18; ++i) names.push_back(fmt::format("blocks/fixed_{0:03}", i));
    return names;
}

void GameBlockPool::Init(Korvo::BlockTheme theme) {
    // Stored before anything is built, because CreateBlock takes the theme from this field.
    blockTheme = theme;
    // The flag keeps a repeated Init from registering the handler twice, which would rebuild the
    // lists twice per event.
    if (!subscribed_) {
        EventBus::Subscribe<GameEventType>({this, &GameBlockPool::OnGameEvent});
        subscribed_ = true;
    }
    CreatePlayerBlock();
    CreateHintBlock();
    CreateBlocks();
}

void GameBlockPool::OnDestroy() {
    // The bus holds a plain pointer to this component, so the registration must end with it.
    if (subscribed_) EventBus::Unsubscribe<GameEventType>({this, &GameBlockPool::OnGameEvent});
    subscribed_ = false;
}

platform::Node* GameBlockPool::NewInactive(const std::string& layoutName) {
    platform::layout::LayoutLibrary& library = layouts ? *layouts : platform::layout::LayoutLibrary::Packaged();
    platform::Node* object = library.Instantiate(layoutName).Root();
    // A node left active here would look taken, and TakeFree would pass over it.
    object->SetActive(false);
    return object;
}

void GameBlockPool::CreatePlayerBlock() { player = NewInactive(BlockPoolSource::Current()->GetPlayerTemplate()); }

void GameBlockPool::CreateHintBlock() {
    for (auto* slot : {&hintObj_2, &hintObj_3}) {
        platform::Node* ghost = NewInactive(slot == &hintObj_2 ? hintBlockTemplate_2 : hintBlockTemplate_3);
        // Ghosts are the exception to the active flag: they stay active and are hidden by standing
        // at the park position.
        ghost->SetActive(true);
        ghost->SetPosition(HintBlock::kParkPosition);
        // Beneath the blocks.
        for (auto* sprite : ghost->GetComponentsInChildren<platform::SpriteRenderer>(true)) sprite->SetSortingOrder(-1);
        *slot = ghost;
    }
}

void GameBlockPool::CreateBlocks() {
    // This drops handles only. A theme change destroys the old nodes through ClearAllBlocks before
    // coming here.
    blockH2List.clear();
    blockH3List.clear();
    blockV2List.clear();
    blockV3List.clear();
    const struct {
        NodeList* list;
        Orientation orientation;
        std::int32_t length;
    } shapes[] = {{&blockH2List, Orientation::Horizontal, 2},
                  {&blockH3List, Orientation::Horizontal, 3},
                  {&blockV2List, Orientation::Vertical, 2},
                  {&blockV3List, Orientation::Vertical, 3}};
    // Four shapes of five nodes give 20 to start with; GetBlock lengthens a list when it runs out.
    for (const auto& shape : shapes)
        for (std::int32_t i = 0; i < DEFAULT_BLOCK_POOL_SIZE; ++i)
            shape.list->push_back(CreateBlock(shape.orientation, Korvo::BlockType::obstacle, shape.length));
}

platform::Node* GameBlockPool::CreateBlock(Orientation orientation, Korvo::BlockType blockType, std::int32_t length) {
    return NewInactive(BlockPoolSource::Current()->GetBlockTemplate(blockTheme, orientation, blockType, length));
}

platform::Node* GameBlockPool::CreateObstacleFixed(Korvo::ObstacleFixedType type) {
    const auto index = static_cast<std::size_t>(type);
    // Both tests come before the lookup. With the 18 packaged names the valid indices are 0 to 17,
    // and none is refused whatever its value.
    if (type == Korvo::ObstacleFixedType::none || index >= obstacleFixedTemplates.size())
        throw platform::IndexOutOfRangeException("no fixed-obstacle template for kind " + Korvo::EnumToString(type));
    return NewInactive(obstacleFixedTemplates[index]);
}

void GameBlockPool::CreateObstacleFixedBlocks(Korvo::ObstacleFixedType type) {
    blockFixedList.clear();
    for (std::int32_t i = 0; i < DEFAULT_BLOCK_POOL_SIZE; ++i) blockFixedList.push_back(CreateObstacleFixed(type));
}

platform::Node* GameBlockPool::GetPlayerBlock() {
    // Returns null while no player node exists, as between ClearPlayerBlock and the next
    // CreatePlayerBlock.
    if (auto* p = player.Get()) p->SetActive(true);
    return player.Get();
}

GameBlockPool::NodeList& GameBlockPool::ListFor(Orientation orientation, std::int32_t length) {
    if (orientation == Orientation::Horizontal) return length == 2 ? blockH2List : blockH3List;
    return length == 2 ? blockV2List : blockV3List;
}

platform::Node* GameBlockPool::TakeFree(NodeList& list) {
    for (auto& handle : list)
        if (auto* n = handle.Get(); n && !n->ActiveSelf()) {
            // Activated before it is returned, so the next request cannot receive the same node.
            n->SetActive(true);
            return n;
        }
    return nullptr;
}

platform::Node* GameBlockPool::GetBlock(Orientation orientation, Korvo::BlockType blockType, std::int32_t length) {
    NodeList& list = ListFor(orientation, length);
    if (auto* n = TakeFree(list)) return n;
    platform::Node* made = CreateBlock(orientation, blockType, length);
    // The new node joins the list, so a sixth block of one shape leaves six for later puzzles
    // until the theme changes.
    list.push_back(made);
    made->SetActive(true);
    return made;
}

platform::Node* GameBlockPool::GetObstacleFixedBlock(Korvo::ObstacleFixedType type) {
    if (auto* n = TakeFree(blockFixedList)) return n;
    platform::Node* made = CreateObstacleFixed(type);
    blockFixedList.push_back(made);
    made->SetActive(true);
    return made;
}

void GameBlockPool::Clear() {
    // Ghosts are moved away rather than deactivated, since nothing in the pool would activate them
    // again.
    for (auto* ghost : {hintObj_2.Get(), hintObj_3.Get()})
        if (ghost) ghost->SetPosition(HintBlock::kParkPosition);
    if (auto* p = player.Get()) p->SetActive(false);
    for (NodeList* list : {&blockH2List, &blockH3List, &blockV2List, &blockV3List, &blockFixedList})
        for (auto& handle : *list)
            if (auto* n = handle.Get()) n->SetActive(false);
}

void GameBlockPool::ClearPlayerBlock() {
    if (auto* p = player.Get()) platform::Destroy(p);
    player.Reset();
}

void GameBlockPool::UpdatePlayer() {
    // The new player node starts inactive and appears with the next GetPlayerBlock.
    ClearPlayerBlock();
    CreatePlayerBlock();
}

void GameBlockPool::ClearAllBlocks() {
    // The fixed list is left out because its templates depend on the kind, not on the theme.
    ClearBlocks(blockH2List);
    ClearBlocks(blockH3List);
    ClearBlocks(blockV2List);
    ClearBlocks(blockV3List);
}

void GameBlockPool::ClearBlocks(NodeList& list) {
    for (auto& handle : list)
        if (auto* n = handle.Get()) platform::Destroy(n);
    list.clear();
}

void GameBlockPool::OnGameEvent(GameEventType e, const EventParam& param) {
    if (e == GameEventType::ChangeStageType) {
        const auto t = BlockPoolSource::Current()->GetObstacleFixedType(param.As<Korvo::ModeType>());
        // A mode without fixed obstacles keeps the old list, so returning to a mode of the same
        // kind rebuilds nothing.
        if (t == Korvo::ObstacleFixedType::none || t == obstacleFixedType) return;
        obstacleFixedType = t;
        // Must precede the rebuild, which only forgets the handles and would leave the old nodes
        // in the scene.
        ClearBlocks(blockFixedList);
        CreateObstacleFixedBlocks(t);
    } else if (e == GameEventType::ChangeBlockTheme) {
        blockTheme = param.As<Korvo::BlockTheme>();
        ClearAllBlocks();
        CreateBlocks();
    }
}
