#include "tools/puzzlerules/difficulty_rules.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace DifficultyRules {

namespace {

// Means are compared with this much room for rounding, so that a rise of exactly 3 counts as 3.
constexpr double kSlack = 1e-9;

double Mean(std::vector<std::int32_t>::const_iterator from, std::vector<std::int32_t>::const_iterator to) {
    const auto n = std::distance(from, to);
    return n == 0 ? 0.0 : std::accumulate(from, to, 0.0) / static_cast<double>(n);
}

double Mean(const std::vector<std::int32_t>& v) { return Mean(v.begin(), v.end()); }

}  // namespace

void CheckRamp(const ModeMoves& mode, double leastRise, std::vector<std::string>& problems) {
    const std::vector<std::int32_t>& m = mode.moves;
    if (m.empty()) return;
    std::size_t hardest = 0;  // the hardest stage so far
    for (std::size_t s = 1; s < m.size(); ++s) {
        if (m[s] < m[hardest] - kRampDrop) {
            problems.push_back(fmt::format("ramp: {0} stage {1} needs {2} moves, more than {3} fewer than stage {4} "
                                           "({5} moves)",
                                           mode.name, s + 1, m[s], kRampDrop, hardest + 1, m[hardest]));
        }
        if (m[s] > m[hardest]) hardest = s;
    }
    const std::size_t part = std::max<std::size_t>(3, m.size() / 5);
    if (m.size() < 2 * part) {
        problems.push_back(fmt::format("ramp: {0} has {1} stages, too few to rise", mode.name, m.size()));
        return;
    }
    const double first = Mean(m.begin(), m.begin() + static_cast<std::ptrdiff_t>(part));
    const double last = Mean(m.end() - static_cast<std::ptrdiff_t>(part), m.end());
    if (last - first < leastRise - kSlack) {
        problems.push_back(fmt::format("ramp: {0} rises {1:.1f} moves from its first {2} stages (mean {3:.1f}) to its "
                                       "last {2} (mean {4:.1f}), less than {5:.1f}",
                                       mode.name, last - first, part, first, last, leastRise));
    }
}

void CheckLevelOpening(const std::vector<ModeMoves>& levels, const std::vector<std::int32_t>& thresholds,
                       std::vector<std::string>& problems) {
    if (levels.empty()) return;
    if (thresholds.size() + 1 != levels.size()) {
        problems.push_back(fmt::format("opening: {0} star thresholds for {1} levels, {2} needed", thresholds.size(),
                                       levels.size(), levels.size() - 1));
        return;
    }
    for (const std::int32_t starsPerClear : {3, 1}) {
        std::int64_t stars = 0;
        std::size_t level = 0;
        std::size_t stage = 0;  // stages of `level` cleared
        while (level + 1 < levels.size()) {
            const std::vector<std::int32_t>& moves = levels[level].moves;
            if (stage == moves.size()) {
                problems.push_back(fmt::format(
                    "opening: a player earning {0} star(s) a stage clears all {1} stages of {2} with {3} stars; "
                    "{4} needs {5}",
                    starsPerClear, moves.size(), levels[level].name, stars, levels[level + 1].name,
                    thresholds[level]));
                break;
            }
            ++stage;
            stars += starsPerClear;
            std::size_t open = level;
            while (open + 1 < levels.size() && stars >= thresholds[open]) ++open;
            if (open == level) continue;
            const std::size_t recent = std::min(stage, kReachedStages);
            const double reached = Mean(moves.begin() + static_cast<std::ptrdiff_t>(stage - recent),
                                        moves.begin() + static_cast<std::ptrdiff_t>(stage));
            const std::vector<std::int32_t>& next = levels[open].moves;
            if (next.empty()) break;
            if (std::abs(reached - next[0]) > kOpeningGap + kSlack) {
                problems.push_back(fmt::format(
                    "opening: a player earning {0} star(s) a stage opens {1} ({2} stars) after {3} stage {4}, "
                    "having reached {5:.1f} moves; its first stage needs {6}, more than {7:.0f} moves away",
                    starsPerClear, levels[open].name, stars, levels[level].name, stage, reached, next[0],
                    kOpeningGap));
            }
            level = open;
            stage = 0;
        }
    }
}

void CheckHardLadder(const ModeMoves& ultimate, const std::vector<ModeMoves>& packs, std::vector<std::string>& problems) {
    if (!ultimate.moves.empty()) {
        const std::int32_t top = *std::max_element(ultimate.moves.begin(), ultimate.moves.end());
        for (const ModeMoves& pack : packs) {
            if (pack.moves.empty()) continue;
            const std::int32_t low = *std::min_element(pack.moves.begin(), pack.moves.end());
            if (low < top) {
                problems.push_back(fmt::format("ladder: {0} has a stage of {1} moves, below the {2} of {3}'s hardest "
                                               "stage",
                                               pack.name, low, top, ultimate.name));
            }
        }
    }
    for (std::size_t k = 1; k < packs.size(); ++k) {
        const std::vector<std::int32_t>& a = packs[k - 1].moves;
        const std::vector<std::int32_t>& b = packs[k].moves;
        if (a.empty() || b.empty()) continue;
        const auto [aMin, aMax] = std::minmax_element(a.begin(), a.end());
        const auto [bMin, bMax] = std::minmax_element(b.begin(), b.end());
        if (*bMin < *aMin || *bMax < *aMax || Mean(b) <= Mean(a)) {
            problems.push_back(fmt::format("ladder: {0} ({1}..{2}, mean {3:.2f}) is not harder than {4} ({5}..{6}, mean "
                                           "{7:.2f})",
                                           packs[k].name, *bMin, *bMax, Mean(b), packs[k - 1].name, *aMin, *aMax,
                                           Mean(a)));
        }
    }
}

}  // namespace DifficultyRules
