// The optimised game in a real X window, played with real pointer events: a fresh data folder,
// the consent answered, the title's play button, then the first beginner stages solved by drags
// of the blocks (the moves of the shortest solution of each stage's board), each clear popup
// left by its Next button. Where to press comes from the board geometry, the world camera and
// the layouts; what the window shows is read back from its pixels. Once the game is closed, its
// own player store must hold every stage cleared in its minimum, with three stars. One whole
// drag happens while the game's process is stopped, as a machine stalls a frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/board_frame.h"
#include "platform/engine/log.h"
#include "platform/engine/node.h"
#include "platform/engine/preference_store.h"
#include "platform/layout/layout_library.h"
#include "platform/ui/ui_test_engine.h"
#include "platform/ui/widget.h"
#include "play/play_state.h"
#include "puzzle/puzzle.h"
#include "puzzle/table_puzzle.h"
#include "puzzle/table_stage.h"
#include "storage/encrypted_player_prefs.h"
#include "support/temp_folder.h"
#include "window_harness.h"

namespace window_test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using Korvo::ModeType;
using platform::sdl::Image;
using platform::sdl::Rgba;

std::string GameBinary() {
    const char* release = std::getenv("KORVO_WINDOW_BINARY");
    return release && *release ? release : KORVO_APP_BINARY;
}

// Pictures the test keeps, next to the test program.
fs::path ArtefactFolder() {
    const fs::path folder = fs::read_symlink("/proc/self/exe").parent_path() / "artefacts";
    fs::create_directories(folder);
    return folder;
}

// A point of the window in its pixels, origin top-left, y down (as xdotool takes them).
struct Point {
    int x = 0, y = 0;
};

// A rectangle of the window, top-left corner and size in pixels.
struct Rect {
    int x = 0, y = 0, width = 0, height = 0;
};

// Where things of the game land in a window of the given pixel size: the UI's 720 x 1280 design
// area scaled uniformly to fit, centred; the world seen by the orthographic board camera at the
// origin, its half view height filling half the window's height.
class WindowMap {
public:
    WindowMap(int width, int height) : width_(width), height_(height) {}

    Point Ui(platform::Vector2 ui) const {
        const float s = std::min(width_ / 720.0f, height_ / 1280.0f);
        return {static_cast<int>(std::lround(width_ * 0.5f + ui.x * s)),
                static_cast<int>(std::lround(height_ * 0.5f - ui.y * s))};
    }
    Point World(platform::Vector2 world) const {
        const float s = height_ / (2.0f * korvo_app::kStageCameraSize);
        return {static_cast<int>(std::lround(width_ * 0.5f + world.x * s)),
                static_cast<int>(std::lround(height_ * 0.5f - world.y * s))};
    }
    Rect UiRect(platform::Vector2 centre, platform::Vector2 size) const {
        const Point a = Ui({centre.x - size.x * 0.5f, centre.y + size.y * 0.5f});
        const Point b = Ui({centre.x + size.x * 0.5f, centre.y - size.y * 0.5f});
        return {a.x, a.y, b.x - a.x, b.y - a.y};
    }
    // The centre of a board cell: the top-left cell's corner and the cell size of the play state.
    Point Cell(double row, double col) const {
        const PlayState& s = PlayState::Shared();
        return World({s.LeftTopPositon.x + s.CellSize() * static_cast<float>(col + 0.5),
                      s.LeftTopPositon.y - s.CellSize() * static_cast<float>(row + 0.5)});
    }
    int Height() const { return height_; }

private:
    int width_, height_;
};

// A node of a layout in the UI's space: its world position (and widget size) in an instance
// made headless in this process.
struct LayoutNode {
    platform::Vector2 position;
    platform::Vector2 size;
};
LayoutNode FindLayoutNode(const std::string& layout, const std::string& path) {
    auto instance = platform::layout::LayoutLibrary::Packaged().Instantiate(layout);
    platform::Node* node = instance.Get<platform::Node>(path);
    const platform::Vector3 p = node->Position();
    LayoutNode out{{p.x, p.y}, {0, 0}};
    if (auto* w = node->GetComponent<platform::ui::Widget>()) out.size = w->Size();
    platform::Destroy(instance.Root());
    return out;
}

// Image pixels are kept with the origin bottom-left.
Rgba At(const Image& shot, Point p) { return shot.Pixel(p.x, shot.Height() - 1 - p.y); }

bool SameRegion(const Image& a, const Image& b, const Rect& r) {
    for (int y = r.y; y < r.y + r.height; y += 2)
        for (int x = r.x; x < r.x + r.width; x += 2)
            if (At(a, {x, y}).Distance(At(b, {x, y})) > 6) return false;
    return true;
}

// Which cells of the 6 x 6 board the blocks cover (the player may stand past the right edge).
std::array<bool, 36> Covered(const Board& board) {
    std::array<bool, 36> cells{};
    for (const Block& b : board.Blocks())
        for (int k = 0; k < b.Length(); ++k) {
            const int row = b.Row() + (b.IsHorizontal() ? 0 : k), col = b.Column() + (b.IsHorizontal() ? k : 0);
            if (row >= 0 && row < 6 && col >= 0 && col < 6) cells[static_cast<std::size_t>(row * 6 + col)] = true;
        }
    return cells;
}

// The block that moves between two boards, and by how many cells.
std::pair<std::size_t, int> MoveOf(const Board& a, const Board& b) {
    for (std::size_t i = 0; i < a.Blocks().size(); ++i) {
        const Block& x = a.Blocks()[i];
        const Block& y = b.Blocks()[i];
        if (!x.Equals(y)) return {i, x.IsHorizontal() ? y.Column() - x.Column() : y.Row() - x.Row()};
    }
    return {0, 0};
}

class WindowPlayTest : public ::testing::Test {
protected:
    WindowPlayTest() : readerData_(folder_.path() / "reader") {
        platform::Log::SetConsoleEnabled(false);
        // This process reads the puzzle table from its own copy of the packaged database.
        ::setenv("KORVO_DATA_DIR", readerData_.c_str(), 1);
        fs::create_directories(readerData_);
        platform::PlayerPrefs::UseFolder(folder_.path() / "reader_prefs");
        EncryptedPlayerPrefs::ResetForTesting();
        puzzles_ = platform::Node::Create("Puzzles")->AddComponent<TablePuzzle>();
        puzzles_->Init("puzzles.db", true);
    }
    ~WindowPlayTest() override {
        EncryptedPlayerPrefs::ResetForTesting();
        platform::PlayerPrefs::Reset();
        ::unsetenv("KORVO_DATA_DIR");
    }

    // Polls the window until the test holds or the time is up.
    static bool WaitFor(std::chrono::milliseconds timeout, const std::function<bool()>& test) {
        const auto end = Clock::now() + timeout;
        while (Clock::now() < end) {
            if (test()) return true;
            std::this_thread::sleep_for(60ms);
        }
        return test();
    }
    // Waits until the region has not changed for `quiet` while the picture passes `accept`; the
    // last picture, or nullopt on time-out.
    static std::optional<Image> WaitSettled(GameWindow& game, const Rect& r, std::chrono::milliseconds quiet,
                                            std::chrono::milliseconds timeout,
                                            const std::function<bool(const Image&)>& accept) {
        const auto end = Clock::now() + timeout;
        Image last = game.Capture();
        auto since = Clock::now();
        while (Clock::now() < end) {
            std::this_thread::sleep_for(80ms);
            Image now = game.Capture();
            if (!SameRegion(now, last, r) || !accept(now)) {
                since = Clock::now();
            } else if (Clock::now() - since >= quiet) {
                return now;
            }
            last = std::move(now);
        }
        return std::nullopt;
    }
    // The same, for a picture that differs in the region from each of the earlier ones.
    static std::optional<Image> WaitSettledOnNew(GameWindow& game, const Rect& r, std::chrono::milliseconds quiet,
                                                 std::chrono::milliseconds timeout, std::vector<const Image*> earlier) {
        return WaitSettled(game, r, quiet, timeout, [&](const Image& now) {
            for (const Image* e : earlier)
                if (SameRegion(now, *e, r)) return false;
            return true;
        });
    }

    // The window shows the board: every free cell's centre has the one colour of the empty board,
    // every covered cell's centre another.
    static bool BoardShows(const Image& shot, const WindowMap& map, const Board& board) {
        return CellsShow(shot, map, Covered(board));
    }
    // The free cells show the empty board, but for up to three that may hold a board coin
    // (the coin tutorial's, or those put after a clear).
    static bool CellsShow(const Image& shot, const WindowMap& map, const std::array<bool, 36>& covered) {
        constexpr std::size_t kBoardCoins = 3;
        std::vector<Rgba> free;
        for (int c = 0; c < 36; ++c)
            if (!covered[static_cast<std::size_t>(c)]) free.push_back(At(shot, map.Cell(c / 6, c % 6)));
        if (free.empty()) return false;
        std::optional<Rgba> empty;
        std::size_t agree = 0;
        for (const Rgba& a : free) {
            std::size_t n = 0;
            for (const Rgba& b : free)
                if (a.Distance(b) <= 12) ++n;
            if (n > agree) {
                agree = n;
                empty = a;
            }
        }
        if (free.size() - agree > kBoardCoins) return false;
        for (int c = 0; c < 36; ++c)
            if (covered[static_cast<std::size_t>(c)] && At(shot, map.Cell(c / 6, c % 6)).Distance(*empty) < 40)
                return false;
        return true;
    }

    // Drags block i of `from` by `cells` along its axis, from the middle of its first cell.
    static void DragBlock(GameWindow& game, const WindowMap& map, const Board& from, std::size_t i, int cells) {
        const Block& b = from.Blocks()[i];
        const Point start = map.Cell(b.Row(), b.Column());
        const Point end = b.IsHorizontal() ? map.Cell(b.Row(), b.Column() + cells) : map.Cell(b.Row() + cells, b.Column());
        game.Drag(start.x, start.y, end.x, end.y, 4 * std::abs(cells) + 4);
    }

    testing_support::TempFolder folder_;
    fs::path readerData_;
    platform::ui::UiTestEngine engine_;
    TablePuzzle* puzzles_ = nullptr;
};

TEST_F(WindowPlayTest, TheFirstBeginnerStagesClearByPointerDragsAndAreStored) {
    constexpr int kStages = 3;
    // The stages and the shortest solutions of their boards.
    std::vector<std::shared_ptr<BoardSolution>> solutions;
    bool vertical = false;
    for (int stage = 1; stage <= kStages; ++stage) {
        auto solution = Puzzle::FindSolutionBFS(puzzles_->GetPuzzle(ModeType::beginner, stage));
        ASSERT_TRUE(solution) << "stage " << stage;
        ASSERT_EQ(solution->MoveCount(), puzzles_->GetMinMove(ModeType::beginner, stage));
        for (std::int32_t k = 1; k <= solution->MoveCount(); ++k) {
            const auto [i, cells] = MoveOf(solution->Moves()[k - 1], solution->Moves()[k]);
            if (!solution->Moves()[k - 1].Blocks()[i].IsHorizontal()) vertical = true;
        }
        solutions.push_back(std::move(solution));
    }
    ASSERT_TRUE(vertical) << "the stages played include a vertical move";
    const Board nextStage = puzzles_->GetPuzzle(ModeType::beginner, kStages + 1);

    // Where to press, from the layouts.
    const LayoutNode consentYes = FindLayoutNode("screen_splash", "Agreement/Card/XX/BtnYes");
    const LayoutNode consentCard = FindLayoutNode("screen_splash", "Agreement/Card");
    const LayoutNode startPlay = FindLayoutNode("screen_title", "BtnStartPlay");
    const LayoutNode clearFrame = FindLayoutNode("popup_clear", "Frame");
    const LayoutNode clearNext = FindLayoutNode("popup_clear", "Frame/Buttons/BtnNext");
    const LayoutNode hintClose = FindLayoutNode("tutorial_hint", "Card/BtnClose");
    const LayoutNode coinClose = FindLayoutNode("tutorial_coin", "Card/BtnClose");

    const fs::path data = folder_.path() / "game_data";
    VirtualDisplay display(800, 1400);
    GameWindow game(GameBinary(), display, data, folder_.path() / "game.log", {"--size", "720x1280"});
    ASSERT_TRUE(game.WaitForWindow(30s)) << game.Log();
    ASSERT_EQ(game.Width(), 720);
    ASSERT_EQ(game.Height(), 1280);
    const WindowMap map(game.Width(), game.Height());
    auto press = [&](const LayoutNode& n) {
        const Point p = map.Ui(n.position);
        game.Click(p.x, p.y);
    };

    // The logo card (the window shows more than one colour), then the consent question over it:
    // the card's region settles on a new picture.
    const Rect card = map.UiRect(consentCard.position, consentCard.size);
    std::optional<Image> logo = WaitSettled(game, card, 300ms, 15s, [&](const Image& shot) {
        return shot.CountDifferent(0, 0, shot.Width(), shot.Height(), shot.Pixel(0, 0)) > shot.Width() * shot.Height() / 10;
    });
    ASSERT_TRUE(logo) << "the start-up scene draws\n" << game.Log();
    std::optional<Image> consent = WaitSettledOnNew(game, card, 400ms, 15s, {&*logo});
    ASSERT_TRUE(consent) << "the consent question shows\n" << game.Log();
    press(consentYes);

    // The title: its start button's region settles on something that neither the consent
    // question nor the start-up scene showed there.
    std::optional<Image> title =
        WaitSettledOnNew(game, map.UiRect(startPlay.position, startPlay.size), 600ms, 20s, {&*consent, &*logo});
    ASSERT_TRUE(title) << "the title shows\n" << game.Log();
    press(startPlay);

    for (int stage = 1; stage <= kStages; ++stage) {
        SCOPED_TRACE("beginner stage " + std::to_string(stage));
        const BoardSolution& solution = *solutions[static_cast<std::size_t>(stage - 1)];
        const Board& start = solution.Moves()[0];
        // The stage's board shows; the hint tutorial of stage 2 and the coin tutorial of stage 3
        // cover it until closed.
        // (A press that came too early is made again; on the board a press without a drag moves
        // nothing.)
        auto lastPress = Clock::now();
        const bool shown = WaitFor(20s, [&] {
            if (BoardShows(game.Capture(), map, start)) return true;
            if (stage == 1 && Clock::now() - lastPress > 4s) {
                press(startPlay);
                lastPress = Clock::now();
            }
            if (stage == 2 && Clock::now() - lastPress > 1500ms) {
                press(hintClose);
                lastPress = Clock::now();
            }
            if (stage == 3 && Clock::now() - lastPress > 1500ms) {
                // The coin tutorial sits over its board coin at cell 31 (row 5, column 1).
                const Point coin = map.Cell(5, 1);
                const float scale = std::min(game.Width() / 720.0f, game.Height() / 1280.0f);
                game.Click(coin.x + static_cast<int>(std::lround(coinClose.position.x * scale)),
                           coin.y - static_cast<int>(std::lround(coinClose.position.y * scale)));
                lastPress = Clock::now();
            }
            return false;
        });
        ASSERT_TRUE(shown) << "the board of the stage shows\n" << game.Log();

        const std::int32_t n = solution.MoveCount();
        Image beforeLast;
        for (std::int32_t k = 1; k <= n; ++k) {
            const Board& from = solution.Moves()[k - 1];
            const Board& to = solution.Moves()[k];
            const auto [i, cells] = MoveOf(from, to);
            if (k == n) beforeLast = game.Capture();
            // A drag while a popup or overlay still holds the board moves nothing; the player
            // drags again.
            bool moved = false;
            const bool stalled = stage == kStages && k == 1;
            for (int attempt = 0; attempt < (stalled ? 1 : 4) && !moved; ++attempt) {
                if (stalled) {
                    // Nothing moves over the board any more (no popup fading out over it).
                    const Point a = map.Cell(-0.5, -0.5), b = map.Cell(5.5, 5.5);
                    ASSERT_TRUE(WaitSettled(game, {a.x, a.y, b.x - a.x, b.y - a.y}, 500ms, 10s,
                                            [&](const Image& shot) { return BoardShows(shot, map, from); }));
                    // The game stalls for the whole drag and catches up with the press, the moves
                    // and the lift in one long frame.
                    std::thread drag([&, i = i, cells = cells] { DragBlock(game, map, from, i, cells); });
                    std::this_thread::sleep_for(20ms);
                    game.Stall(1200ms);
                    drag.join();
                } else {
                    DragBlock(game, map, from, i, cells);
                }
                if (k == n) {
                    moved = WaitFor(1500ms, [&] { return !BoardShows(game.Capture(), map, from); });
                } else {
                    moved = WaitFor(2500ms, [&] { return BoardShows(game.Capture(), map, to); });
                }
                if (!moved) {
                    const Image shot = game.Capture();
                    if (!BoardShows(shot, map, from)) {
                        const fs::path file = ArtefactFolder() / "window_move_astray.png";
                        shot.SavePng(file);
                        FAIL() << "move " << k << " went astray: " << file.string();
                    }
                }
            }
            ASSERT_TRUE(moved) << "move " << k << " of " << n << "\n" << game.Log();
        }

        // The clear popup: its frame settles over the board, which shows neither the last move
        // nor the board after the player's exit; then its Next button.
        const Board& goal = solution.Moves()[n];
        std::array<bool, 36> emptied = Covered(goal);
        for (int col = 0; col < 6; ++col) emptied[static_cast<std::size_t>(goal.Blocks()[0].Row() * 6 + col)] = false;
        std::optional<Image> popup =
            WaitSettled(game, map.UiRect(clearFrame.position, clearFrame.size), 700ms, 20s, [&](const Image& shot) {
                return !SameRegion(shot, beforeLast, map.UiRect(clearNext.position, clearNext.size)) &&
                       !BoardShows(shot, map, goal) && !CellsShow(shot, map, emptied);
            });
        ASSERT_TRUE(popup) << "the clear popup shows\n" << game.Log();
        if (stage == 1) {
            const fs::path file = ArtefactFolder() / "window_clear_popup.png";
            popup->SavePng(file);
            std::cout << "clear popup: " << file.string() << std::endl;
        }
        press(clearNext);
    }
    // The stage after them is on screen.
    EXPECT_TRUE(WaitFor(20s, [&] { return BoardShows(game.Capture(), map, nextStage); })) << game.Log();

    ASSERT_EQ(game.Close(10s), 0) << game.Log();

    // The game's own store: every stage played cleared in its minimum, perfect, three stars; the
    // stage after them open and not cleared.
    EncryptedPlayerPrefs::ResetForTesting();
    platform::PlayerPrefs::UseFolder(data);
    for (int stage = 1; stage <= kStages + 1; ++stage) {
        SCOPED_TRACE("beginner stage " + std::to_string(stage));
        const std::string key = TableStage::GetKey(ModeType::beginner, stage);
        const std::string value = EncryptedPlayerPrefs::GetString(key);
        const auto record = TableStage::ParseStageData(stage, key, value, puzzles_->GetMinMove(ModeType::beginner, stage));
        ASSERT_TRUE(record) << "stored \"" << value << "\"";
        if (stage <= kStages) {
            EXPECT_TRUE(record->cleared);
            EXPECT_FALSE(record->locked);
            EXPECT_EQ(record->bestMove, solutions[static_cast<std::size_t>(stage - 1)]->MoveCount());
            EXPECT_EQ(record->starNum, 3);
            EXPECT_TRUE(record->Perfect());
        } else {
            EXPECT_FALSE(record->cleared);
            EXPECT_FALSE(record->locked);
        }
    }
}

}  // namespace
}  // namespace window_test
