#include "app/stage_shot.h"

#include <unistd.h>

#include <stdexcept>
#include <string>
#include <system_error>

#include "platform/engine/camera.h"
#include "platform/engine/node.h"
#include "platform/engine/preference_store.h"
#include "platform/engine/sprite_renderer.h"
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
using platform::Vector2;
using platform::Vector3;

// The game manager's facade over the block pool, as the game screen's stage controller uses it;
// no popups open in a shot.
class ShotGameManager final : public StageGameManager {
public:
    GameBlockPool* pool = nullptr;

    Node* GetPlayerBlock() override { return pool->GetPlayerBlock(); }
    Node* GetBlock(Korvo::ModeType mode, BlockOrientation::Orientation o, Korvo::BlockType t,
                   std::int32_t length) override {
        if (t == Korvo::BlockType::obstacleFixed)
            return pool->GetObstacleFixedBlock(BlockPoolSource::Current()->GetObstacleFixedType(mode));
        return pool->GetBlock(o, t, length);
    }
    Node* GetHintBlock(std::int32_t length) override {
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

platform::SpriteRenderer* AddWorldSprite(Node* parent, const char* name, const char* atlas, const char* sprite,
                                         Vector2 artSize, Vector2 size, Vector3 pos, int sortingOrder) {
    Node* n = Node::Create(name, parent);
    n->SetPosition(pos);
    auto* r = n->AddComponent<platform::SpriteRenderer>();
    r->SetSprite({atlas, sprite, 100.0f, {0, 0, artSize.x, artSize.y}, {}});
    r->SetDrawMode(platform::SpriteDrawMode::Sliced);
    r->SetSize(size);
    r->SetSortingOrder(sortingOrder);
    return r;
}

bool PlayedByLevelController(Korvo::ModeType mode) {
    using M = Korvo::ModeType;
    return Korvo::EnumIsDefined(mode) && mode != M::none && mode != M::daily && mode != M::themeEnd &&
           mode != M::hardEnd;
}

}  // namespace

struct StageShot::Impl {
    std::filesystem::path folder;
    std::shared_ptr<ShotGameManager> manager = std::make_shared<ShotGameManager>();
    std::shared_ptr<StageGameManager> previousManager;
    GameController* controller = nullptr;

    ~Impl() {
        if (controller) controller->Exit();
        if (previousManager) StageGameManager::Install(previousManager);
        platform::PlayerPrefs::Reset();
        std::error_code ec;
        if (!folder.empty()) std::filesystem::remove_all(folder, ec);
    }
};

StageShot::StageShot(Korvo::ModeType mode, std::int32_t stage) : impl_(std::make_unique<Impl>()) {
    if (!PlayedByLevelController(mode))
        throw std::runtime_error("--stage: the mode " + Korvo::EnumToString(mode) + " has no stages to draw");
    // A throwaway data folder: the copied puzzles and the stored mode stay out of the saved game.
    impl_->folder = std::filesystem::temp_directory_path() / ("korvo-stage-shot-" + std::to_string(::getpid()));
    std::filesystem::create_directories(impl_->folder / "data");
    ::setenv("KORVO_DATA_DIR", (impl_->folder / "data").c_str(), 1);
    platform::PlayerPrefs::UseFolder(impl_->folder / "prefs");

    PlayComponents::Register();
    auto* table = Node::Create("Tables")->AddComponent<TablePuzzle>();
    table->Init("puzzles.db", true);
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
    Node* cameraNode = Node::Create("WorldCamera");
    cameraNode->SetPosition({0, 0, -10});
    auto* camera = cameraNode->AddComponent<platform::Camera>();
    camera->SetOrthographicSize(kStageCameraSize);
    camera->SetMain(true);

    auto* pool = Node::Create("Pool")->AddComponent<GameBlockPool>();
    pool->layouts = &platform::layout::LayoutLibrary::Packaged();
    impl_->manager->pool = pool;
    impl_->previousManager = StageGameManager::Install(impl_->manager);
    pool->Init(Korvo::BlockTheme::theme_001);
    impl_->controller = Node::Create("Game")->AddComponent<GameController>();
    impl_->controller->Init();

    const PlayState& state = PlayState::Shared();
    const float cell = state.CellSize();
    const Vector3 topLeft{state.LeftTopPositon.x, state.LeftTopPositon.y, 0};
    Node* board = Node::Create("Board");
    const float side = 6 * cell;
    AddWorldSprite(board, "Frame", "ui", "board", {96, 96}, {side + 0.3f, side + 0.3f},
                   topLeft + Vector3{side * 0.5f, -side * 0.5f, 0}, -20)
        ->SetSprite({"ui", "board", 100.0f, {0, 0, 96, 96}, {28, 28, 28, 28}});
    // The exit: an opening in the frame's right side on the player's row, and its arrow.
    const Vector3 exitAt = topLeft + Vector3{side + 0.15f, -cell * 2.5f, 0};
    AddWorldSprite(board, "ExitGap", "blocks", "glow", {64, 64}, {0.3f, cell * 0.9f}, exitAt, -19)
        ->SetColor({1.0f, 0.85f, 0.3f, 1.0f});
    AddWorldSprite(board, "Exit", "ui", "icon_play", {64, 64}, {0.36f, 0.36f}, exitAt + Vector3{0.36f, 0, 0}, -19)
        ->SetColor({1.0f, 0.85f, 0.3f, 1.0f});

    GlobalData::SetCurStageType(mode);
    GlobalData::SetCurStageID(stage);
    UserStorage::SetCurStageType(mode);
    impl_->controller->Enter();
}

StageShot::~StageShot() = default;

}  // namespace korvo_app
