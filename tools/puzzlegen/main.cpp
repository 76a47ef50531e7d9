#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>

#include "puzzle/board_space.h"
#include "tools/puzzlegen/board_maker.h"
#include "tools/puzzlegen/component_search.h"

using namespace puzzlegen;
using Orientation = BlockOrientation::Orientation;

static bool Fits(const std::vector<Block>& blocks, const Block& c, int skip = -1) {
    for (int i = 0; i < (int)blocks.size(); ++i) if (i != skip && blocks[i].Intersects(c)) return false;
    return true;
}
static Block RandomObstacle(Rng& rng, unsigned lp) {
    const int length = rng.Percent(lp) ? 3 : 2;
    if (rng.Below(2) == 0) { int row = rng.Range(0, 4); if (row >= 2) ++row;
        return Block(Orientation::Horizontal, Korvo::BlockType::obstacle, row, rng.Range(0, 6 - length), length); }
    return Block(Orientation::Vertical, Korvo::BlockType::obstacle, rng.Range(0, 6 - length), rng.Range(0, 5), length);
}
static Block RandomWall(Rng& rng) { int row = rng.Range(0, 4); if (row >= 2) ++row;
    return Block(Orientation::Horizontal, Korvo::BlockType::obstacleFixed, row, rng.Range(0, 5), 1); }

static std::vector<Block> Mutate(std::vector<Block> b, Rng& rng, int maxObs, int maxWalls) {
    int nObs = 0, nWalls = 0;
    for (size_t i = 1; i < b.size(); ++i) (b[i].BlockType() == Korvo::BlockType::obstacleFixed ? nWalls : nObs)++;
    int kind = rng.Below(maxWalls > 0 ? 4 : 3);
    if (kind == 0 && nObs > 1) { // remove obstacle
        std::vector<int> idx; for (size_t i = 1; i < b.size(); ++i) if (b[i].BlockType() == Korvo::BlockType::obstacle) idx.push_back(i);
        b.erase(b.begin() + idx[rng.Below(idx.size())]); return b; }
    if (kind == 1 && nObs < maxObs) { for (int t = 0; t < 50; ++t) { Block c = RandomObstacle(rng, 35); if (Fits(b, c)) { b.push_back(c); break; } } return b; }
    if (kind == 3) { if (nWalls > 0 && rng.Below(2)==0) { std::vector<int> idx; for (size_t i = 1; i < b.size(); ++i) if (b[i].BlockType() == Korvo::BlockType::obstacleFixed) idx.push_back(i);
        b.erase(b.begin() + idx[rng.Below(idx.size())]); return b; }
        if (nWalls < maxWalls) for (int t = 0; t < 50; ++t) { Block c = RandomWall(rng); if (Fits(b, c)) { b.push_back(c); break; } } return b; }
    // move: replace one obstacle
    std::vector<int> idx; for (size_t i = 1; i < b.size(); ++i) if (b[i].BlockType() == Korvo::BlockType::obstacle) idx.push_back(i);
    if (idx.empty()) return b;
    int k = idx[rng.Below(idx.size())];
    for (int t = 0; t < 50; ++t) { Block c = RandomObstacle(rng, 35); if (Fits(b, c, k)) { b[k] = c; break; } }
    return b;
}

int main(int argc, char** argv) {
    int climbs = std::atoi(argv[1]), target = std::atoi(argv[2]), maxWalls = std::atoi(argv[3]); size_t cap = std::atoi(argv[4]);
    int maxSteps = std::atoi(argv[5]);
    auto t0 = std::chrono::steady_clock::now();
    long nexp=0, sizes=0; int ok = 0; long totalSteps = 0; std::map<int,int> hist;
    for (int c = 0; c < climbs; ++c) {
        Rng rng(DeriveSeed(7, 2, c));
        LayoutRecipe r{9, 13, 0, maxWalls, 35};
        auto blocks = RandomLayout(rng, r);
        ComponentSummary best; std::vector<Block> bestBlocks = blocks;
        { BoardSpace sp{Board(blocks)}; best = ExploreComponent(sp, rng, cap, false);
          if (best.solvable && !best.truncated) bestBlocks = sp.Blocks(best.pickAt[best.maxDepth]); else best.maxDepth = 0; }
        int s = 0, since = 0;
        for (; s < maxSteps && best.maxDepth < target; ++s) {
            if (++since > 150) { since = 0; blocks = RandomLayout(rng, r); BoardSpace sp{Board(blocks)}; auto f = ExploreComponent(sp, rng, cap, false);
                if (f.solvable && !f.truncated) { best = f; bestBlocks = sp.Blocks(f.pickAt[f.maxDepth]); } else { best = ComponentSummary{}; bestBlocks = blocks; } continue; }
            auto cand = Mutate(bestBlocks, rng, 14, maxWalls);
            BoardSpace sp{Board(cand)};
            auto sum = ExploreComponent(sp, rng, cap, false);
            if (sum.truncated || !sum.solvable) continue;
            nexp++; sizes += sum.size; if (sum.maxDepth > best.maxDepth) since = 0; if (sum.maxDepth >= best.maxDepth) { best = sum; bestBlocks = sp.Blocks(sum.pickAt[sum.maxDepth]); }
        }
        totalSteps += s; if (best.maxDepth>=30) std::printf("deep %d size %zu\n", best.maxDepth, best.size); if (best.maxDepth >= target) ++ok; hist[best.maxDepth]++;
    }
    auto t1 = std::chrono::steady_clock::now();
    std::printf("avg size %.0f ", sizes/(double)nexp); std::printf("time %.2fs ok %d/%d avg steps %.1f\n", std::chrono::duration<double>(t1 - t0).count(), ok, climbs, totalSteps/(double)climbs);
    for (auto [d, c] : hist) std::printf("%d:%d ", d, c);
    std::printf("\n");
}
