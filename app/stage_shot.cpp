/*
 * Builds one playable stage outside the normal game flow and leaves it standing for the caller to
 * render. The constructor checks the mode, redirects storage, checks the stage against the puzzle
 * table, then creates the nodes, the block pool and the controller. The controller gets its blocks
 * through an installed manager that forwards to the pool, and learns the stage from shared globals
 * set just before it enters. Destruction leaves the stage first, then puts back the earlier
 * manager and drops the folder.
 */
#include "app/stage_shot.h"

#include <optional>
#include <stdexcept>
#include <string>

#include "app/board_frame.h"
#include "app/throwaway_data_folder.h"
#include "platform/engine/node.h"
#include "platform/engine/preference_store.h"
#include "platform/layout/layout_library.h"
#include "platform/ui/ui.h"
#include "play/game_block_pool.h"
#include "play/game_controller.h"
#include "play/global_data.h"
#include "play/play_components.h"
#include "play/play_state.h"
#include "play/stage_seams.h"
#include "puzzle/table_puzzle.h"
#include "puzzle/table_stage.h"
#include "shared/enum_names.h"
#include "storage/user_storage.h"

namespace korvo_app {

namespace {

using platform::Node;

// The game manager's facade over the block pool, as the game screen's stage controller uses it;
// no popups open in a shot.
class ShotGameManager final : public StageGameManager {
public:
    // Not owned; must be set before the manager is installed, since the block getters use it
    // unchecked.
    GameBlockPool* pool = nullptr;

    Node* GetPlayerBlock() override { return pool->GetPlayerBlock(); }
    Node* GetBlock(Korvo::ModeType mode, BlockOrientation::Orientation o, Korvo::BlockType t,
                   std::int32_t length) override {
        // Fixed obstacles ignore orientation and length: the current block source picks their type
        // from the mode.
        if (t == Korvo::BlockType::obstacleFixed)
            return pool->GetObstacleFixedBlock(BlockPoolSource::Current()->GetObstacleFixedType(mode));
        return pool->GetBlock(o, t, length);
    }
    Node* GetHintBlock(std::int32_t length) override {
        // Length 2 gets the two-cell hint; every other length falls through to the three-cell one.
        return length == 2 ? pool->GetHintBlock_2() : pool->GetHintBlock_3();
    }
    void ClearBlocks() override { pool->Clear(); }
    void OpenBlock() override {}
    void CloseBlock() override {}
    platform::ui::Label* GetLabel_CurMove() override { return nullptr; }
    Korvo::PopupType TopPopupType() override { return Korvo::PopupType::none; }
    bool OpenPopup(Korvo::PopupType, std::function<void()>) override { return false; }
    void RegistAdsCallbacks(bool) override {}
};

// Values outside the enum are refused too, so a number cast from the command line cannot slip
// through.
bool PlayedByLevelController(Korvo::ModeType mode) {
    using M = Korvo::ModeType;
    return Korvo::EnumIsDefined(mode) && mode != M::none && mode != M::daily && mode != M::themeEnd &&
           mode != M::hardEnd;
}

}  // namespace

struct StageShot::Impl {
    // Declared first so it is destroyed last, after the controller's exit and the manager swap.
    // Optional because it is filled only once the mode has passed its check.
    std::optional<ThrowawayDataFolder> folder;
    std::shared_ptr<ShotGameManager> manager = std::make_shared<ShotGameManager>();
    std::shared_ptr<StageGameManager> previousManager;
    GameController* controller = nullptr;

    // Also runs when the StageShot constructor throws, as impl_ is complete by then; the null
    // checks cover a setup that stopped halfway.
    ~Impl() {
        if (controller) controller->Exit();
        if (previousManager) StageGameManager::Install(previousManager);
    }
};

StageShot::StageShot(Korvo::ModeType mode, std::int32_t stage) : impl_(std::make_unique<Impl>()) {
    if (!PlayedByLevelController(mode))
        throw std::runtime_error("--stage: the mode " + Korvo::EnumToString(mode) + " has no stages to draw");
    // A throwaway data folder: the copied puzzles and the stored mode stay out of the saved game.
    impl_->folder.emplace("stage-shot");

    PlayComponents::Register();
    auto* table = Node::Create("Tables")->AddComponent<TablePuzzle>();
    table->Init("puzzles.db", true);
    // Both ends are included: with first 1 and last 40, stage 40 is accepted while 0 and 41 throw.
    const std::int32_t first = table->GetStartStageId(mode), last = table->GetEndStageID(mode);
    if (table->GetPuzzelCount(mode) < 1 || stage < first || stage > last)
        throw std::runtime_error("--stage: " + Korvo::EnumToString(mode) + " has stages " + std::to_string(first) +
                                 " to " + std::to_string(last) + ", not " + std::to_string(stage));
    // The stage records the level controller reads and writes (kept in the throwaway folder).
    Node::Create("Stages")->AddComponent<TableStage>()->Set();

    // The screen: its backdrop in the UI, the board's frame and exit in the world.
    Node* ui = Node::Create("UI");
    ui->AddComponent<platform::ui::UiRoot>();
    auto* backdrop = Node::Create("Backdrop", ui)->AddComponent<platform::ui::Sprite>();
    backdrop->SetAtlas("ui");
    backdrop->SetSpriteName("background");
    backdrop->SetFullScreen(true);
    BuildWorldCamera(nullptr);

    auto* pool = Node::Create("Pool")->AddComponent<GameBlockPool>();
    pool->layouts = &platform::layout::LayoutLibrary::Packaged();
    // The pool goes in before Install, so no caller can reach the manager while its pointer is
    // null.
    impl_->manager->pool = pool;
    impl_->previousManager = StageGameManager::Install(impl_->manager);
    pool->Init(Korvo::BlockTheme::theme_001);
    impl_->controller = Node::Create("Game")->AddComponent<GameController>();
    impl_->controller->Init();

    const PlayState& state = PlayState::Shared();
    BuildBoardFrame(nullptr, state.CellSize(), state.LeftTopPositon);

    // Enter takes no arguments, so mode and stage must be in place before it is called.
    GlobalData::SetCurStageType(mode);
    GlobalData::SetCurStageID(stage);
    UserStorage::SetCurStageType(mode);
    impl_->controller->Enter();
}

// Defaulted here because unique_ptr needs the full Impl to delete it, and the header only declares
// it.
StageShot::~StageShot() = default;

}  // namespace korvo_app
