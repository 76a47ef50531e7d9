// puzzlegen: makes the game's puzzle database, or checks one.
//
//   puzzlegen [--out FILE] [--seed N] [--threads N]     write the database (default: the
//                                                        packaged assets' puzzles.db)
//   puzzlegen --validate FILE [--threads N]              check FILE against every rule
//
// Both check against the level thresholds of the packaged assets' tuning.json. Writing the
// packaged database also records it in assets/puzzles_versions.txt, raising bundleVersion in
// tuning.json when the database changed.
//
// Exit status: 0 done, 1 a rule is broken, 2 any other failure.
#include <cstdlib>
#include <iostream>
#include <string>
#include <string_view>

#include "platform/engine/file_system.h"
#include "platform/engine/log.h"
#include "platform/runtime/number_text.h"
#include "tools/puzzlegen/generator.h"

namespace {

int Usage() {
    std::cerr << "usage: puzzlegen [--out FILE] [--seed N] [--threads N]\n"
                 "       puzzlegen --validate FILE [--threads N]\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    platform::Log::SetConsoleEnabled(false);
    puzzlegen::GenerateOptions options;
    std::string validate;
    bool haveOut = false;
    try {
        for (int i = 1; i < argc; ++i) {
            const std::string_view arg = argv[i];
            const bool hasValue = i + 1 < argc;
            if (arg == "--out" && hasValue) {
                options.out = argv[++i];
                haveOut = true;
            } else if (arg == "--seed" && hasValue) {
                options.seed = platform::ParseUInt64(argv[++i]);
            } else if (arg == "--threads" && hasValue) {
                const std::int32_t threads = platform::ParseInt32(argv[++i]);
                if (threads < 0) return Usage();
                options.threads = static_cast<unsigned>(threads);
            } else if (arg == "--validate" && hasValue) {
                validate = argv[++i];
            } else {
                return Usage();
            }
        }
        if (!validate.empty()) return puzzlegen::Validate(validate, options.threads, std::cerr);
        if (!haveOut) options.out = platform::FileSystem::AssetsPath() / "puzzles.db";
        return puzzlegen::Generate(options, std::cerr);
    } catch (const std::exception& e) {
        std::cerr << "puzzlegen: " << e.what() << '\n';
        return 2;
    }
}
