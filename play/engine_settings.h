#pragma once
// G: the engine settings applied once at start-up, the screen-shape flags, the error-log hook
// that reports errors to analytics, and the reference fonts of the chosen language.
//
//   G::SetupFonts(UserStorage::Language());   // start-up scene, and again on a language change
//   G::InitEngineSetting();                   // once; later calls do nothing
//
// The screen, its settings and analytics are reached through play/play_seams.h; the reference
// fonts are the widget layer's logical fonts "Header" and "Normal" (platform/ui/fonts.h).
//
// Error-log hook: InitEngineSetting adds one sink to the engine's log, which sees the messages
// of every thread (so one registration covers what the main-thread and the any-thread
// registrations of a phone engine cover together). Of those messages only errors and
// exceptions whose formatted text ("Error: condition\nstack trace") contains "Stale touch" go
// on: the hook writes the active scene's name to the error log, reports the message to
// analytics unless it is among the last MAX_LOGS reported messages (remembered oldest first),
// and writes the message to the error log. The two lines the hook writes, and anything logged
// while it reports, never come back into the hook.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/log.h"

class G {
public:
    G() = delete;

    static constexpr std::size_t MAX_LOGS = 10;
    // Only error messages that contain this text are reported.
    static constexpr const char* REPORTED_ERROR_TEXT = "Stale touch";

    // The engine settings have been applied.
    static bool isInited() { return isInited_; }
    // Tall screen: height / width > 2.0.
    static bool isGalaxyS8() { return isGalaxyS8_; }
    // The same measure, set by the other mobile platform's step only.
    static bool isIphoneX() { return isIphoneX_; }
    // Wide screen: height / width < 1.34, set by the other mobile platform's step only.
    static bool isIpad() { return isIpad_; }
    // The last reported messages, at most MAX_LOGS, oldest first (a copy). Any thread.
    static std::vector<std::string> logs();

    // Once: screen sleep follows the system, the mobile and Android steps, analytics with
    // Korvo::Constants::ANALYTIC_OPTIONS(), then the error-log hook. Main thread.
    static void InitEngineSetting();
    // Vertical sync off, 60 frames per second, fog off.
    static void InitEngineSetting_Mobile();
    // Sets isGalaxyS8 from the screen.
    static void InitEngineSetting_Mobile_Android();
    // Sets isIphoneX and isIpad from the screen; not part of this build's start-up.
    static void InitEngineSetting_Mobile_iOS();

    // The error-log hook; any thread.
    static void OnLogMessageReceived(const std::string& condition, const std::string& stackTrace,
                                     platform::LogLevel type);

    struct Fonts {
        std::string header;
        std::string normal;
        bool operator==(const Fonts&) const = default;
    };
    // The header and normal font of a language code (compared exactly: "zh-TW" is latin):
    // "Fonts/Local/Font_{Header,Normal}_" + ko, zh-cn, zh-tw, ja, th, no (vi, ru) or latin.
    static Fonts GetLanguageFonts(std::string_view language);
    // Points the two reference fonts (Header, Normal) at the language's fonts.
    static void SetupFonts(const std::string& language);

    // Removes the hook and forgets every flag and remembered message (tests).
    static void ResetForTesting();

private:
    static bool TallerThan(float ratio);
    static bool WiderThan(float ratio);

    static inline bool isInited_ = false;
    static inline bool isGalaxyS8_ = false;
    static inline bool isIphoneX_ = false;
    static inline bool isIpad_ = false;
};
