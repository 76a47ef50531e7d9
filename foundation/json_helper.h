#pragma once
// Carries an array of plain records as JSON by wrapping it in a record with the one member
// "items": {"items":[{...},{...}]}, each element an object of its record's members in
// declaration order.
//
// A record names its members, in declaration order, for the writer and the reader:
//
//   struct CloudStageData {
//       std::string key;
//       std::string data;
//       static constexpr auto JsonFields() {
//           return std::make_tuple(JsonField{"key", &CloudStageData::key},
//                                  JsonField{"data", &CloudStageData::data});
//       }
//   };
//
// Members may be texts, booleans, integers and floating-point numbers. FromJson is strict,
// so a caller can refuse a damaged text before acting on it: a text that does not read as an
// object with an "items" array of objects, or a member of the wrong kind or out of range,
// raises platform::FormatException. Members absent from an element keep their default value;
// unknown members are ignored.
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "foundation/mini_json.h"
#include "platform/runtime/errors.h"

template <class C, class M>
struct JsonField {
    const char* name;
    M C::*member;
};
template <class C, class M>
JsonField(const char*, M C::*) -> JsonField<C, M>;

class JsonHelper {
public:
    template <class T>
    struct Wrapper {
        std::vector<T> items;
    };

    // The compact text {"items":[...]} of the array; laid out with line breaks and
    // four-space indents when prettyPrint is true.
    template <class T>
    static std::string ToJson(const std::vector<T>& array, bool prettyPrint = false) {
        Korvo::MiniJSON::List items;
        items.reserve(array.size());
        for (const T& item : array) items.emplace_back(RecordToValue(item));
        Korvo::MiniJSON::Dict wrapper;
        wrapper.Set("items", Korvo::MiniJSON::Value(std::move(items)));
        return Write(Korvo::MiniJSON::Value(std::move(wrapper)), prettyPrint);
    }

    // The "items" array of the text.
    template <class T>
    static std::vector<T> FromJson(std::string_view json) {
        const Korvo::MiniJSON::List items = ReadItems(json);
        std::vector<T> result;
        result.reserve(items.size());
        for (const auto& element : items) {
            if (!element.IsDict()) throw platform::FormatException("JSON items element is not an object");
            result.push_back(ValueToRecord<T>(element.AsDict()));
        }
        return result;
    }

private:
    static std::string Write(const Korvo::MiniJSON::Value& value, bool prettyPrint);
    static Korvo::MiniJSON::List ReadItems(std::string_view json);

    template <class>
    static constexpr bool kUnsupported = false;

    template <class T>
    static Korvo::MiniJSON::Value RecordToValue(const T& record) {
        Korvo::MiniJSON::Dict object;
        std::apply([&](const auto&... field) { (object.Set(field.name, MemberToValue(record.*(field.member))), ...); },
                   T::JsonFields());
        return Korvo::MiniJSON::Value(std::move(object));
    }

    template <class T>
    static T ValueToRecord(const Korvo::MiniJSON::Dict& object) {
        T record{};
        std::apply(
            [&](const auto&... field) {
                ((object.Find(field.name) ? ValueToMember(*object.Find(field.name), record.*(field.member), field.name)
                                          : void()),
                 ...);
            },
            T::JsonFields());
        return record;
    }

    template <class M>
    static Korvo::MiniJSON::Value MemberToValue(const M& member) {
        if constexpr (std::is_same_v<M, std::string> || std::is_same_v<M, bool> || std::is_same_v<M, double> ||
                      std::is_same_v<M, float>) {
            return Korvo::MiniJSON::Value(member);
        } else if constexpr (std::is_integral_v<M> && !std::is_same_v<M, char>) {
            return Korvo::MiniJSON::Value(member);
        } else {
            static_assert(kUnsupported<M>, "JsonHelper records hold texts, booleans, integers and floats");
        }
    }

    [[noreturn]] static void Mismatch(const char* name, const char* wanted);

    template <class M>
    static void ValueToMember(const Korvo::MiniJSON::Value& value, M& member, const char* name) {
        using Korvo::MiniJSON::ValueKind;
        if constexpr (std::is_same_v<M, std::string>) {
            if (!value.IsString()) Mismatch(name, "a text");
            member = value.AsString();
        } else if constexpr (std::is_same_v<M, bool>) {
            if (!value.IsBool()) Mismatch(name, "a boolean");
            member = value.AsBool();
        } else if constexpr (std::is_floating_point_v<M>) {
            if (value.IsInt())
                member = static_cast<M>(value.AsInt());
            else if (value.IsDouble())
                member = static_cast<M>(value.AsDouble());
            else
                Mismatch(name, "a number");
        } else if constexpr (std::is_integral_v<M> && !std::is_same_v<M, char>) {
            if (!value.IsInt()) Mismatch(name, "an integer");
            const std::int64_t v = value.AsInt();
            if (!std::in_range<M>(v)) Mismatch(name, "an integer in range");
            member = static_cast<M>(v);
        } else {
            static_assert(kUnsupported<M>, "JsonHelper records hold texts, booleans, integers and floats");
        }
    }
};
