// The one-way data binding: providers notify only on change, setters bind to the current
// context (also when it appears later), follow their node's life and convert what they get.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/binding/bind_toggles.h"
#include "foundation/binding/binding_infos.h"
#include "foundation/binding/data_context.h"
#include "foundation/binding/data_provider.h"
#include "foundation/binding/data_setter.h"
#include "foundation/binding/reflection_util.h"
#include "foundation/numeric_extension.h"
#include "platform/engine/data_asset.h"
#include "platform/engine/log.h"
#include "platform/engine/node.h"
#include "platform/layout/layout.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_test_engine.h"
#include "platform/runtime/errors.h"

using Korvo::BigInteger;
using Korvo::BoxedValue;
using Korvo::ReflectionUtil;
using platform::Node;

namespace {

template <class T>
BoxedValue Box(T v) {
    return BoxedValue::Of(std::move(v));
}

class TestContext : public Korvo::DataContext<TestContext> {
public:
    std::shared_ptr<Korvo::PropertyData<bool>> flag = std::make_shared<Korvo::PropertyData<bool>>(true);
    void Init() override { AddData("flag", flag); }

private:
    friend class Korvo::DataContext<TestContext>;
    TestContext() = default;
};

// A bool setter that records what it applies.
class RecordingSetter : public Korvo::DataSetter<bool> {
public:
    explicit RecordingSetter(std::string key, bool keepLive = false) {
        dataTypeKey = std::move(key);
        keepLiveOnDisabled = keepLive;
    }
    std::vector<bool> applied;
    int awakes = 0;

protected:
    using Korvo::DataSetter<bool>::OnValueChanged;
    void OnValueChanged(bool value) override { applied.push_back(value); }
    void OnAwake() override { ++awakes; }
};

class DataBindingTest : public ::testing::Test {
protected:
    ~DataBindingTest() override {
        Korvo::DataContext<>::SetContext(nullptr);
        TestContext::ResetInstanceForTests();
    }
    platform::ui::UiTestEngine engine;
};

TEST_F(DataBindingTest, AProviderNotifiesOnlyWhenTheValueChanges) {
    Korvo::PropertyData<int> data(1);
    std::vector<std::string> heard;
    data.Subscribe([&](const BoxedValue& now, const BoxedValue& before) { heard.push_back(before.ToString() + ">" + now.ToString()); });
    data.SetValue(1);  // equal: nothing
    data.SetValue(2);
    data.SetValue(2);
    data.SetValue(Box(std::int64_t{2}));  // another type is another value
    EXPECT_THROW(data.TypedValue(), platform::InvalidCastException);
    data.SetValue(BoxedValue());
    data.SetValue(BoxedValue());
    EXPECT_EQ(heard, (std::vector<std::string>{"1>2", "2>2", "2>"}));
    EXPECT_EQ(data.TypedValue(), 0);
}

TEST_F(DataBindingTest, ASubscriberRemovedDuringANotificationIsNotCalledByIt) {
    Korvo::PropertyData<> data;
    int second = 0;
    Korvo::IDataProvider<>::ValueChangedDelegate secondHandler = [&](const BoxedValue&, const BoxedValue&) { ++second; };
    data.Subscribe([&](const BoxedValue&, const BoxedValue&) { data.Unsubscribe(secondHandler); });
    data.Subscribe(secondHandler);
    data.Subscribe(secondHandler);  // folded into one entry
    EXPECT_EQ(data.SubscriberCount(), 2u);
    data.SetValue(Box(1));
    EXPECT_EQ(second, 0);
}

TEST_F(DataBindingTest, ConvertValueTable) {
    struct Case {
        const char* name;
        BoxedValue result;
        std::string expected;  // text form; "<none>" for none
        bool isInt;
    };
    const BigInteger big = BigInteger::Parse("1234567");
    const std::vector<Case> cases = {
        {"big integer to text", ReflectionUtil::ConvertValue<std::string>(Box(big)), Korvo::NumericExtension::FormatNumber(big), false},
        {"text 12 to int", ReflectionUtil::ConvertValue<std::int32_t>(Box(std::string("12"))), "12", true},
        {"text with spaces to int", ReflectionUtil::ConvertValue<std::int32_t>(Box(std::string(" -7 "))), "-7", true},
        {"text that is no number", ReflectionUtil::ConvertValue<std::int32_t>(Box(std::string("twelve"))), "twelve", false},
        {"none to int", ReflectionUtil::ConvertValue<std::int32_t>(BoxedValue()), "0", true},
        {"none to text", ReflectionUtil::ConvertValue<std::string>(BoxedValue()), "<none>", false},
        {"half to even", ReflectionUtil::ConvertValue<std::int32_t>(Box(12.5)), "12", true},
        {"half to even, up", ReflectionUtil::ConvertValue<std::int32_t>(Box(13.5)), "14", true},
        {"out of range stays", ReflectionUtil::ConvertValue<std::int32_t>(Box(3.0e10)), "30000000000", false},
        {"NaN stays", ReflectionUtil::ConvertValue<std::int16_t>(Box(std::numeric_limits<float>::quiet_NaN())), "NaN", false},
        {"negative to unsigned stays", ReflectionUtil::ConvertValue<std::uint32_t>(Box(-1)), "-1", true},
        {"bool to int", ReflectionUtil::ConvertValue<std::int32_t>(Box(true)), "1", true},
        {"int to text", ReflectionUtil::ConvertValue<std::string>(Box(42)), "42", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.result.HasValue() ? c.result.ToString() : "<none>", c.expected);
        EXPECT_EQ(c.result.TryGet<std::int32_t>() != nullptr, c.isInt);
    }
    try {
        ReflectionUtil::GetValue<std::int32_t>(Box(std::string("twelve")));
        ADD_FAILURE() << "no cast failure";
    } catch (const platform::InvalidCastException& e) {
        EXPECT_EQ(std::string(e.what()), "Can't cast value 'twelve' to type 'int'");
    }
}

TEST_F(DataBindingTest, ABoolSetterConvertsWhatItReceives) {
    struct Case {
        BoxedValue value;
        bool applied;
        const char* warning;  // nullptr: none
    };
    const std::vector<Case> cases = {
        {Box(true), true, nullptr},
        {Box(std::string("true")), true, nullptr},
        {Box(std::string(" False ")), false, nullptr},
        {Box(1), true, nullptr},
        {BoxedValue(), false, nullptr},
        {Box(std::string("maybe")), false,
         "[KORVO::DataSetter<T>] OnValueChanged:: Couldn't convert new value 'maybe' to type 'bool', using default value: "
         "Can't cast value 'maybe' to type 'bool'"},
    };
    auto* context = TestContext::instance();
    auto provider = std::make_shared<Korvo::PropertyData<>>(Box(false));
    context->AddData("any", provider);
    Node* node = Node::Create("Setter");
    auto* setter = node->AddComponent<RecordingSetter>("any");
    int changes = 0;
    setter->onChanged().AddListener([&] { ++changes; });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.ToString());
        provider->SetValue(Box(std::string("reset")));
        setter->applied.clear();
        changes = 0;
        platform::LogCapture log;
        provider->SetValue(c.value);
        EXPECT_EQ(setter->applied, std::vector<bool>{c.applied});
        EXPECT_EQ(changes, 1);  // applied, and raised, even after a failed conversion
        if (c.warning) EXPECT_TRUE(log.Contains(c.warning, platform::LogLevel::Warning)) << c.warning;
        else EXPECT_EQ(log.Count(platform::LogLevel::Warning), 0u);
    }
}

TEST_F(DataBindingTest, NodeTogglesFollowTheValueWithOrWithoutReversal) {
    Korvo::BindingComponents::Register();
    auto* context = TestContext::instance();
    struct Case {
        bool reversed, value, expectedActive;
    };
    for (const Case& c : {Case{false, true, true}, Case{false, false, false}, Case{true, true, false}, Case{true, false, true}}) {
        SCOPED_TRACE(std::to_string(c.reversed) + std::to_string(c.value));
        context->flag->SetValue(c.value);
        const std::string layout = std::string(R"({"name": "Row", "components": [{"type": "BindNodeToggle",
            "dataTypeKey": "flag", "go": "Mark", "reversed": )") + (c.reversed ? "true" : "false") +
                                   R"(}], "children": [{"name": "Mark", "active": )" +
                                   (c.expectedActive ? "false" : "true") + "}]}";
        platform::layout::LayoutInstance row = platform::layout::Layout::Parse("row.json", layout)->Instantiate();
        Node* mark = row.Root()->FindChild("Mark");
        EXPECT_EQ(mark->ActiveSelf(), c.expectedActive);
        context->flag->SetValue(!c.value);
        EXPECT_EQ(mark->ActiveSelf(), !c.expectedActive);
        platform::Destroy(row.Root());
        engine.Step();
    }
}

TEST_F(DataBindingTest, AUiToggleFollowsTheValueAndTellsItsListeners) {
    Korvo::BindingComponents::Register();
    auto* context = TestContext::instance();
    context->flag->SetValue(true);
    platform::layout::LayoutInstance row = platform::layout::Layout::Parse("row.json", R"({"name": "Row", "components": [
        {"type": "BindUIToggle", "dataTypeKey": "flag", "uiToggle": "Switch", "reversed": true}],
        "children": [{"name": "Switch", "components": [{"type": "Toggle", "value": true}]}]})")->Instantiate();
    auto* toggle = row.Root()->FindChild("Switch")->GetComponent<platform::ui::Toggle>();
    EXPECT_FALSE(toggle->Value());
    std::vector<bool> heard;
    toggle->onChange.Add([&](bool v) { heard.push_back(v); });
    context->flag->SetValue(false);
    context->flag->SetValue(false);
    EXPECT_TRUE(toggle->Value());
    EXPECT_EQ(heard, std::vector<bool>{true});
}

TEST_F(DataBindingTest, ASetterWokenBeforeAnyContextBindsAtTheEndOfTheFrameTheContextAppears) {
    Node* node = Node::Create("Setter");
    auto* setter = node->AddComponent<RecordingSetter>("flag");
    EXPECT_TRUE(setter->IsWaiting());
    engine.Steps(3);  // no context at all yet: it keeps waiting
    EXPECT_TRUE(setter->applied.empty());
    EXPECT_EQ(setter->awakes, 0);
    TestContext::instance()->flag->SetValue(true);
    engine.Step();
    EXPECT_EQ(setter->applied, std::vector<bool>{true});
    EXPECT_EQ(setter->awakes, 1);
    EXPECT_FALSE(setter->IsWaiting());
    TestContext::instance()->flag->SetValue(false);
    EXPECT_EQ(setter->applied, (std::vector<bool>{true, false}));
}

TEST_F(DataBindingTest, AKeyWithoutAProviderRetriesEveryFrameUntilOneIsRegistered) {
    auto* context = TestContext::instance();
    Node* node = Node::Create("Setter");
    auto* setter = node->AddComponent<RecordingSetter>("late");
    EXPECT_EQ(setter->awakes, 1);  // looked up at once (none found)
    engine.Steps(2);
    EXPECT_TRUE(setter->IsWaiting());
    context->AddData("late", std::make_shared<Korvo::PropertyData<bool>>(true));
    engine.Step();
    EXPECT_EQ(setter->applied, std::vector<bool>{true});
    EXPECT_EQ(setter->awakes, 1);
    EXPECT_FALSE(setter->IsWaiting());
}

TEST_F(DataBindingTest, DisablingUnbindsUnlessKeptLiveAndDestroyingLeavesNothingBehind) {
    auto* context = TestContext::instance();
    context->flag->SetValue(false);
    Node* node = Node::Create("Setters");
    auto* plain = node->AddComponent<RecordingSetter>("flag");
    auto* live = node->AddComponent<RecordingSetter>("flag", true);
    int changes = 0;
    plain->onChanged().AddListener([&] { ++changes; });
    EXPECT_EQ(context->flag->SubscriberCount(), 2u);

    node->SetActive(false);
    context->flag->SetValue(true);
    EXPECT_EQ(plain->applied, std::vector<bool>{false});
    EXPECT_EQ(live->applied, (std::vector<bool>{false, true}));
    node->SetActive(true);  // every enable pushes the value again
    EXPECT_EQ(plain->applied, (std::vector<bool>{false, true}));
    EXPECT_EQ(context->flag->SubscriberCount(), 2u);  // the live one folded into its entry

    platform::Destroy(node);
    engine.Step();
    EXPECT_EQ(context->flag->SubscriberCount(), 0u);
    context->flag->SetValue(false);
    EXPECT_EQ(changes, 1);  // the push of the second enable only
}

TEST_F(DataBindingTest, TheBindingTableFindsTheFirstEntryOfAName) {
    auto table = Korvo::BindingInfos::instance();
    EXPECT_EQ((*table)["coins"], nullptr);
    table->properties = {{"coins", Korvo::BindingFieldType::Int}, {"coins", Korvo::BindingFieldType::BigInteger}};
    ASSERT_NE((*table)["coins"], nullptr);
    EXPECT_EQ((*table)["coins"]->type, Korvo::BindingFieldType::Int);
    Korvo::BindingInfos::ResetInstanceForTests();
}

}  // namespace
