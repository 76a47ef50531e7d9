#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/circular_buffer.h"
#include "foundation/enum_wrapper.h"
#include "foundation/list_wrapper.h"
#include "foundation/range_float.h"
#include "platform/runtime/errors.h"
#include "shared/enum_names.h"

namespace Korvo {
#define KORVO_TEST_SHADE_LIST(X) X(Light, 0) X(Mid, 1) X(Dark, 2)
KORVO_DEFINE_ENUM(TestShade, KORVO_TEST_SHADE_LIST)
#undef KORVO_TEST_SHADE_LIST
}  // namespace Korvo

namespace {

using Korvo::CircularBuffer;

std::vector<int> Enumerated(const CircularBuffer<int>& buffer) {
    std::vector<int> out;
    auto e = buffer.GetEnumerator();
    while (e.MoveNext()) out.push_back(e.Current());
    return out;
}

std::vector<int> RangeFor(const CircularBuffer<int>& buffer) {
    std::vector<int> out;
    for (int value : buffer) out.push_back(value);
    return out;
}

// --- ring buffer ---

TEST(CircularBuffer, RunsOldestFirstWhileToStringShowsSlotOrder) {
    struct Case {
        std::vector<int> added;
        std::int32_t count;
        std::vector<int> oldestFirst;
        std::string text;
    };
    const Case cases[] = {
        {{}, 0, {}, ""},
        {{1, 2}, 2, {1, 2}, "1, 2"},
        {{1, 2, 3}, 3, {1, 2, 3}, "1, 2, 3"},
        {{1, 2, 3, 4}, 3, {2, 3, 4}, "4, 2, 3"},
        {{1, 2, 3, 4, 5, 6, 7}, 3, {5, 6, 7}, "7, 5, 6"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.added));
        CircularBuffer<int> buffer(3);
        for (int v : c.added) buffer.Add(v);
        EXPECT_EQ(buffer.Count(), c.count);
        EXPECT_EQ(Enumerated(buffer), c.oldestFirst);
        EXPECT_EQ(RangeFor(buffer), c.oldestFirst);
        for (std::size_t i = 0; i < c.oldestFirst.size(); ++i) {
            EXPECT_EQ(buffer[static_cast<std::int32_t>(i)], c.oldestFirst[i]);
        }
        EXPECT_EQ(buffer.ToString(), c.text);
    }
}

TEST(CircularBuffer, IndexerWrapsAndWritesThrough) {
    CircularBuffer<int> buffer(3);
    for (int v : {1, 2, 3, 4}) buffer.Add(v);
    EXPECT_EQ(buffer[3], 2);  // index Count is the oldest again
    EXPECT_EQ(buffer[5], 4);
    buffer[0] = 20;
    EXPECT_EQ(RangeFor(buffer), (std::vector<int>{20, 3, 4}));

    CircularBuffer<int> partial(4);
    partial.Add(1);
    partial.Add(2);
    EXPECT_EQ(partial[2], 1);  // wraps at Count, not at the capacity
}

TEST(CircularBuffer, ClearEmptiesAndRestartsAtSlotZero) {
    CircularBuffer<int> buffer(3);
    for (int v : {1, 2, 3, 4}) buffer.Add(v);
    buffer.Clear();
    EXPECT_EQ(buffer.Count(), 0);
    EXPECT_TRUE(Enumerated(buffer).empty());
    EXPECT_EQ(buffer.ToString(), "");
    buffer.Add(9);
    EXPECT_EQ(buffer.ToString(), "9");
    EXPECT_EQ(buffer[0], 9);
    buffer.Add(8);
    EXPECT_EQ(buffer.ToString(), "9, 8");  // slot 0, then slot 1
}

TEST(CircularBuffer, RejectsBadCapacityAndAccessOutsideTheElements) {
    EXPECT_THROW(CircularBuffer<int>(0), platform::ArgumentOutOfRangeException);
    EXPECT_THROW(CircularBuffer<int>(-2), platform::ArgumentOutOfRangeException);

    CircularBuffer<int> buffer(2);
    EXPECT_THROW(buffer[0], platform::IndexOutOfRangeException);  // empty: no element to wrap to
    buffer.Add(1);
    buffer.Clear();
    EXPECT_THROW(buffer[0], platform::IndexOutOfRangeException);
    buffer.Add(1);
    EXPECT_THROW(buffer[-1], platform::IndexOutOfRangeException);
}

TEST(CircularBuffer, CapacityOneKeepsOnlyTheNewest) {
    CircularBuffer<std::string> buffer(1);
    buffer.Add("a");
    buffer.Add("b");
    EXPECT_EQ(buffer.Count(), 1);
    EXPECT_EQ(buffer[0], "b");
    EXPECT_EQ(buffer.ToString(), "b");
}

// --- enumeration array ---

TEST(EnumWrapper, OneIndependentValuePerMember) {
    using Korvo::TestShade;
    Korvo::EnumWrapper<TestShade, int> values;
    EXPECT_EQ(values.Count(), 3);
    for (TestShade shade : {TestShade::Light, TestShade::Mid, TestShade::Dark}) EXPECT_EQ(values[shade], 0);
    values[TestShade::Light] = 10;
    values[TestShade::Mid] = 11;
    values[TestShade::Dark] = 12;
    EXPECT_EQ(values[TestShade::Light], 10);
    EXPECT_EQ(values[TestShade::Mid], 11);
    EXPECT_EQ(values[TestShade::Dark], 12);

    EXPECT_THROW(values[static_cast<TestShade>(3)], platform::IndexOutOfRangeException);
    EXPECT_THROW(values[static_cast<TestShade>(-1)], platform::IndexOutOfRangeException);
}

// --- float interval and list holders ---

TEST(RangeFloat, LengthReadsAndMovesTheEnd) {
    Korvo::RangeFloat range(2.0f, 5.0f);
    EXPECT_FLOAT_EQ(range.Length(), 3.0f);
    range.SetLength(1.0f);
    EXPECT_FLOAT_EQ(range.start, 2.0f);
    EXPECT_FLOAT_EQ(range.end, 3.0f);
}

TEST(ListWrapper, TypedHoldersKeepTheirItems) {
    Korvo::Vector3List list;
    EXPECT_TRUE(list.items.empty());
    list.items.push_back({1.0f, 2.0f, 3.0f});
    Korvo::ListWrapper<platform::Vector3>& base = list;
    ASSERT_EQ(base.items.size(), 1u);
    EXPECT_EQ(base.items[0], (platform::Vector3{1.0f, 2.0f, 3.0f}));
}

}  // namespace
