#pragma once
// Keyboard and pointer input. One pointer: the mouse is a finger.
//
// The back end (or a test) injects events between frames; they are queued and applied in
// order in the input phase of the next frame (engine.h, step 2). During the frame the queries
// below describe that frame. Screen coordinates are pixels with the origin at the bottom left
// of the window, y up (the back end flips its window coordinates).
//
//   platform::Input::InjectPointerDown({100, 200});
//   platform::Input::InjectPointerUp({100, 200});
//   engine.Step();                                   // one frame sees a touch start and a lift
//
// Touch gestures on the board (gestures.h) and the routing of UI touches (platform/ui) are
// made from these events in the gestures phase (step 3): UI first, then board gestures.
//
// Escape is the back key. Debug shortcut keys answer only in debug builds (KORVO_DEBUG_KEYS).
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/engine/math_types.h"

namespace platform {

enum class Key : int {
    Unknown = 0,
    Escape, Return, Space, Backspace, Tab, Left, Right, Up, Down,
    Digit0, Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Count
};

enum class PointerEventType { Down, Move, Up };

struct PointerEvent {
    PointerEventType type = PointerEventType::Move;
    Vector2 position;  // screen pixels, bottom-left origin
};

class Input {
public:
    // --- injection (queued until the next frame's input phase) ---
    // A second down while the pointer is down counts as a move; an up or a move while it is up
    // only moves the pointer.
    static void InjectPointerDown(Vector2 screen);
    static void InjectPointerMove(Vector2 screen);
    static void InjectPointerUp(Vector2 screen);
    static void InjectKeyDown(Key key);
    static void InjectKeyUp(Key key);
    // A press and release of a key in the same frame.
    static void InjectKeyPress(Key key) {
        InjectKeyDown(key);
        InjectKeyUp(key);
    }

    // --- keys, this frame ---
    static bool GetKey(Key key);      // held at the end of the input phase
    static bool GetKeyDown(Key key);  // went down in this frame
    static bool GetKeyUp(Key key);    // went up in this frame
    // Escape went down in this frame.
    static bool BackKeyDown() { return GetKeyDown(Key::Escape); }
    // The debug shortcut keys exist only in debug builds; elsewhere this is always false.
    static constexpr bool DebugKeysEnabled() {
#ifdef KORVO_DEBUG_KEYS
        return true;
#else
        return false;
#endif
    }
    static bool DebugKeyDown(Key key) { return DebugKeysEnabled() && GetKeyDown(key); }

    // --- pointer, this frame ---
    static bool PointerHeld();               // down at the end of the input phase
    static Vector2 PointerPosition();        // the last known position
    static bool PointerPressedThisFrame();   // a down happened in this frame
    static bool PointerReleasedThisFrame();  // an up happened in this frame
    // This frame's pointer events in the order they happened (moves only while down).
    static const std::vector<PointerEvent>& PointerEvents();
    // 0 or 1.
    static int TouchCount() { return PointerHeld() ? 1 : 0; }

    // The game switches multi-touch off; with one pointer it changes nothing but is kept.
    static bool MultiTouchEnabled();
    static void SetMultiTouchEnabled(bool enabled);

    // How far a touch must move before it counts as a drag, in UI units (scaled to screen
    // pixels with the UI scale, see camera.h). Raises ArgumentOutOfRangeException for a
    // negative or non-finite value.
    static float DragThreshold();
    static void SetDragThreshold(float uiUnits);
    static float DragThresholdPixels();

    // Forgets queued events, held keys and the pointer (and resets the gesture and UI touch
    // state). The engine's first frame after Engine::Reset does the same for held state.
    static void Reset();
};

namespace detail {
// The stages that turn pointer events into touches, run in this order in the gestures phase.
enum class PointerStage { Ui = 0, Board = 1, Count = 2 };
void SetPointerStage(PointerStage stage, std::function<void()> run, std::function<void()> reset);
}  // namespace detail

}  // namespace platform
