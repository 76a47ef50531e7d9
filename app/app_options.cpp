/*
 * Turns the program's arguments into an AppOptions value, or raises UsageError with a text meant
 * for the user. ParseAppOptions walks the arguments once from left to right; an option that needs
 * a value takes the argument after it, and its numbers go through ParseCount, so they share one
 * rule. Single values are checked as they are read, while rules that tie two options together wait
 * until the loop is over, so options may come in any order. An option given twice keeps its last
 * value.
 */
#include "app/app_options.h"

#include <charconv>
#include <string_view>

namespace korvo_app {

namespace {
// The whole text has to be the number: for "12x" from_chars stops at the x, so end is short of the
// text's end and the call throws. Empty text and a number too big for long long come back as an
// error code, and 0 or "-5" fail the lower bound. The argument what only names the option in the
// message.
long long ParseCount(std::string_view text, const char* what) {
    long long v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size() || v < 1)
        throw UsageError(std::string(what) + " needs a whole number of at least 1, not \"" +
                                    std::string(text) + "\"");
    return v;
}
}  // namespace

const char* AppUsage() {
    return "usage: korvo_slide [--frames N] [--size WxH] [--offscreen FILE.png [--screen NAME] [--stage MODE:ID] [--language CODE]]\n"
           "  --frames N        quit after N frames (off-screen: render N frames, default 30)\n"
           "  --size WxH        window or picture size in pixels (portrait 450x800 by default)\n"
           "  --offscreen FILE  draw without a window and write the last frame to FILE as PNG\n"
           "  --stage MODE:ID   with --offscreen: draw that stage's board (e.g. beginner:1, paris:1)\n"
           "  --screen NAME     with --offscreen: start the game and draw that screen: title, select-level,\n"
           "                    select-stage, game, pause, clear, daily, player-select, lock-info, bank,\n"
           "                    attendance, player-reward, daily-gift, shop, theme-purchase, reward,\n"
           "                    star-wheel (mid-spin), star-wheel-rest, cloud (the cloud save choice),\n"
           "                    cloud-save or cloud-load (its confirmations), title-daily-off,\n"
           "                    coin-plus (game, pause, clear and\n"
           "                    select-stage take --stage; theme-purchase a theme or hard pack as\n"
           "                    --stage MODE:1, rome by default), options, language (its popup over\n"
           "                    the options) or review\n"
           "  --language CODE   with --screen: in that language (en, de, fr, es, pt, ru, ja, ko, zh-cn,\n"
           "                    zh-tw)\n";
}

AppOptions ParseAppOptions(int argc, char** argv) {
    AppOptions o;
    // Starts at 1 because argv[0] is the program's own name.
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        // Advances i itself, so the loop does not read the value again as an option. Whatever
        // comes next is taken, even if it begins with dashes; only the end of the list raises.
        auto value = [&](const char* name) -> std::string_view {
            if (i + 1 >= argc) throw UsageError(std::string(name) + " needs a value");
            return argv[++i];
        };
        if (a == "--help" || a == "-h") {
            // Sets the flag and goes on parsing, so a bad argument next to --help still raises
            // UsageError.
            o.help = true;
        } else if (a == "--frames") {
            o.frames = ParseCount(value("--frames"), "--frames");
        } else if (a == "--offscreen") {
            o.offscreenFile = std::string(value("--offscreen"));
        } else if (a == "--size") {
            const std::string_view v = value("--size");
            // Splits at the first x: "720x1280" gives "720" and "1280". For "720x" the second part
            // is empty, and for "720x12x8" it is "12x8"; ParseCount refuses both.
            const auto x = v.find('x');
            if (x == std::string_view::npos) throw UsageError("--size needs WxH, such as 720x1280");
            const long long w = ParseCount(v.substr(0, x), "--size");
            const long long h = ParseCount(v.substr(x + 1), "--size");
            // Checked while the numbers are still long long, so the casts to int below cannot cut
            // anything off.
            if (w > 8192 || h > 8192) throw UsageError("--size: at most 8192 pixels a side");
            o.width = static_cast<int>(w);
            o.height = static_cast<int>(h);
        } else if (a == "--stage") {
            const std::string_view v = value("--stage");
            const auto colon = v.find(':');
            // A colon in first place would leave the mode name empty. The name itself is not
            // looked up here, only the number after the colon is checked.
            if (colon == std::string_view::npos || colon == 0)
                throw UsageError("--stage needs MODE:ID, such as beginner:1");
            const long long id = ParseCount(v.substr(colon + 1), "--stage");
            // The limit also keeps the id well inside the 32-bit field it is cast to.
            if (id > 1000000) throw UsageError("--stage: no stage has the id " + std::to_string(id));
            o.stage = AppOptions::Stage{std::string(v.substr(0, colon)), static_cast<std::int32_t>(id)};
        } else if (a == "--language") {
            const std::string_view v = value("--language");
            // Checks the form only, at most 16 ASCII letters or hyphens; a well-formed code is
            // accepted without asking whether there are texts for it.
            const bool plain = !v.empty() && v.size() <= 16 && v.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ-") == std::string_view::npos;
            if (!plain) throw UsageError("--language needs a language code such as de or zh-cn");
            o.language = std::string(v);
        } else if (a == "--screen") {
            const std::string_view v = value("--screen");
            bool known = false;
            // Comparing a string_view with each name compares the characters, not the pointers,
            // and upper and lower case count as different.
            for (const char* name : kScreenNames) known = known || v == name;
            if (!known)
                throw UsageError("--screen: no screen is called \"" + std::string(v) +
                                 "\" (title, select-level, select-stage, game, pause, clear, daily, player-select, lock-info, bank, attendance, player-reward, daily-gift, shop, theme-purchase, reward, star-wheel, star-wheel-rest, reminder, reminder-question, title-daily-off, coin-plus)");
            o.screen = std::string(v);
        } else {
            throw UsageError("unknown argument \"" + std::string(a) + "\"");
        }
    }
    // A view option without an output file is refused here rather than ignored.
    if (o.stage && !o.offscreenFile) throw UsageError("--stage draws off-screen: give --offscreen FILE.png too");
    if (o.screen && !o.offscreenFile) throw UsageError("--screen draws off-screen: give --offscreen FILE.png too");
    // Needs no test for --offscreen of its own: the line before has already refused a screen
    // without one.
    if (o.language && !o.screen) throw UsageError("--language goes with --screen NAME");
    if (o.screen && o.stage && *o.screen != "game" && *o.screen != "pause" && *o.screen != "clear" &&
        *o.screen != "select-stage")
        throw UsageError("--stage goes with --screen game, pause, clear or select-stage, not " + *o.screen);
    return o;
}

}  // namespace korvo_app
