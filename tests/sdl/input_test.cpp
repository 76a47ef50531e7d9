// SDL's mouse, keyboard and window events as the engine's input, and the window's loop.
#include <SDL.h>

#include "platform/engine/application.h"
#include "platform/engine/camera.h"
#include "platform/sdl/input_mapper.h"
#include "platform/sdl/window_app.h"
#include "sdl_fixture.h"

namespace sdltest {
namespace {

using platform::Input;
using platform::Key;
using Outcome = sdl::InputMapper::Outcome;

SDL_Event MouseButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    return e;
}

SDL_Event MouseMotion(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

SDL_Event KeyEvent(Uint32 type, SDL_Keycode key, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = key;
    e.key.repeat = repeat;
    return e;
}

SDL_Event WindowEvent(Uint8 event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    return e;
}

TEST(WindowToScreen, FlipsYAndScalesToTheDrawable) {
    struct Case {
        float x, y;
        int ww, wh, dw, dh;
        float sx, sy;
    };
    for (const Case c : {Case{0, 0, 720, 1280, 720, 1280, 0.5f, 1279.5f},      // top-left corner
                         Case{719, 1279, 720, 1280, 720, 1280, 719.5f, 0.5f},  // bottom-right corner
                         Case{100, 200, 360, 640, 720, 1280, 201, 879},        // 2x high-density display
                         Case{5, 5, 0, 0, 0, 0, 5.5f, -4.5f}}) {               // no size yet: counts as 1 x 1
        const Vector2 p = sdl::WindowToScreen(c.x, c.y, c.ww, c.wh, c.dw, c.dh);
        EXPECT_FLOAT_EQ(p.x, c.sx);
        EXPECT_FLOAT_EQ(p.y, c.sy);
    }
}

TEST(KeyFromSdl, MapsTheKeysTheGameKnows) {
    EXPECT_EQ(sdl::KeyFromSdl(SDLK_ESCAPE), Key::Escape);
    EXPECT_EQ(sdl::KeyFromSdl(SDLK_AC_BACK), Key::Escape);
    EXPECT_EQ(sdl::KeyFromSdl(SDLK_a), Key::A);
    EXPECT_EQ(sdl::KeyFromSdl(SDLK_z), Key::Z);
    EXPECT_EQ(sdl::KeyFromSdl(SDLK_7), Key::Digit7);
    EXPECT_EQ(sdl::KeyFromSdl(SDLK_F12), Key::F12);
    EXPECT_EQ(sdl::KeyFromSdl(SDLK_KP_ENTER), Key::Return);
    EXPECT_EQ(sdl::KeyFromSdl(SDLK_LEFT), Key::Left);
    EXPECT_EQ(sdl::KeyFromSdl(SDLK_CAPSLOCK), Key::Unknown);
}

class InputMapperTest : public ::testing::Test {
protected:
    InputMapperTest() { mapper.SetSizes(720, 1280, 720, 1280); }
    ui::UiTestEngine engine;
    sdl::InputMapper mapper;
};

// The mouse is the finger: window pixels become screen pixels (origin bottom-left, y up),
// UI units (origin at the centre) and world units.
TEST_F(InputMapperTest, MouseBecomesTheTouchInScreenUiAndWorldUnits) {
    mapper.Handle(MouseButton(SDL_MOUSEBUTTONDOWN, 100, 200));
    engine.Step();
    ASSERT_TRUE(Input::PointerHeld());
    EXPECT_TRUE(Input::PointerPressedThisFrame());
    const Vector2 screen = Input::PointerPosition();
    EXPECT_FLOAT_EQ(screen.x, 100.5f);
    EXPECT_FLOAT_EQ(screen.y, 1079.5f);
    const Vector2 uiPoint = platform::UiCamera::ScreenToUi(screen);
    EXPECT_FLOAT_EQ(uiPoint.x, -259.5f);
    EXPECT_FLOAT_EQ(uiPoint.y, 439.5f);
    // The default world view: 10 units high, centred on (0, 0).
    const Vector3 world = platform::ScreenToWorld({screen.x, screen.y, 10});
    EXPECT_NEAR(world.x, (100.5f - 360.0f) * 10.0f / 1280.0f, 1e-4);
    EXPECT_NEAR(world.y, (1079.5f - 640.0f) * 10.0f / 1280.0f, 1e-4);

    mapper.Handle(MouseMotion(110, 190));
    mapper.Handle(MouseButton(SDL_MOUSEBUTTONUP, 110, 190));
    engine.Step();
    EXPECT_FALSE(Input::PointerHeld());
    EXPECT_TRUE(Input::PointerReleasedThisFrame());
    EXPECT_FLOAT_EQ(Input::PointerPosition().y, 1089.5f);
}

TEST_F(InputMapperTest, OtherMouseButtonsAreNoTouch) {
    mapper.Handle(MouseButton(SDL_MOUSEBUTTONDOWN, 100, 200, SDL_BUTTON_RIGHT));
    engine.Step();
    EXPECT_FALSE(Input::PointerHeld());
    EXPECT_FALSE(mapper.PointerDown());
}

TEST_F(InputMapperTest, ATapOnAButtonClicksIt) {
    Node* root = Node::Create("UI");
    root->AddComponent<ui::UiRoot>();
    Node* n = Node::Create("Button", root);
    n->SetLocalPosition({0, -300, 0});
    n->AddComponent<ui::Sprite>()->SetSize(200, 100);
    int clicks = 0;
    n->AddComponent<ui::Button>()->SetOnClick([&clicks] { ++clicks; });
    // UI (0, -300) is window pixel (360, 940).
    mapper.Handle(MouseButton(SDL_MOUSEBUTTONDOWN, 360, 940));
    engine.Step();
    mapper.Handle(MouseButton(SDL_MOUSEBUTTONUP, 362, 938));
    engine.Step();
    EXPECT_EQ(clicks, 1);
    // Outside the button: nothing.
    mapper.Handle(MouseButton(SDL_MOUSEBUTTONDOWN, 360, 100));
    mapper.Handle(MouseButton(SDL_MOUSEBUTTONUP, 360, 100));
    engine.Step();
    EXPECT_EQ(clicks, 1);
}

TEST_F(InputMapperTest, EscapeIsTheBackKeyAndRepeatsAreIgnored) {
    mapper.Handle(KeyEvent(SDL_KEYDOWN, SDLK_ESCAPE));
    engine.Step();
    EXPECT_TRUE(Input::BackKeyDown());
    EXPECT_TRUE(Input::GetKey(Key::Escape));
    mapper.Handle(KeyEvent(SDL_KEYDOWN, SDLK_ESCAPE, 1));
    engine.Step();
    EXPECT_FALSE(Input::BackKeyDown());
    mapper.Handle(KeyEvent(SDL_KEYUP, SDLK_ESCAPE));
    engine.Step();
    EXPECT_TRUE(Input::GetKeyUp(Key::Escape));
    EXPECT_FALSE(Input::GetKey(Key::Escape));
}

TEST_F(InputMapperTest, WindowEventsTellTheLoopWhatToDo) {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    EXPECT_EQ(mapper.Handle(quit), Outcome::Quit);
    EXPECT_EQ(mapper.Handle(WindowEvent(SDL_WINDOWEVENT_CLOSE)), Outcome::Quit);
    EXPECT_EQ(mapper.Handle(WindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED)), Outcome::Resized);
    EXPECT_EQ(mapper.Handle(WindowEvent(SDL_WINDOWEVENT_MINIMIZED)), Outcome::Paused);
    EXPECT_EQ(mapper.Handle(WindowEvent(SDL_WINDOWEVENT_RESTORED)), Outcome::Resumed);
}

// A touch cannot outlive the window's focus: it is lifted where it was last seen.
TEST_F(InputMapperTest, LosingFocusLiftsTheTouch) {
    mapper.Handle(MouseButton(SDL_MOUSEBUTTONDOWN, 100, 200));
    engine.Step();
    mapper.Handle(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    engine.Step();
    EXPECT_FALSE(Input::PointerHeld());
    EXPECT_TRUE(Input::PointerReleasedThisFrame());
    EXPECT_FALSE(mapper.PointerDown());
}

// The real window on SDL's dummy video driver: events pushed into SDL's queue reach the game,
// the UI is drawn into the window, and closing it ends the loop.
class WindowTest : public ::testing::Test {
protected:
    WindowTest() { platform::Time::SetTargetFrameRate(-1); }  // no pacing: the test does not wait
    ~WindowTest() override { platform::Time::SetTargetFrameRate(-1); }
    ui::UiTestEngine engine;
};

TEST_F(WindowTest, OpensDrawsAnswersTheMouseAndCloses) {
    sdl::WindowOptions o;
    o.width = 360;
    o.height = 640;
    o.vsync = false;
    sdl::WindowApp app(o);
    EXPECT_EQ(platform::Screen::Width(), 360);
    EXPECT_EQ(platform::Screen::Height(), 640);

    Node* root = Node::Create("UI");
    root->AddComponent<ui::UiRoot>();
    ui::Sprite* s = nullptr;
    {
        Node* n = Node::Create("Button", root);
        s = n->AddComponent<ui::Sprite>();
        s->SetSize(200, 200);
        s->SetColor({0, 1, 0, 1});
    }
    int clicks = 0;
    s->node()->AddComponent<ui::Button>()->SetOnClick([&clicks] { ++clicks; });

    // The window is half the design size: UI (0, 0) is its centre, (180, 320).
    SDL_Event down = MouseButton(SDL_MOUSEBUTTONDOWN, 180, 320);
    SDL_Event up = MouseButton(SDL_MOUSEBUTTONUP, 181, 321);
    SDL_PushEvent(&down);
    EXPECT_TRUE(app.Step());
    SDL_PushEvent(&up);
    EXPECT_TRUE(app.Step());
    EXPECT_EQ(clicks, 1);

    const sdl::Image shot = app.Capture();
    ASSERT_EQ(shot.Width(), 360);
    EXPECT_EQ(shot.Pixel(180, 320), kGreen);   // 200 UI units = 100 pixels around the centre
    EXPECT_NE(shot.Pixel(180, 400), kGreen);

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_EQ(app.Run(), 0);
    EXPECT_TRUE(platform::Application::QuitRequested());
}

// The window runs the engine on a clock that cuts stalls: after a long pause between frames the
// game sees one frame of at most the longest frame time.
TEST(FrameClockInTheEngine, AStallCountsAsOneShortFrame) {
    ui::UiTestEngine engine;
    double now = 100.0;
    auto clock = std::make_shared<sdl::FrameClock>(0.25, [&now] { return now; });
    auto previous = platform::Time::Clock();
    platform::Time::SetClock(clock);
    clock->BeginFrame();
    platform::Engine::RunFrame();
    now += 1.0 / 60;
    clock->BeginFrame();
    platform::Engine::RunFrame();
    EXPECT_NEAR(platform::Time::UnscaledDeltaTime(), 1.0 / 60, 1e-6);
    now += 30.0;  // the process was stopped
    clock->BeginFrame();
    platform::Engine::RunFrame();
    EXPECT_NEAR(platform::Time::UnscaledDeltaTime(), 0.25, 1e-6);
    EXPECT_NEAR(platform::Time::UnscaledElapsedTime(), 1.0 / 60 + 0.25, 1e-6);
    platform::Time::SetClock(previous);
}

}  // namespace
}  // namespace sdltest
