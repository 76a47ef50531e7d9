#pragma once
// Boards for the benchmarks, from the puzzle database's list form
// ("col,row,orientation,type,length" entries separated by spaces).
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "puzzle/board.h"

namespace bench_boards {

// Player block first, the other blocks in their listed order.
inline Board MakeBoard(std::vector<Block> blocks) {
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        if (blocks[i].BlockType() == Korvo::BlockType::player) {
            const Block player = blocks[i];
            blocks.erase(blocks.begin() + static_cast<std::ptrdiff_t>(i));
            blocks.insert(blocks.begin(), player);
            break;
        }
    }
    return Board(blocks);
}

// False for a malformed entry or a map without a player block.
inline bool ParseList(const std::string& line, Board& out) {
    std::istringstream entries(line);
    std::string entry;
    std::vector<Block> blocks;
    bool player = false;
    while (entries >> entry) {
        int v[5];
        if (std::sscanf(entry.c_str(), "%d,%d,%d,%d,%d", &v[0], &v[1], &v[2], &v[3], &v[4]) != 5) return false;
        blocks.emplace_back(static_cast<BlockOrientation::Orientation>(v[2]), static_cast<Korvo::BlockType>(v[3]),
                            v[1], v[0], v[4]);
        player = player || blocks.back().BlockType() == Korvo::BlockType::player;
    }
    if (!player) return false;
    out = MakeBoard(std::move(blocks));
    return true;
}

}  // namespace bench_boards
