#pragma once
// Builds the puzzle database: every slot of the plan gets a board from its own climb (seeded by
// the generator seed and the slot, so the result does not depend on the number of threads),
// boards of one component are never used twice, hard boards lose the fixed obstacles that are in
// no block's way and are dealt so that difficulty rises within and through the packs, and every
// minimum move count is the game's own search result on the board as the game's reader decodes
// it. The file is written beside the target, validated against every rule and only then renamed
// into place; the packaged file is then recorded under its data version.
#include <cstdint>
#include <filesystem>
#include <iosfwd>

namespace puzzlegen {

struct GenerateOptions {
    std::filesystem::path out;
    std::uint64_t seed = 20240611;
    unsigned threads = 0;  // 0: one per core
};

// 0 on success; otherwise a message went to `log` and the target file is unchanged.
int Generate(const GenerateOptions& options, std::ostream& log);

// Checks a database against every rule; 0 when it keeps them all.
int Validate(const std::filesystem::path& file, unsigned threads, std::ostream& log);

}  // namespace puzzlegen
