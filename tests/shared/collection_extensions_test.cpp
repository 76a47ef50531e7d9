#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "foundation/collection_extensions.h"
#include "foundation/list_util.h"
#include "foundation/mini_json.h"
#include "platform/runtime/errors.h"
#include "puzzle/block.h"
#include "random_fakes.h"

namespace {

using Korvo::ArrayExtension;
using Korvo::DictionaryExtension;
using Korvo::ListExtension;
using korvo_test::ScriptedEngineGenerator;
using Orientation = BlockOrientation::Orientation;

Block B(int row, int col, int length, Orientation o, Korvo::BlockType type = Korvo::BlockType::obstacle) {
    return Block(o, type, row, col, length);
}

TEST(CollectionExtensions, NullAndEmptyTests) {
    const std::vector<int>* none = nullptr;
    const std::vector<int> empty;
    const std::vector<int> some = {4, 5};
    EXPECT_TRUE(ArrayExtension::IsNullOrEmpty(none));
    EXPECT_TRUE(ListExtension::IsNullOrEmpty(&empty));
    EXPECT_FALSE(ListExtension::IsNullOrEmpty(some));
    EXPECT_FALSE(ListExtension::Has(none, 4));
    EXPECT_FALSE(ArrayExtension::Has(empty, 4));
    EXPECT_TRUE(ArrayExtension::Has(some, 5));
    EXPECT_FALSE(ArrayExtension::Has(some, 6));

    const std::map<std::string, std::string>* noMap = nullptr;
    const std::map<std::string, std::string> emptyMap;
    EXPECT_TRUE(DictionaryExtension::IsNullOrEmpty(noMap));
    EXPECT_TRUE(DictionaryExtension::IsNullOrEmpty(emptyMap));
    EXPECT_FALSE(DictionaryExtension::IsNullOrEmpty(std::map<int, int>{{1, 2}}));
    EXPECT_TRUE(DictionaryExtension::IsNullOrEmpty(Korvo::MiniJSON::Dict{}));
}

TEST(CollectionExtensions, GetWrapsNegativeAndLargeIndices) {
    const std::vector<std::string> abc = {"a", "b", "c"};
    struct Case {
        int index;
        const char* expected;
    };
    const Case cases[] = {{0, "a"}, {2, "c"}, {-1, "c"}, {-3, "a"}, {3, "a"}, {5, "c"}, {7, "b"}};
    for (const auto& c : cases) EXPECT_EQ(ListExtension::Get(abc, c.index), c.expected) << c.index;
    EXPECT_THROW(ListExtension::Get(abc, -4), platform::IndexOutOfRangeException);
    EXPECT_THROW(ArrayExtension::Get(std::vector<int>{}, 0), platform::IndexOutOfRangeException);
    EXPECT_THROW(ArrayExtension::Get(std::vector<int>{}, -1), platform::IndexOutOfRangeException);
}

TEST(CollectionExtensions, DictionaryHasAndGet) {
    const std::map<std::string, std::string> texts = {{"full", "x"}, {"blank", ""}};
    EXPECT_TRUE(DictionaryExtension::Has(texts, "full"));
    EXPECT_FALSE(DictionaryExtension::Has(texts, "blank"));
    EXPECT_FALSE(DictionaryExtension::Has(texts, "absent"));
    EXPECT_EQ(DictionaryExtension::Get(texts, "full", "d"), "x");
    EXPECT_EQ(DictionaryExtension::Get(texts, "absent", "d"), "d");
    const std::map<std::string, std::string>* none = nullptr;
    EXPECT_FALSE(DictionaryExtension::Has(none, "full"));
    EXPECT_EQ(DictionaryExtension::Get(none, "full", "d"), "d");
    EXPECT_EQ(DictionaryExtension::Get(std::map<std::string, std::string>{}, "full", "d"), "d");

    const std::unordered_map<int, std::shared_ptr<std::string>> handles = {
        {1, std::make_shared<std::string>("v")}, {2, nullptr}, {3, std::make_shared<std::string>("")}};
    EXPECT_TRUE(DictionaryExtension::Has(handles, 1));
    EXPECT_FALSE(DictionaryExtension::Has(handles, 2));
    EXPECT_FALSE(DictionaryExtension::Has(handles, 3));
    const std::map<std::string, std::optional<int>> optionals = {{"n", 0}, {"none", std::nullopt}};
    EXPECT_TRUE(DictionaryExtension::Has(optionals, "n"));  // "0" is not empty
    EXPECT_FALSE(DictionaryExtension::Has(optionals, "none"));

    // The request layer's reply objects.
    Korvo::MiniJSON::Dict reply{{"error", "1"}, {"blank", ""}, {"null", nullptr}, {"code", 0}};
    EXPECT_TRUE(DictionaryExtension::Has(reply, "error"));
    EXPECT_FALSE(DictionaryExtension::Has(reply, "blank"));
    EXPECT_FALSE(DictionaryExtension::Has(reply, "null"));
    EXPECT_TRUE(DictionaryExtension::Has(reply, "code"));
    EXPECT_FALSE(DictionaryExtension::Has(reply, "absent"));
    EXPECT_EQ(DictionaryExtension::Get(reply, "error", Korvo::MiniJSON::Value()).AsString(), "1");
    EXPECT_TRUE(DictionaryExtension::Get(reply, "absent", Korvo::MiniJSON::Value()).IsNull());
}

TEST(CollectionExtensions, IndexOfAndLastIndexOf) {
    const std::vector<int> v = {7, 8, 7, 9};
    EXPECT_EQ(ArrayExtension::IndexOf(v, 7), 0);
    EXPECT_EQ(ArrayExtension::IndexOf(v, 7, 1), 2);
    EXPECT_EQ(ArrayExtension::IndexOf(v, 9, 0, 3), -1);
    EXPECT_EQ(ArrayExtension::IndexOf(v, 5), -1);
    EXPECT_EQ(ArrayExtension::IndexOf(v, 5, 4), -1);
    EXPECT_EQ(ArrayExtension::IndexOf(std::vector<int>{}, 5), -1);
    EXPECT_THROW(ArrayExtension::IndexOf(v, 7, 5), platform::ArgumentOutOfRangeException);
    EXPECT_THROW(ArrayExtension::IndexOf(v, 7, 2, 3), platform::ArgumentOutOfRangeException);

    // The defaults look at element 0 only.
    EXPECT_EQ(ArrayExtension::LastIndexOf(v, 7), 0);
    EXPECT_EQ(ArrayExtension::LastIndexOf(v, 9), -1);
    EXPECT_EQ(ArrayExtension::LastIndexOf(v, 7, 3), 2);
    EXPECT_EQ(ArrayExtension::LastIndexOf(v, 9, 3), 3);
    EXPECT_EQ(ArrayExtension::LastIndexOf(v, 7, 3, 1), -1);
    EXPECT_EQ(ArrayExtension::LastIndexOf(std::vector<int>{}, 7), -1);
    EXPECT_THROW(ArrayExtension::LastIndexOf(v, 7, 4), platform::ArgumentOutOfRangeException);
    EXPECT_THROW(ArrayExtension::LastIndexOf(v, 7, 1, 3), platform::ArgumentOutOfRangeException);
}

TEST(CollectionExtensions, ContainsAndSimilarTo) {
    EXPECT_TRUE(ListExtension::Contains(std::vector<std::string>{"x", "y"}, "y"));
    EXPECT_FALSE(ListExtension::Contains(std::vector<std::string>{"x", "y"}, "z"));
    EXPECT_TRUE(ListExtension::SimilarTo(std::vector<int>{1, 1, 2}, std::vector<int>{2, 1}));
    EXPECT_FALSE(ListExtension::SimilarTo(std::vector<int>{1, 2}, std::vector<int>{1, 3}));
    EXPECT_FALSE(ListExtension::SimilarTo(std::vector<int>{1}, std::vector<int>{1, 3}));
    EXPECT_TRUE(ListExtension::SimilarTo(std::vector<int>{}, std::vector<int>{}));
    // Blocks compare by cells, not by type.
    const std::vector<Block> a = {B(2, 0, 2, Orientation::Horizontal, Korvo::BlockType::player)};
    const std::vector<Block> b = {B(2, 0, 2, Orientation::Horizontal)};
    EXPECT_TRUE(ListExtension::SimilarTo(a, b));
    EXPECT_TRUE(ArrayExtension::Has(a, b[0]));
}

TEST(CollectionExtensions, ChoiceAndShuffleUseTheEngineGenerator) {
    auto engine = std::make_shared<ScriptedEngineGenerator>();
    platform::ScopedEngineRandom scope(engine);

    EXPECT_EQ(ListExtension::Choice(std::vector<int>{}), 0);
    EXPECT_EQ(ListExtension::Choice(static_cast<const std::vector<std::string>*>(nullptr)), "");
    EXPECT_TRUE(engine->ranges.empty());
    engine->rangeOffsets = {2};
    EXPECT_EQ(ListExtension::Choice(std::vector<int>{4, 5, 6}), 6);
    EXPECT_EQ(engine->ranges.back(), std::make_pair(0, 3));

    std::vector<int> one = {1};
    engine->ranges.clear();
    ListExtension::Shuffle(one);
    EXPECT_TRUE(engine->ranges.empty());

    // Forward Fisher-Yates: draws in [i, count) for i = 0 .. count - 2.
    std::vector<int> four = {0, 1, 2, 3};
    engine->rangeOffsets = {3, 0, 1};  // j = 3, 1, 3
    ArrayExtension::Shuffle(four);
    EXPECT_EQ(engine->ranges, (std::vector<std::pair<int32_t, int32_t>>{{0, 4}, {1, 4}, {2, 4}}));
    EXPECT_EQ(four, (std::vector<int>{3, 1, 0, 2}));
}

TEST(CollectionExtensions, EditsAndCopies) {
    const std::vector<int> v = {1, 2};
    EXPECT_EQ(ArrayExtension::Add(v, 3), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(ArrayExtension::Concat(v, std::vector<int>{3, 4}), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(v.size(), 2u);

    const std::vector<std::string> abcd = {"a", "b", "c", "d"};
    EXPECT_EQ(ListExtension::Splice(abcd, 1, 2), (std::vector<std::string>{"b", "c"}));
    EXPECT_EQ(abcd.size(), 4u);
    EXPECT_EQ(ListExtension::Splice(abcd, -3, 2), (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(ListExtension::Splice(abcd, 1, 0).empty());
    EXPECT_EQ(ListExtension::Splice(abcd, 3, 9), (std::vector<std::string>{"d"}));
    EXPECT_TRUE(ListExtension::Splice(abcd, 9, 1).empty());

    std::vector<int> three = {1, 2, 3};
    ListExtension::Swap(three, 0, 5);
    EXPECT_EQ(three, (std::vector<int>{1, 2, 3}));
    ListExtension::Swap(three, 2, 0);
    EXPECT_EQ(three, (std::vector<int>{3, 2, 1}));
    EXPECT_THROW(ListExtension::Swap(three, 3, 0), platform::IndexOutOfRangeException);
    EXPECT_EQ(three, (std::vector<int>{3, 2, 1}));
    std::vector<int> empty;
    ListExtension::Swap(empty, 7, 0);  // nothing to do
    ListExtension::Swap(static_cast<std::vector<int>*>(nullptr), 0, 0);

    std::vector<float> floats(3, 1.0f);
    ArrayExtension::Fill(floats, 2.5f);
    EXPECT_EQ(floats, (std::vector<float>{2.5f, 2.5f, 2.5f}));
}

struct Sheep {
    int id = 0;
    int generation = 0;
    Sheep Clone() const { return Sheep{id, generation + 1}; }
};

TEST(CollectionExtensions, CloneAndForEach) {
    const std::vector<Sheep> flock = {{1, 0}, {2, 0}};
    const auto copies = ListExtension::Clone(flock);
    ASSERT_EQ(copies.size(), 2u);
    EXPECT_EQ(copies[1].id, 2);
    EXPECT_EQ(copies[1].generation, 1);

    const std::vector<std::shared_ptr<Sheep>> one = {std::make_shared<Sheep>(Sheep{3, 0})};
    const auto cloned = ListExtension::Clone(one);
    ASSERT_EQ(cloned.size(), 1u);
    EXPECT_NE(cloned[0], one[0]);
    EXPECT_EQ(cloned[0]->generation, 1);
    const std::vector<std::shared_ptr<Sheep>> handles = {std::make_shared<Sheep>(Sheep{3, 0}), nullptr};
    EXPECT_THROW(ListExtension::Clone(handles), platform::ArgumentNullException);

    // The count is read before every step: elements added on the way are visited too.
    std::vector<int> items = {1, 2};
    std::vector<int> seen;
    ListExtension::ForEach(items, [&](int x) {
        seen.push_back(x);
        if (x == 1) items.push_back(9);
    });
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 9}));
}

TEST(CollectionExtensions, ConversionsAndJoin) {
    EXPECT_EQ(ListExtension::ToIntArray(std::vector<std::string>{"1", "-20", " 3 "}), (std::vector<int32_t>{1, -20, 3}));
    EXPECT_EQ(ListExtension::ToFloatArray(std::vector<std::string>{"1.5", "-2"}), (std::vector<float>{1.5f, -2.0f}));
    EXPECT_EQ(ListExtension::ToIntArray(std::vector<float>{4.0f}), (std::vector<int32_t>{4}));
    EXPECT_THROW(ListExtension::ToIntArray(std::vector<std::string>{"1", "x"}), platform::FormatException);
    EXPECT_THROW(ListExtension::ToIntArray(std::vector<float>{1.5f}), platform::FormatException);
    EXPECT_EQ(ListExtension::ToStringArray(std::vector<float>{0.1f, 2.0f}), (std::vector<std::string>{"0.1", "2"}));
    EXPECT_EQ(ListExtension::ToStringArray(std::vector<Korvo::ModeType>{Korvo::ModeType::paris}),
              (std::vector<std::string>{"paris"}));

    EXPECT_EQ(ArrayExtension::Join(std::vector<int>{1, 2, 3}, ", "), "1, 2, 3");
    EXPECT_EQ(ArrayExtension::Join(std::vector<float>{1, 2, 3}, ", "), "1, 2, 3");
    EXPECT_EQ(ArrayExtension::Join(std::vector<float>{1, 2, 3}, ""), "123");
    EXPECT_EQ(ArrayExtension::Join(std::vector<float>{1.5f, -0.25f}, "|"), "1.5|-0.25");
    EXPECT_EQ(ArrayExtension::Join(std::vector<std::string>{"a", "", "c"}, "--"), "a----c");
    EXPECT_EQ(ArrayExtension::Join(std::vector<std::string>{}, ","), "");
    EXPECT_EQ(ArrayExtension::Join(static_cast<const std::vector<int>*>(nullptr), ","), "");
}

TEST(CollectionExtensions, StatisticsFollowMathUtil) {
    const std::vector<float> v = {5, 1, 4, 2, 3};
    EXPECT_EQ(ArrayExtension::Mean(v), 3);
    EXPECT_EQ(ListExtension::Median(v), Korvo::MathUtil::Median(v));
    EXPECT_FLOAT_EQ(ArrayExtension::Variance(v), 2.5f);
    EXPECT_FLOAT_EQ(ArrayExtension::StdDev(v, 3), std::sqrt(2.5f));
}

TEST(ListUtil, Queries) {
    const std::vector<int> v = {1, 2, 3, 1, 5};
    EXPECT_EQ(ListUtil::Select(v, [](int x) { return std::to_string(x * 2); }),
              (std::vector<std::string>{"2", "4", "6", "2", "10"}));
    EXPECT_EQ(ListUtil::Where(v, [](int x) { return x % 2 == 1; }), (std::vector<int>{1, 3, 1, 5}));
    EXPECT_EQ(ListUtil::TakeWhile(v, [](int x) { return x < 3; }), (std::vector<int>{1, 2}));
    EXPECT_TRUE(ListUtil::All(std::vector<int>{}, [](int) { return false; }));
    int tested = 0;
    EXPECT_FALSE(ListUtil::All(v, [&](int x) {
        ++tested;
        return x < 2;
    }));
    EXPECT_EQ(tested, 2);
    EXPECT_EQ(ListUtil::Except(std::vector<std::string>{"A", "A", "B"}, std::vector<std::string>{"A"}),
              (std::vector<std::string>{"B"}));
    EXPECT_EQ(ListUtil::Range(3, 4), (std::vector<int32_t>{3, 4, 5, 6}));
    EXPECT_EQ(ListUtil::ReverseRange(3, 4), (std::vector<int32_t>{3, 2, 1, 0}));
    EXPECT_TRUE(ListUtil::Range(3, 0).empty());
    EXPECT_TRUE(ListUtil::ReverseRange(3, -2).empty());
    EXPECT_THROW(ListUtil::Range(INT32_MAX, 2), platform::ArgumentOutOfRangeException);
    EXPECT_THROW(ListUtil::ReverseRange(INT32_MIN, 2), platform::ArgumentOutOfRangeException);

    std::vector<int32_t> lazy;
    for (int32_t x : Extensions::ReverseRange(3, 4)) lazy.push_back(x);
    EXPECT_EQ(lazy, ListUtil::ReverseRange(3, 4));
    int steps = 0;
    for ([[maybe_unused]] int32_t x : Extensions::ReverseRange(3, 0)) ++steps;
    EXPECT_EQ(steps, 0);
}

TEST(ListUtil, ExceptOverBlocksIgnoresTheType) {
    const std::vector<Block> a = {B(2, 0, 2, Orientation::Horizontal, Korvo::BlockType::player),
                                  B(0, 3, 3, Orientation::Vertical), B(4, 1, 2, Orientation::Horizontal)};
    const std::vector<Block> b = {B(2, 0, 2, Orientation::Horizontal, Korvo::BlockType::obstacleFixed),
                                  B(4, 1, 2, Orientation::Vertical)};
    const auto rest = ListUtil::Except(a, b);
    ASSERT_EQ(rest.size(), 2u);
    EXPECT_EQ(rest[0], a[1]);
    EXPECT_EQ(rest[1], a[2]);  // same cell, other orientation: kept
}

TEST(Extensions, ExceptAndReplaceElement) {
    std::vector<Block> five;
    for (int i = 0; i < 5; ++i) five.push_back(B(i, 0, 2, Orientation::Vertical));
    const auto firstFour = Extensions::ExceptElement(five, 4);
    EXPECT_EQ(firstFour, (std::vector<Block>(five.begin(), five.begin() + 4)));
    const auto lastFour = Extensions::ExceptElement(five, 0);
    EXPECT_EQ(lastFour, (std::vector<Block>(five.begin() + 1, five.end())));
    EXPECT_EQ(Extensions::ExceptElement(five, 2)[2], five[3]);
    EXPECT_THROW(Extensions::ExceptElement(five, 5), platform::IndexOutOfRangeException);
    EXPECT_THROW(Extensions::ExceptElement(five, -1), platform::IndexOutOfRangeException);
    EXPECT_THROW(Extensions::ExceptElement(std::vector<Block>{}, 0), platform::IndexOutOfRangeException);

    const Block moved = B(1, 4, 2, Orientation::Horizontal);
    const auto replaced = Extensions::ReplaceElement(five, 1, moved);
    EXPECT_EQ(replaced[1], moved);
    EXPECT_EQ(five[1], B(1, 0, 2, Orientation::Vertical));  // source unchanged
    EXPECT_THROW(Extensions::ReplaceElement(five, 5, moved), platform::IndexOutOfRangeException);
}

}  // namespace
