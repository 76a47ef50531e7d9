#include "foundation/json_helper.h"

namespace {

using Korvo::MiniJSON::Dict;
using Korvo::MiniJSON::Json;
using Korvo::MiniJSON::List;
using Korvo::MiniJSON::Value;

void Indent(std::string& out, int level) { out.append(static_cast<std::size_t>(level) * 4, ' '); }

void WritePretty(std::string& out, const Value& value, int level) {
    if (value.IsDict()) {
        const Dict& dict = value.AsDict();
        if (dict.Empty()) {
            out += "{}";
            return;
        }
        out += "{\n";
        bool first = true;
        for (const auto& [key, member] : dict) {
            if (!first) out += ",\n";
            Indent(out, level + 1);
            out += Json::Serialize(Value(key));
            out += ": ";
            WritePretty(out, member, level + 1);
            first = false;
        }
        out += '\n';
        Indent(out, level);
        out += '}';
    } else if (value.IsList()) {
        const List& list = value.AsList();
        if (list.empty()) {
            out += "[]";
            return;
        }
        out += "[\n";
        bool first = true;
        for (const auto& element : list) {
            if (!first) out += ",\n";
            Indent(out, level + 1);
            WritePretty(out, element, level + 1);
            first = false;
        }
        out += '\n';
        Indent(out, level);
        out += ']';
    } else {
        out += Json::Serialize(value);
    }
}

}  // namespace

std::string JsonHelper::Write(const Value& value, bool prettyPrint) {
    if (!prettyPrint) return Json::Serialize(value);
    std::string out;
    WritePretty(out, value, 0);
    return out;
}

List JsonHelper::ReadItems(std::string_view json) {
    Value root = Json::Deserialize(json);
    if (!root.IsDict()) throw platform::FormatException("JSON text is not an object");
    Value* items = root.AsDict().Find("items");
    if (items == nullptr) throw platform::FormatException("JSON object has no \"items\"");
    if (!items->IsList()) throw platform::FormatException("JSON \"items\" is not an array");
    return std::move(items->AsList());
}

void JsonHelper::Mismatch(const char* name, const char* wanted) {
    throw platform::FormatException(std::string("JSON member \"") + name + "\" is not " + wanted);
}
