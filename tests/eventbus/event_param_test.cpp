#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/eventbus/event_param.h"
#include "platform/runtime/errors.h"
#include "shared/korvo_enums.h"

using Korvo::EventBusSystem::EventParam;

namespace {
struct Solution {
    int moves = 0;
};
}  // namespace

TEST(EventParam, AbsentForms) {
    EXPECT_FALSE(EventParam().HasValue());
    EXPECT_FALSE(EventParam(nullptr).HasValue());
    EXPECT_FALSE(EventParam(static_cast<const char*>(nullptr)).HasValue());
    EXPECT_FALSE(EventParam(std::shared_ptr<Solution>()).HasValue());
    EXPECT_EQ(EventParam().ToString(), "");
}

TEST(EventParam, ConversionsAndText) {
    const EventParam mode = Korvo::ModeType::master;
    EXPECT_EQ(mode.As<Korvo::ModeType>(), Korvo::ModeType::master);
    EXPECT_EQ(mode.As<int>(), 2);  // an enumeration value reads as its number
    EXPECT_EQ(mode.ToString(), "master");

    const EventParam id = 7;
    EXPECT_EQ(id.As<int>(), 7);
    EXPECT_EQ(id.As<std::int64_t>(), 7);
    EXPECT_EQ(static_cast<int>(id.As<Korvo::SceneType>()), 7);  // a number reads as any enumeration
    EXPECT_EQ(id.ToString(), "7");
    EXPECT_THROW(EventParam(300).As<std::uint8_t>(), platform::InvalidCastException);
    EXPECT_THROW(id.As<float>(), platform::InvalidCastException);
    EXPECT_THROW(id.As<bool>(), platform::InvalidCastException);

    const EventParam seconds = 2.5f;
    EXPECT_EQ(seconds.As<float>(), 2.5f);
    EXPECT_EQ(seconds.As<double>(), 2.5);
    EXPECT_EQ(seconds.ToString(), "2.5");
    EXPECT_THROW(seconds.As<int>(), platform::InvalidCastException);

    const EventParam flag = true;
    EXPECT_TRUE(flag.As<bool>());
    EXPECT_EQ(flag.ToString(), "True");

    const EventParam text = "Retry";
    EXPECT_EQ(text.As<std::string>(), "Retry");
    EXPECT_EQ(text.ToString(), "Retry");
    EXPECT_THROW(text.As<int>(), platform::InvalidCastException);

    const EventParam object = EventParam::Object(Solution{12});
    EXPECT_EQ(object.AsObject<Solution>()->moves, 12);
    EXPECT_THROW(object.AsObject<std::string>(), platform::InvalidCastException);
    EXPECT_THROW(text.AsObject<Solution>(), platform::InvalidCastException);
    EXPECT_NE(object.ToString().find("Solution"), std::string::npos);

    // A shared object is passed as the poster gave it.
    auto shared = std::make_shared<Solution>(Solution{3});
    const EventParam ref = shared;
    EXPECT_EQ(ref.AsObject<Solution>().get(), shared.get());
}
