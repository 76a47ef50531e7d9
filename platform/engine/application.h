#pragma once
// The application's own state: pause / resume and quit, as the operating system reports them
// to the back end, broadcast to the components.
namespace platform {

class Application {
public:
    // Game code asks to quit; the back end's loop sees QuitRequested() and shuts down.
    static void Quit();
    static bool QuitRequested();

    // Called by the back end (or a test) when the application goes to the background (true)
    // or comes back (false). Broadcasts OnApplicationPause(paused) to every enabled component
    // on an active node, only when the state changes.
    static void NotifyPause(bool paused);
    static bool IsPaused();

    // Called by the back end once, when the application is about to end: broadcasts
    // OnApplicationQuit to every enabled component. Later calls do nothing.
    static void NotifyQuit();
    static bool IsQuitting();
};

}  // namespace platform
