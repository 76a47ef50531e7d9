#include "foundation/mini_json_extensions.h"

#include "platform/runtime/errors.h"
#include "platform/runtime/number_text.h"

namespace Korvo::MiniJSON {

namespace {

const Dict& RequireMap(const Value& map) {
    if (map.IsNull()) throw platform::ArgumentNullException("JSON map is null");
    if (!map.IsDict())
        throw platform::InvalidCastException(std::string("JSON value is a ") + ValueKindName(map.Kind()) +
                                             ", not a map");
    return map.AsDict();
}

const Value& RequireMember(const Value& member, std::string_view key) {
    if (member.IsNull()) throw platform::InvalidCastException("JSON member '" + std::string(key) + "' is null");
    return member;
}

}  // namespace

std::string MiniJsonExtensions::ToText(const Value& value) {
    switch (value.Kind()) {
        case ValueKind::String: return value.AsString();
        case ValueKind::Int: return std::to_string(value.AsInt());
        case ValueKind::Double: return platform::ToText(value.AsDouble());
        case ValueKind::Float: return platform::ToText(value.AsFloat());
        case ValueKind::Bool: return value.AsBool() ? "True" : "False";
        case ValueKind::Null: throw platform::InvalidCastException("JSON value is null");
        case ValueKind::List:
        case ValueKind::Dict: break;
    }
    throw platform::InvalidCastException(std::string("JSON ") + ValueKindName(value.Kind()) + " has no text form");
}

std::string MiniJsonExtensions::GetString(const Dict& map, std::string_view key, const std::string& defaultValue) {
    const Value* member = map.Find(key);
    if (member == nullptr) return defaultValue;
    return ToText(RequireMember(*member, key));
}

std::string MiniJsonExtensions::GetString(const Value& map, std::string_view key, const std::string& defaultValue) {
    return GetString(RequireMap(map), key, defaultValue);
}

std::int32_t MiniJsonExtensions::GetInt(const Dict& map, std::string_view key, std::int32_t defaultValue) {
    const Value* member = map.Find(key);
    if (member == nullptr) return defaultValue;
    return platform::ParseInt32(ToText(RequireMember(*member, key)));
}

std::int32_t MiniJsonExtensions::GetInt(const Value& map, std::string_view key, std::int32_t defaultValue) {
    return GetInt(RequireMap(map), key, defaultValue);
}

std::vector<std::optional<Dict>> MiniJsonExtensions::GetDictionaryList(const Dict& map, std::string_view key) {
    std::vector<std::optional<Dict>> result;
    const Value* member = map.Find(key);
    if (member == nullptr) return result;
    if (!member->IsList())
        throw platform::InvalidCastException("JSON member '" + std::string(key) + "' is a " +
                                             ValueKindName(member->Kind()) + ", not a list");
    for (const Value& element : member->AsList()) {
        if (element.IsNull())
            result.emplace_back(std::nullopt);
        else if (element.IsDict())
            result.emplace_back(element.AsDict());
        else
            throw platform::InvalidCastException("JSON member '" + std::string(key) + "' holds a " +
                                                 ValueKindName(element.Kind()) + ", not a map");
    }
    return result;
}

std::vector<std::optional<Dict>> MiniJsonExtensions::GetDictionaryList(const Value& map, std::string_view key) {
    return GetDictionaryList(RequireMap(map), key);
}

}  // namespace Korvo::MiniJSON
