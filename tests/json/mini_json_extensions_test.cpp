#include <gtest/gtest.h>

#include <string>

#include "foundation/mini_json.h"
#include "foundation/mini_json_extensions.h"
#include "platform/runtime/errors.h"

using Korvo::MiniJSON::Dict;
using Korvo::MiniJSON::Json;
using Korvo::MiniJSON::List;
using Korvo::MiniJSON::MiniJsonExtensions;
using Korvo::MiniJSON::Value;

namespace {
const Dict kMembers{
    {"int", 7},           {"text", "7"},     {"padded", " -7 "}, {"plus", "+7"},     {"double", 7.5},
    {"whole", 7.0},       {"bool", true},    {"big", 2147483648LL}, {"min", -2147483648LL}, {"word", "abc"},
    {"null", nullptr},    {"list", List{1}}, {"map", Dict{{"a", 1}}}, {"empty", ""},
};
}  // namespace

TEST(MiniJsonGetters, GetInt) {
    struct Ok {
        const char* key;
        int expected;
    };
    for (const Ok& c : {Ok{"int", 7}, Ok{"text", 7}, Ok{"padded", -7}, Ok{"plus", 7}, Ok{"whole", 7},
                        Ok{"min", -2147483647 - 1}, Ok{"absent", 42}}) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(MiniJsonExtensions::GetInt(kMembers, c.key, 42), c.expected);
    }
    EXPECT_THROW(MiniJsonExtensions::GetInt(kMembers, "double", 0), platform::FormatException);
    EXPECT_THROW(MiniJsonExtensions::GetInt(kMembers, "bool", 0), platform::FormatException);
    EXPECT_THROW(MiniJsonExtensions::GetInt(kMembers, "word", 0), platform::FormatException);
    EXPECT_THROW(MiniJsonExtensions::GetInt(kMembers, "empty", 0), platform::FormatException);
    EXPECT_THROW(MiniJsonExtensions::GetInt(kMembers, "big", 0), platform::OverflowException);
    EXPECT_THROW(MiniJsonExtensions::GetInt(kMembers, "null", 0), platform::InvalidCastException);
    EXPECT_THROW(MiniJsonExtensions::GetInt(kMembers, "list", 0), platform::InvalidCastException);
}

TEST(MiniJsonGetters, GetString) {
    EXPECT_EQ(MiniJsonExtensions::GetString(kMembers, "text", "d"), "7");
    EXPECT_EQ(MiniJsonExtensions::GetString(kMembers, "int", "d"), "7");
    EXPECT_EQ(MiniJsonExtensions::GetString(kMembers, "double", "d"), "7.5");
    EXPECT_EQ(MiniJsonExtensions::GetString(kMembers, "bool", "d"), "True");
    EXPECT_EQ(MiniJsonExtensions::GetString(Dict{{"f", false}}, "f", "d"), "False");
    EXPECT_EQ(MiniJsonExtensions::GetString(kMembers, "absent", "d"), "d");
    EXPECT_THROW(MiniJsonExtensions::GetString(kMembers, "null", "d"), platform::InvalidCastException);
    EXPECT_THROW(MiniJsonExtensions::GetString(kMembers, "map", "d"), platform::InvalidCastException);
}

TEST(MiniJsonGetters, GetDictionaryList) {
    EXPECT_TRUE(MiniJsonExtensions::GetDictionaryList(kMembers, "absent").empty());
    const Value parsed = Json::Deserialize(R"({"p":[{"a":1},null,{}]})");
    const auto list = MiniJsonExtensions::GetDictionaryList(parsed, "p");
    ASSERT_EQ(list.size(), 3u);
    ASSERT_TRUE(list[0].has_value());
    EXPECT_EQ(*list[0], (Dict{{"a", 1}}));
    EXPECT_FALSE(list[1].has_value());
    EXPECT_TRUE(list[2].has_value() && list[2]->Empty());
    EXPECT_THROW(MiniJsonExtensions::GetDictionaryList(kMembers, "list"), platform::InvalidCastException);
    EXPECT_THROW(MiniJsonExtensions::GetDictionaryList(kMembers, "int"), platform::InvalidCastException);
    EXPECT_THROW(MiniJsonExtensions::GetDictionaryList(kMembers, "null"), platform::InvalidCastException);
}

TEST(MiniJsonGetters, NullOrNonMapFails) {
    const Value null;
    EXPECT_THROW(MiniJsonExtensions::GetInt(null, "a", 0), platform::ArgumentNullException);
    EXPECT_THROW(MiniJsonExtensions::GetString(null, "a", ""), platform::ArgumentNullException);
    EXPECT_THROW(MiniJsonExtensions::GetDictionaryList(null, "a"), platform::ArgumentNullException);
    EXPECT_THROW(MiniJsonExtensions::GetInt(Value(List{}), "a", 0), platform::InvalidCastException);
    // A parsed reply reads through the value overloads.
    EXPECT_EQ(MiniJsonExtensions::GetInt(Json::Deserialize(R"({"_tm":1700000000})"), "_tm", 0), 1700000000);
}
