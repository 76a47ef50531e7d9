#include "foundation/eventbus/event_param.h"

#include "platform/runtime/number_text.h"

namespace Korvo::EventBusSystem {

namespace {
const char* KindName(EventParam::Kind kind) {
    switch (kind) {
        case EventParam::Kind::None: return "absent";
        case EventParam::Kind::Bool: return "bool";
        case EventParam::Kind::Integer: return "integer";
        case EventParam::Kind::Float: return "float";
        case EventParam::Kind::Double: return "double";
        case EventParam::Kind::Enum: return "enumeration value";
        case EventParam::Kind::Text: return "text";
        case EventParam::Kind::Object: return "object";
    }
    return "unknown";
}
}  // namespace

std::string EventParam::ToString() const {
    switch (kind_) {
        case Kind::None: return "";
        case Kind::Bool: return platform::ToText(bool_);
        case Kind::Integer: return std::to_string(integer_);
        case Kind::Float: return platform::ToText(static_cast<float>(real_));
        case Kind::Double: return platform::ToText(real_);
        case Kind::Enum: return enumText_(integer_);
        case Kind::Text:
        case Kind::Object: return text_;
    }
    return "";
}

void EventParam::Mismatch(const std::string& wanted) const {
    std::string what = std::string("event parameter is ") + KindName(kind_);
    if (kind_ == Kind::Enum || kind_ == Kind::Object) what += " (" + platform::DemangledTypeName(*type_) + ")";
    throw platform::InvalidCastException(what + ", not " + wanted);
}

}  // namespace Korvo::EventBusSystem
