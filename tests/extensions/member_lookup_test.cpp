// Members by name through the registry: fields, properties, the flags that choose between
// kinds and access, dotted paths and the three misses with their messages.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "foundation/binding/member_registry.h"
#include "foundation/object_extension.h"
#include "platform/runtime/errors.h"

using Korvo::BoxedValue;
using Korvo::MemberAccess;
using Korvo::MemberFlags;
using Korvo::MemberRegistry;
using Korvo::ObjectExtension;

namespace {

struct Engine {
    int power = 0;
};
struct Car {
    std::shared_ptr<Engine> engine;
    std::string model;
    int Wheels() const { return 4; }
    static inline int made = 7;
};
struct Garage {
    std::shared_ptr<Car> car;
    int secret = 0;
};

class MemberLookupTest : public ::testing::Test {
protected:
    MemberLookupTest() {
        MemberRegistry::For<Engine>().Field("power", &Engine::power);
        MemberRegistry::For<Car>()
            .Field("engine", &Car::engine)
            .Field("model", &Car::model)
            .Property("Wheels", &Car::Wheels)
            .Property("Label", [](const Car& c) { return c.model + "!"; })
            .StaticField("made", &Car::made);
        MemberRegistry::For<Garage>().Field("car", &Garage::car).Field("secret", &Garage::secret, MemberAccess::NonPublic);
    }
    ~MemberLookupTest() override {
        MemberRegistry::Unregister<Engine>();
        MemberRegistry::Unregister<Car>();
        MemberRegistry::Unregister<Garage>();
    }
    static BoxedValue AGarage() {
        auto engine = std::make_shared<Engine>(Engine{120});
        auto car = std::make_shared<Car>(Car{engine, "K5"});
        return BoxedValue::Of(Garage{car, 9});
    }
};

template <class E>
std::string MessageOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const E& e) {
        return e.what();
    }
    return "<no exception>";
}

TEST_F(MemberLookupTest, ReadsFieldsAndPropertiesByName) {
    const BoxedValue garage = AGarage();
    const BoxedValue car = ObjectExtension::GetField(garage, "car");
    EXPECT_EQ(ObjectExtension::GetField<std::string>(car, "model"), "K5");
    EXPECT_EQ(ObjectExtension::GetProperty<int>(car, "Wheels"), 4);
    EXPECT_EQ(ObjectExtension::GetFieldOrProperty<std::string>(car, "Label"), "K5!");
    EXPECT_EQ(ObjectExtension::GetField<int>(garage, "secret"), 9);  // non-public by default
    EXPECT_THROW(ObjectExtension::GetField<std::string>(car, "Wheels"), Korvo::FieldNotFoundException);
    EXPECT_THROW(ObjectExtension::GetField<int>(car, "model"), platform::InvalidCastException);
    EXPECT_THROW(ObjectExtension::GetField(BoxedValue(), "model"), platform::ArgumentNullException);
    // A pointer member that holds none reads as none.
    const BoxedValue bare = BoxedValue::Of(Car{});
    EXPECT_FALSE(ObjectExtension::GetField(bare, "engine").HasValue());
    EXPECT_EQ(ObjectExtension::GetField<std::shared_ptr<Engine>>(bare, "engine"), nullptr);
}

TEST_F(MemberLookupTest, FlagsChooseKindAndAccess) {
    const BoxedValue garage = AGarage();
    const BoxedValue car = ObjectExtension::GetField(garage, "car");
    struct Case {
        const BoxedValue* obj;
        const char* name;
        MemberFlags flags;
        bool found;
    };
    const std::vector<Case> cases = {
        {&garage, "secret", MemberFlags::Instance | MemberFlags::Public, false},
        {&garage, "secret", MemberFlags::Instance | MemberFlags::NonPublic, true},
        {&garage, "secret", MemberFlags::Static | MemberFlags::NonPublic, false},
        {&car, "made", Korvo::kDefaultMemberFlags, false},
        {&car, "made", MemberFlags::Static | MemberFlags::Public, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(static_cast<int>(c.flags)));
        bool found = true;
        try {
            ObjectExtension::GetField(*c.obj, c.name, c.flags);
        } catch (const Korvo::FieldNotFoundException&) {
            found = false;
        }
        EXPECT_EQ(found, c.found);
    }
    EXPECT_EQ(ObjectExtension::GetField<int>(car, "made", MemberFlags::Static | MemberFlags::Public), 7);
}

TEST_F(MemberLookupTest, NestedPathsReadEachMemberInTurn) {
    const BoxedValue garage = AGarage();
    EXPECT_EQ(ObjectExtension::GetNestedObject<int>(garage, "car.engine.power"), 120);
    EXPECT_EQ(MessageOf<Korvo::PropertyOrFieldNotFoundException>(
                  [&] { ObjectExtension::GetNestedObject<int>(garage, "car.motor.power"); }),
              "Couldn't find a filed nor a property with the name of 'motor' inside of the object 'Car'");
}

TEST_F(MemberLookupTest, MissesNameTheMemberAndTheType) {
    const BoxedValue engine = BoxedValue::Of(Engine{});
    EXPECT_EQ(MessageOf<Korvo::FieldNotFoundException>([&] { ObjectExtension::GetField(engine, "torque"); }),
              "Couldn't find a field with the name of 'torque' inside of the object 'Engine'");
    EXPECT_EQ(MessageOf<Korvo::PropertyNotFoundException>([&] { ObjectExtension::GetProperty(engine, "power"); }),
              "Couldn't find a property with the name of 'power' inside of the object 'Engine'");
    const BoxedValue unregistered = BoxedValue::Of(std::string("text"));
    EXPECT_THROW(ObjectExtension::GetFieldOrProperty(unregistered, "size"), Korvo::PropertyOrFieldNotFoundException);
}

}  // namespace
