#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "puzzle/block.h"
#include "board_builders.h"

using namespace puzzle_test;

TEST(BlockTest, LayoutIsFiveInt32FieldsInOrder) {
    const Block b(O::Horizontal, T::player, 2, 3, 2);
    std::int32_t raw[5];
    std::memcpy(raw, &b, sizeof raw);
    EXPECT_EQ(raw[0], 2);  // row
    EXPECT_EQ(raw[1], 3);  // column
    EXPECT_EQ(raw[2], 2);  // length
    EXPECT_EQ(raw[3], 1);  // orientation
    EXPECT_EQ(raw[4], 1);  // type
    EXPECT_EQ(b.Row(), 2);
    EXPECT_EQ(b.Column(), 3);
    EXPECT_EQ(b.Length(), 2);
    EXPECT_EQ(b.Orientation(), O::Horizontal);
    EXPECT_EQ(b.BlockType(), T::player);
}

TEST(BlockTest, CodeDigitsAreRowColLengthOrientation) {
    struct Case {
        Block block;
        int code;
    };
    const Case cases[] = {
        {H(5, 5, 3), 6632},
        {V(0, 0, 1), 1111},
        {H(2, 0, 2), 3122},
        {V(0, 5, 3), 1631},
        {H(2, 0, 2, T::obstacleFixed), 3122},  // the type is not part of the code
    };
    for (const Case& c : cases) EXPECT_EQ(c.block.ID(), c.code) << c.block;
}

TEST(BlockTest, IntersectsWhenSharingACell) {
    struct Case {
        Block a, b;
        bool expected;
    };
    const Case cases[] = {
        {H(2, 0, 2), H(2, 2, 1), false},  // adjacent on the same row
        {H(2, 0, 2), H(2, 1, 1), true},
        {H(2, 0, 3), H(3, 0, 3), false},  // other row
        {V(0, 1, 2), V(2, 1, 2), false},
        {V(0, 1, 3), V(2, 1, 2), true},
        {V(0, 1, 3), V(0, 2, 3), false},  // other column
        {H(1, 0, 3), V(0, 2, 2), true},   // crossing at (1, 2)
        {H(1, 0, 2), V(0, 2, 2), false},
        {H(3, 0, 3), V(0, 2, 3), false},  // vertical ends on row 2
        {V(0, 2, 3), H(2, 2, 1), true},   // either argument order
        {H(2, 0, 2), H(2, 0, 2), true},   // a block intersects itself
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.a.Intersects(c.b), c.expected) << c.a << " / " << c.b;
        EXPECT_EQ(c.b.Intersects(c.a), c.expected) << c.b << " / " << c.a;
    }
}

TEST(BlockTest, ZeroLengthBlockCoversNoCell) {
    EXPECT_FALSE(V(2, 3, 0).Intersects(V(0, 3, 3)));
    EXPECT_FALSE(H(2, 3, 0).Intersects(H(2, 0, 6)));
    EXPECT_FALSE(V(2, 3, 0).Intersects(H(2, 0, 6)));
}

TEST(BlockTest, PlayerLineIsVerticalBlocksCoveringRow2OfLength2Or3) {
    struct Case {
        Block block;
        bool expected;
    };
    const Case cases[] = {
        {V(0, 4, 3), true}, {V(1, 4, 3), true}, {V(2, 4, 3), true}, {V(3, 4, 3), false},
        {V(0, 4, 2), false}, {V(1, 4, 2), true}, {V(2, 4, 2), true}, {V(3, 4, 2), false},
        {V(2, 4, 1), false},  // one-cell blocks never count
        {H(2, 4, 2), false},  // nor horizontal ones
    };
    for (const Case& c : cases) EXPECT_EQ(c.block.IsOnPlayerLine(), c.expected) << c.block;
}

TEST(BlockTest, EqualsIgnoresTypeOnly) {
    const Block a = H(2, 1, 2, T::player);
    EXPECT_TRUE(a.Equals(H(2, 1, 2, T::obstacle)));
    EXPECT_TRUE(a == H(2, 1, 2, T::obstacleFixed));
    EXPECT_FALSE(a.Equals(H(2, 2, 2, T::player)));
    EXPECT_FALSE(a.Equals(H(3, 1, 2, T::player)));
    EXPECT_FALSE(a.Equals(H(2, 1, 3, T::player)));
    EXPECT_FALSE(a.Equals(V(2, 1, 2, T::player)));
    EXPECT_FALSE(a.Equals(static_cast<const Block*>(nullptr)));
    const Block other = H(2, 1, 2);
    EXPECT_TRUE(a.Equals(&other));

    // List searches and removals go by that equality.
    std::vector<Block> list{V(0, 0, 2), H(2, 1, 2, T::obstacle)};
    EXPECT_NE(std::find(list.begin(), list.end(), a), list.end());
}

TEST(BlockTest, SetBlockTypeAndIsInRange) {
    Block b = H(0, 0, 2);
    b.SetBlockType(T::obstacleFixed);
    EXPECT_EQ(b.BlockType(), T::obstacleFixed);
    EXPECT_TRUE(Block::IsInRange(3, 3, 5));
    EXPECT_TRUE(Block::IsInRange(5, 3, 5));
    EXPECT_FALSE(Block::IsInRange(6, 3, 5));
    EXPECT_FALSE(Block::IsInRange(3, 3, 2));
}
