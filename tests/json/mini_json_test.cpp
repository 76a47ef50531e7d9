#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <locale>
#include <optional>
#include <string>

#include "foundation/mini_json.h"
#include "platform/runtime/errors.h"

using Korvo::MiniJSON::Dict;
using Korvo::MiniJSON::Json;
using Korvo::MiniJSON::List;
using Korvo::MiniJSON::Value;
using Korvo::MiniJSON::ValueKind;

namespace {

Value Parse(const std::string& text) { return Json::Deserialize(text); }

std::string Nested(char open, int depth, const std::string& inner = "", char close = 0) {
    std::string s(static_cast<std::size_t>(depth), open);
    s += inner;
    if (close != 0) s.append(static_cast<std::size_t>(depth), close);
    return s;
}

}  // namespace

// ---- reading ----

TEST(MiniJsonRead, ObjectWithArrayEscapeAndNumbers) {
    const Value v = Parse(R"({"a":1,"b":[true,null,"x\u0041"],"c":1.5})");
    ASSERT_TRUE(v.IsDict());
    const Dict& d = v.AsDict();
    ASSERT_EQ(d.Count(), 3u);
    EXPECT_EQ(d.At("a"), Value(std::int64_t{1}));
    EXPECT_TRUE(d.At("a").IsInt());
    EXPECT_EQ(d.At("b"), Value(List{true, nullptr, "xA"}));
    EXPECT_TRUE(d.At("c").IsDouble());
    EXPECT_EQ(d.At("c").AsDouble(), 1.5);
    // members keep text order
    std::string keys;
    for (const auto& [k, value] : d) keys += k;
    EXPECT_EQ(keys, "abc");
}

TEST(MiniJsonRead, LenientStructure) {
    struct Case {
        const char* text;
        Value expected;
    };
    const Case cases[] = {
        {R"({"a":1,"a":2})", Dict{{"a", 2}}},
        {R"({"a":1,"b":2,"a":3})", Dict{{"a", 3}, {"b", 2}}},  // replaced in place
        {R"({,"a":1,})", Dict{{"a", 1}}},
        {R"({"a" 1})", nullptr},                                // missing colon
        {"[1,,2]", List{1, 2}},
        {"[,1,]", List{1}},
        {"[1}]", List{1, nullptr}},                             // "}" inside an array appends null
        {"[1 2]", List{1, 2}},
        {"[foo]", nullptr},                                     // unknown word ends the array
        {R"({"a":foo})", Dict{{"a", nullptr}}},                 // unknown word as a value reads null
        {R"({"a":[1,{"b" 2}],"c":3})", Dict{{"a", List{1, nullptr, 2, nullptr}}, {"c", 3}}},  // null at its own level
        {"[1] trailing garbage", List{1}},
        {"1 2", 1},
        {"   ", nullptr},
        {"[1, ", nullptr},
        {"true", true},
        {"false ", false},
        {"null", nullptr},
        {"nul", nullptr},
        {"}", nullptr},
        {":", nullptr},
        {R"({1":2})", Dict{{"", 2}}},  // a key's opening character is taken as its quote
        {"\xC2\xA0[1\xE3\x80\x80,2]", List{1, 2}},  // Unicode white space (U+00A0, U+3000)
        {"[]", List{}},
        {"{}", Dict{}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Parse(c.text), c.expected);
    }
}

TEST(MiniJsonRead, TextEndingWhereACharacterIsNeededFails) {
    for (const char* text : {"", "[1,", "[", "{", "{\"a\":", "{\"a\"", "[true", "[\"a\" ,", "\"\\u00", "\"\\u"}) {
        SCOPED_TRACE(text);
        EXPECT_THROW(Parse(text), platform::FormatException);
    }
}

TEST(MiniJsonRead, NullTextGivesNull) {
    EXPECT_TRUE(Json::Deserialize(static_cast<const char*>(nullptr)).IsNull());
    EXPECT_TRUE(Json::Deserialize(std::optional<std::string>()).IsNull());
    EXPECT_EQ(Json::Deserialize(std::optional<std::string>("[1]")), Value(List{1}));
}

TEST(MiniJsonRead, ColonWhereAnArrayElementIsExpectedEndsTheParse) {
    for (const char* text : {"[:", "[:]", "[1,:,2]", "[[:]]", R"({"a":[:],"b":1})", R"([{"a":[1,:]}])", "[1 :"}) {
        SCOPED_TRACE(text);
        EXPECT_TRUE(Parse(text).IsNull());
    }
    // A colon elsewhere keeps the lenient reading.
    EXPECT_EQ(Parse(R"({"a":1})"), Value(Dict{{"a", 1}}));
}

TEST(MiniJsonRead, NestingIsLimited) {
    // Exactly at the limit still reads.
    Value v = Parse(Nested('[', Json::MaxDepth, "7", ']'));
    for (int i = 0; i < Json::MaxDepth; ++i) {
        ASSERT_TRUE(v.IsList());
        ASSERT_EQ(v.AsList().size(), 1u);
        Value inner = v.AsList()[0];
        v = inner;
    }
    EXPECT_EQ(v, Value(7));

    EXPECT_TRUE(Parse(Nested('[', Json::MaxDepth + 1, "7", ']')).IsNull());
    EXPECT_TRUE(Parse(R"({"a":)" + Nested('[', Json::MaxDepth + 5, "1", ']') + "}").IsNull());
    // Far deeper than any stack would take, with and without closing brackets.
    EXPECT_TRUE(Parse(Nested('[', 200000)).IsNull());
    std::string objects;
    for (int i = 0; i < 100000; ++i) objects += "{\"a\":";
    EXPECT_TRUE(Parse(objects).IsNull());
}

TEST(MiniJsonRead, EveryPrefixTerminatesWithAValueOrAFormatError) {
    const std::string doc =
        R"({"items":[{"key":"0_1","data":"1|0|3|7|1"},{"k":-0.5e1,"t":true,"n":null}],"s":"\u00e9\ud83d\ude00\n"})";
    ASSERT_TRUE(Parse(doc).IsDict());
    for (std::size_t n = 0; n <= doc.size(); ++n) {
        SCOPED_TRACE(doc.substr(0, n));
        try {
            (void)Parse(doc.substr(0, n));
        } catch (const platform::FormatException&) {
        }
    }
}

TEST(MiniJsonRead, Strings) {
    struct Case {
        const char* text;
        std::string expected;
    };
    const Case cases[] = {
        {R"("a\"b\\c\/d")", "a\"b\\c/d"},
        {R"("\b\f\n\r\t")", "\b\f\n\r\t"},
        {R"("\u00e9\u00C9")", "\xC3\xA9\xC3\x89"},
        {R"("\ud83d\ude00")", "\xF0\x9F\x98\x80"},          // surrogate pair joined
        {R"("\ud800x")", "\xEF\xBF\xBDx"},                   // lone high surrogate
        {R"("\udc00")", "\xEF\xBF\xBD"},                     // lone low surrogate
        {R"("\ud800\ud800\udc00")", "\xEF\xBF\xBD\xF0\x90\x80\x80"},
        {R"("a\qb")", "ab"},                                 // unknown escape dropped
        {"\"ab\\", "ab"},                                    // backslash at the very end
        {"\"abc", "abc"},                                    // unterminated
        {"\"\xC3\xA9\xF0\x9F\x98\x80\"", "\xC3\xA9\xF0\x9F\x98\x80"},
        {"\"a\xFF\"", "a\xEF\xBF\xBD"},                      // invalid UTF-8 byte
        {R"("\u0000")", std::string(1, '\0')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const Value v = Parse(c.text);
        ASSERT_TRUE(v.IsString());
        EXPECT_EQ(v.AsString(), c.expected);
    }
}

TEST(MiniJsonRead, BadUnicodeEscapeFails) {
    for (const char* text : {R"("\u12G4")", R"("\u-123")", R"("\u 123")", R"(["\u12")"}) {
        SCOPED_TRACE(text);
        EXPECT_THROW(Parse(text), platform::FormatException);
    }
}

TEST(MiniJsonRead, Numbers) {
    struct Case {
        const char* text;
        Value expected;
    };
    const Case cases[] = {
        {"12", 12},
        {"-7", -7},
        {"007", 7},
        {"1e5", 100000.0},  // an exponent reads as a double, so the writer's "1E+18" reads back
        {"-0.5", -0.5},
        {"1.5e3", 1500.0},
        {"1.5E-3", 0.0015},
        {"1.", 1.0},
        {"-", 0},
        {"1-2", 0},
        {"1.2.3", 0.0},
        {"1.5e", 0.0},
        {"1.0e999", 0.0},
        {"9223372036854775807", std::numeric_limits<std::int64_t>::max()},
        {"-9223372036854775808", std::numeric_limits<std::int64_t>::min()},
        {"9223372036854775808", 9223372036854775808.0},  // past 64 bits: a double, not 0
        {"[1,-2.25]", List{1, -2.25}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Parse(c.text), c.expected);
    }
}

namespace {
struct CommaDecimal : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
};
}  // namespace

TEST(MiniJsonRead, NumberTextIsLocaleFree) {
    const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaDecimal));
    const Value v = Parse("[-0.5,2.5]");
    const std::string text = Json::Serialize(Value(List{-0.5, 2.5f, 1e20}));
    std::locale::global(previous);
    EXPECT_EQ(v, Value(List{-0.5, 2.5}));
    EXPECT_EQ(text, "[-0.5,2.5,1E+20]");
}

// ---- writing ----

TEST(MiniJsonWrite, StringEscapes) {
    struct Case {
        std::string text;
        const char* expected;
    };
    const Case cases[] = {
        {"\xC3\xA9", R"("\u00e9")"},
        {"a\"b", R"("a\"b")"},
        {"a/b\\c", R"("a/b\\c")"},
        {"\b\f\n\r\t", R"("\b\f\n\r\t")"},
        {"\v\x1f\x7f", R"("\u000b\u001f\u007f")"},
        {"\xF0\x9F\x98\x80", R"("\ud83d\ude00")"},
        {"\xE4\xB8\xAD", R"("\u4e2d")"},
        {"a\xFF", R"("a\ufffd")"},
        {" ~", R"(" ~")"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(Json::Serialize(Value(c.text)), c.expected);
    }
}

TEST(MiniJsonWrite, Structures) {
    EXPECT_EQ(Json::Serialize(Value()), "null");
    EXPECT_EQ(Json::Serialize(Value(Dict{})), "{}");
    EXPECT_EQ(Json::Serialize(Value(List{})), "[]");
    EXPECT_EQ(Json::Serialize(Value(Dict{{"l", List{1, 2.5, true}}})), R"({"l":[1,2.5,true]})");
    Dict d{{"z", 1}, {"a", false}};
    d.Set("z", "again");  // stays first
    d["m"] = nullptr;
    EXPECT_EQ(Json::Serialize(Value(d)), R"({"z":"again","a":false,"m":null})");
    EXPECT_EQ(Json::Serialize(Value(U'\u00e9')), R"("\u00e9")");
}

TEST(MiniJsonWrite, Numbers) {
    struct Case {
        Value value;
        const char* expected;
    };
    const Case cases[] = {
        {1.5, "1.5"},
        {0.1, "0.1"},
        {-60.0, "-60"},
        {100.0, "100"},
        {1e14, "100000000000000"},
        {1e15, "1000000000000000"},
        {1e18, "1E+18"},
        {1.5e300, "1.5E+300"},
        {12345678901234568.0, "12345678901234568"},
        {123456789012345680.0, "1.2345678901234568E+17"},
        {0.0001, "0.0001"},
        {0.00001, "1E-05"},
        {-1.25e-7, "-1.25E-07"},
        {0.0, "0"},
        {-0.0, "-0"},
        {0.1f, "0.1"},
        {1234567.0f, "1234567"},
        {1e7f, "10000000"},
        {1e10f, "1E+10"},
        {std::numeric_limits<double>::quiet_NaN(), "null"},
        {std::numeric_limits<double>::infinity(), "null"},
        {-std::numeric_limits<float>::infinity(), "null"},
        {std::numeric_limits<std::int64_t>::min(), "-9223372036854775808"},
        {std::uint8_t{255}, "255"},
        {std::int16_t{-3}, "-3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(Json::Serialize(c.value), c.expected);
    }
    EXPECT_THROW(Value(std::numeric_limits<std::uint64_t>::max()), platform::OverflowException);
}

TEST(MiniJsonWrite, RoundTrip) {
    const Value v = Dict{
        {"name", "K\xC3\xB6rvo \xF0\x9F\x98\x80 \"q\" \\ /"},
        {"n", std::int64_t{-9007199254740993}},
        {"d", 0.30000000000000004},
        {"tiny", 2.5e-300},
        {"list", List{true, false, nullptr, List{}, Dict{}}},
        {"nested", Dict{{"x", Dict{{"y", List{1, "2", 3.5}}}}}},
    };
    EXPECT_EQ(Json::Deserialize(Json::Serialize(v)), v);
}

// ---- values ----

TEST(MiniJsonValue, TypedAccessChecksTheKind) {
    const Value i = 5;
    EXPECT_EQ(i.AsInt(), 5);
    EXPECT_THROW(i.AsDouble(), platform::InvalidCastException);
    EXPECT_THROW(Value().AsString(), platform::InvalidCastException);
    EXPECT_THROW(Value("x").AsDict(), platform::InvalidCastException);
    EXPECT_NE(Value(1), Value(1.0));
    EXPECT_TRUE(Value(static_cast<const char*>(nullptr)).IsNull());

    Dict d{{"a", 1}, {"b", 2}, {"c", 3}};
    EXPECT_THROW(d.At("x"), platform::KeyNotFoundException);
    EXPECT_TRUE(d.Remove("b"));
    EXPECT_FALSE(d.Remove("b"));
    d.Set("b", 4);
    EXPECT_EQ(Json::Serialize(Value(d)), R"({"a":1,"c":3,"b":4})");
    EXPECT_EQ(d.At("c"), Value(3));
}

TEST(MiniJsonRead, ExponentAndHugeNumbersReadAsDoubles) {
    // The writer prints large doubles in exponent form; they must read back as the same value.
    for (double d : {1e18, 1.5e300, 1e-05, 123456789012345680.0}) {
        const Value back = Json::Deserialize(Json::Serialize(Value(d)));
        ASSERT_EQ(back.Kind(), Korvo::MiniJSON::ValueKind::Double) << d;
        EXPECT_DOUBLE_EQ(back.AsDouble(), d);
    }
    EXPECT_DOUBLE_EQ(Json::Deserialize("99999999999999999999").AsDouble(), 1e20);
    EXPECT_EQ(Json::Deserialize("42").AsInt(), 42);
    EXPECT_EQ(Json::Deserialize("4x2").AsInt(), 0);
}
