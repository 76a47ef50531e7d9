#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "foundation/json_helper.h"
#include "platform/runtime/errors.h"

namespace {

struct StageRecord {
    std::string key;
    std::string data;
    static constexpr auto JsonFields() {
        return std::make_tuple(JsonField{"key", &StageRecord::key}, JsonField{"data", &StageRecord::data});
    }
    bool operator==(const StageRecord&) const = default;
};

struct Mixed {
    std::int32_t count = -1;
    bool flag = false;
    float ratio = 0.0f;
    double exact = 0.0;
    std::uint8_t small = 0;
    static constexpr auto JsonFields() {
        return std::make_tuple(JsonField{"count", &Mixed::count}, JsonField{"flag", &Mixed::flag},
                               JsonField{"ratio", &Mixed::ratio}, JsonField{"exact", &Mixed::exact},
                               JsonField{"small", &Mixed::small});
    }
    bool operator==(const Mixed&) const = default;
};

const std::vector<StageRecord> kTwo{{"0_1", "1|0|3|7|1"}, {"101_12", "0|1|0|0|0"}};

}  // namespace

TEST(JsonHelper, WritesAndReadsTheWrappedArray) {
    const std::string text = JsonHelper::ToJson(kTwo);
    EXPECT_EQ(text, R"({"items":[{"key":"0_1","data":"1|0|3|7|1"},{"key":"101_12","data":"0|1|0|0|0"}]})");
    EXPECT_EQ(JsonHelper::FromJson<StageRecord>(text), kTwo);
    EXPECT_EQ(JsonHelper::ToJson(std::vector<StageRecord>{}), R"({"items":[]})");
    EXPECT_TRUE(JsonHelper::FromJson<StageRecord>(R"({"items":[]})").empty());
}

TEST(JsonHelper, PrettyPrint) {
    const std::string text = JsonHelper::ToJson(std::vector<StageRecord>{kTwo[0]}, true);
    EXPECT_EQ(text,
              "{\n"
              "    \"items\": [\n"
              "        {\n"
              "            \"key\": \"0_1\",\n"
              "            \"data\": \"1|0|3|7|1\"\n"
              "        }\n"
              "    ]\n"
              "}");
    EXPECT_EQ(JsonHelper::FromJson<StageRecord>(text), std::vector<StageRecord>{kTwo[0]});
}

TEST(JsonHelper, MemberKinds) {
    const std::vector<Mixed> records{{7, true, 0.25f, 0.1, 200}, {}};
    const std::string text = JsonHelper::ToJson(records);
    EXPECT_EQ(text,
              R"({"items":[{"count":7,"flag":true,"ratio":0.25,"exact":0.1,"small":200},)"
              R"({"count":-1,"flag":false,"ratio":0,"exact":0,"small":0}]})");
    EXPECT_EQ(JsonHelper::FromJson<Mixed>(text), records);
    // Absent members keep their defaults, unknown ones are ignored.
    const auto partial = JsonHelper::FromJson<Mixed>(R"({"items":[{"flag":true,"other":"x"}]})");
    ASSERT_EQ(partial.size(), 1u);
    EXPECT_EQ(partial[0], (Mixed{-1, true, 0.0f, 0.0, 0}));
}

TEST(JsonHelper, DamagedTextIsRefused) {
    for (const char* text : {"", "[]", "null", "{}", R"({"items":3})", R"({"items":[1]})", R"({"items":[null]})",
                             R"({"items":[{"key":5}]})", R"({"items":[{"key":"a","data":"b"})",
                             R"({"items":[{"key":"0_1","data":"1|0|3|7|1"},:]})"}) {
        SCOPED_TRACE(text);
        EXPECT_THROW(JsonHelper::FromJson<StageRecord>(text), platform::FormatException);
    }
    for (const char* text : {R"({"items":[{"count":2147483648}]})", R"({"items":[{"small":-1}]})",
                             R"({"items":[{"count":1.5}]})", R"({"items":[{"flag":1}]})",
                             R"({"items":[{"ratio":"1"}]})"}) {
        SCOPED_TRACE(text);
        EXPECT_THROW(JsonHelper::FromJson<Mixed>(text), platform::FormatException);
    }
}
