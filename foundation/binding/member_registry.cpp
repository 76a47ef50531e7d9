/*
 * Keeps a process-wide table from exact type to its readable members and serves the lookups by
 * name from it. Registration stores a getter for each member under both the plain type and its
 * shared_ptr; a lookup gets that getter from Find and runs it on the box. The combined and path
 * lookups are built from the single-member ones, with the not-found exceptions steering the
 * fallback.
 */
#include "foundation/binding/member_registry.h"

#include <map>
#include <vector>

namespace Korvo {

namespace {

struct Member {
    MemberRegistry::Kind kind;
    std::string name;
    bool isStatic;
    MemberAccess access;
    MemberRegistry::Getter getter;
};

struct TypeEntry {
    std::string shortName;
    std::vector<Member> members;
};

// A function-local static is built on the first call, so registering from another file's static
// initialiser finds the table ready.
std::map<std::type_index, TypeEntry>& Table() {
    static std::map<std::type_index, TypeEntry> table;
    return table;
}

void RequireObject(const BoxedValue& obj) {
    if (!obj.HasValue()) throw platform::ArgumentNullException("obj");
}

std::string Missing(const char* what, std::string_view name, const BoxedValue& obj) {
    return std::string("Couldn't find ") + what + " with the name of '" + std::string(name) + "' inside of the object '" +
           MemberRegistry::TypeNameOf(obj) + "'";
}

}  // namespace

std::string MemberRegistry::TypeNameOf(const BoxedValue& obj) {
    const auto found = Table().find(obj.Type());
    if (found != Table().end()) return found->second.shortName;
    return platform::ShortTypeName(platform::DemangledTypeName(obj.Type()));
}

// An entry of the same kind and name is replaced, so registering again does not pile up
// duplicates, while a field and a property may share a name.
void MemberRegistry::Add(std::type_index type, std::type_index sharedType, const std::string& typeName, Kind kind,
                         std::string name, bool isStatic, MemberAccess access, Getter getter) {
    for (std::type_index t : {type, sharedType}) {
        TypeEntry& entry = Table()[t];
        entry.shortName = platform::ShortTypeName(typeName);
        auto& members = entry.members;
        std::erase_if(members, [&](const Member& m) { return m.kind == kind && m.name == name; });
        // name and getter are copied, not moved, because the second pass of the loop needs them
        // again.
        members.push_back({kind, name, isStatic, access, getter});
    }
}

void MemberRegistry::Remove(std::type_index type) { Table().erase(type); }

// The pointer leads into the type's member list, so it holds only until that type's registrations
// change; the lookups below use it at once.
const MemberRegistry::Getter* MemberRegistry::Find(std::type_index type, Kind kind, std::string_view name,
                                                   MemberFlags flags) {
    const auto found = Table().find(type);
    if (found == Table().end()) return nullptr;
    for (const Member& m : found->second.members) {
        if (m.kind != kind || m.name != name) continue;
        if (!HasFlag(flags, m.isStatic ? MemberFlags::Static : MemberFlags::Instance)) continue;
        if (!HasFlag(flags, m.access == MemberAccess::Public ? MemberFlags::Public : MemberFlags::NonPublic)) continue;
        return &m.getter;
    }
    return nullptr;
}

BoxedValue ObjectExtension::GetField(const BoxedValue& obj, std::string_view name, MemberFlags flags) {
    RequireObject(obj);
    const auto* getter = MemberRegistry::Find(obj.Type(), MemberRegistry::Kind::Field, name, flags);
    if (!getter) throw FieldNotFoundException(Missing("a field", name, obj));
    return (*getter)(obj);
}

BoxedValue ObjectExtension::GetProperty(const BoxedValue& obj, std::string_view name, MemberFlags flags) {
    RequireObject(obj);
    const auto* getter = MemberRegistry::Find(obj.Type(), MemberRegistry::Kind::Property, name, flags);
    if (!getter) throw PropertyNotFoundException(Missing("a property", name, obj));
    return (*getter)(obj);
}

// Only the not-found exceptions are swallowed; for an empty box the ArgumentNullException from
// GetField goes straight to the caller.
BoxedValue ObjectExtension::GetFieldOrProperty(const BoxedValue& obj, std::string_view name, MemberFlags flags) {
    try {
        return GetField(obj, name, flags);
    } catch (const FieldNotFoundException&) {
    }
    try {
        return GetProperty(obj, name, flags);
    } catch (const PropertyNotFoundException&) {
    }
    throw PropertyOrFieldNotFoundException(Missing("a filed nor a property", name, obj));
}

// For "a.bc" the first pass reads "a" (dot is 1, start becomes 2); the second finds no dot, reads
// "bc" and returns. An empty part, as in "a..b", is looked up as an empty name, and a none met
// before the last part makes the next step throw ArgumentNullException.
BoxedValue ObjectExtension::GetNestedObject(const BoxedValue& obj, std::string_view path) {
    BoxedValue current = obj;
    std::size_t start = 0;
    while (true) {
        const std::size_t dot = path.find('.', start);
        const std::string_view part = path.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
        current = GetFieldOrProperty(current, part);
        if (dot == std::string_view::npos) return current;
        start = dot + 1;
    }
}

}  // namespace Korvo
