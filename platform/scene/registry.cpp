/*
 * Answers lookups of classes, members and asset kinds by name or type, and supplies the tables of
 * function pointers through which a field of unknown C++ type is loaded, read, written or
 * redirected. A caller finds a ClassInfo, takes a FieldInfo from it, gets the field's address and
 * passes that to the functions in its FieldOps table. Each table is a function-local static, built
 * on first use and shared by every field of that type. The load and set functions here return
 * false with the error text filled in and leave the field as it was. Range checks read the field
 * itself, so they can only judge a value already stored.
 */
#include "platform/scene/registry.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/scene/scene_object.h"

namespace triform {

using nlohmann::json;

// Null comes back both for a null input and for an object outside the copied tree. The remap
// functions below take null to mean "keep the reference", so a copy still points at outside
// objects that the original pointed at.
SceneObject* RefRemap::map(const SceneObject* o) const {
    if (!o) return nullptr;
    for (const auto& [from, to] : objects)
        if (from == o) return to;
    return nullptr;
}

Component* RefRemap::map(const Component* c) const {
    if (!c) return nullptr;
    for (const auto& [from, to] : components)
        if (from == c) return to;
    return nullptr;
}

// Tells a caller whether invoke would get a usable argument. The invoke built in
// ClassBuilder::addMethod ignores a failed set and calls the method with a default-constructed
// argument, so a bad value goes unnoticed unless it is tested here.
bool MethodInfo::accepts(const Value& v, std::string& error) const {
    if (!arg) {
        if (std::holds_alternative<std::monostate>(v)) return true;
        error = "the method " + name + " takes no argument";
        return false;
    }
    // An empty value is refused before any conversion, because the text conversion accepts every
    // Value and would let a missing argument through.
    if (std::holds_alternative<std::monostate>(v)) {
        error = "the method " + name + " takes " + std::string(arg->typeName) + " argument";
        return false;
    }
    // Try the conversion on a scratch value of the right size.
    alignas(std::max_align_t) unsigned char scratch[64] = {};
    // Setting a text assigns to an existing std::string, so it needs a constructed one; the zeroed
    // bytes of scratch are not a live string object.
    if (arg->kind == FieldKind::String) {
        std::string s;
        return arg->set(&s, v, error);
    }
    return arg->set(scratch, v, error);
}

// The first declared field of that name wins. The pointer goes into fields_, so declaring another
// field of the class may invalidate it; method and event below work the same way with their own
// vectors.
const FieldInfo* ClassInfo::field(std::string_view n) const {
    for (const auto& f : fields_)
        if (f.name == n) return &f;
    return nullptr;
}
const MethodInfo* ClassInfo::method(std::string_view n) const {
    for (const auto& m : methods_)
        if (m.name == n) return &m;
    return nullptr;
}
const EventInfo* ClassInfo::event(std::string_view n) const {
    for (const auto& e : events_)
        if (e.name == n) return &e;
    return nullptr;
}

void ClassInfo::remapRefs(Component& c, const RefRemap& m) const {
    for (const auto& f : fields_) {
        // Statics belong to the process and not to the copied component, so rewriting one would
        // redirect it for the original and all other users too.
        if (f.isStatic) continue;
        // Called without testing the kind: types that hold no reference have noRemap here, and
        // lists pass the call on to each entry.
        f.ops->remap(f.address(&c), m);
    }
}

// The registry is constructed on the first call, so code that registers classes during static
// initialisation finds it ready whatever the order of the source files.
Registry& Registry::global() {
    static Registry r;
    return r;
}

// Entries are held by unique_ptr, so the returned pointer stays valid when later registrations
// make classes_ grow. If two types were registered under one name, the earlier one is found.
const ClassInfo* Registry::find(std::string_view name) const {
    for (const auto& c : classes_)
        if (c->name() == name) return c.get();
    return nullptr;
}

const ClassInfo* Registry::find(std::type_index type) const {
    for (const auto& c : classes_)
        if (c->type() == type) return c.get();
    return nullptr;
}

// Lets Registry::add see that a type is already registered and return that entry, which keeps a
// class from declaring its members twice.
ClassInfo* Registry::findMutable(std::type_index type) {
    for (auto& c : classes_)
        if (c->type() == type) return c.get();
    return nullptr;
}

// The factory made in Registry::add calls this on each new component, so one from
// ClassInfo::create already carries the hook bits of its concrete class.
void Registry::setHooks(Component& c, std::uint8_t hooks) {
    c.hooks_ = hooks;
}

void Registry::addAssetKind(std::string kind, AssetParser parse) {
    for (auto& [k, p] : assetKinds_)
        if (k == kind) {
            // A kind registered again gets the new parser in its old place, so each kind has a
            // single entry.
            p = std::move(parse);
            return;
        }
    assetKinds_.emplace_back(std::move(kind), std::move(parse));
}

// The pointer goes into assetKinds_, so adding a new kind may invalidate it; use it before the
// next addAssetKind.
const Registry::AssetParser* Registry::assetKind(std::string_view kind) const {
    for (const auto& [k, p] : assetKinds_)
        if (k == kind) return &p;
    return nullptr;
}

namespace detail {

// Gives the "found ..." half of the load errors. Scalars show their value, while lists and objects
// are only named by kind, which keeps the message short however large they are.
std::string describeJson(const json& j) {
    switch (j.type()) {
        case json::value_t::null:
            return "null";
        case json::value_t::boolean:
            return j.get<bool>() ? "true" : "false";
        case json::value_t::string:
            return "the text \"" + j.get<std::string>() + "\"";
        case json::value_t::number_integer:
        case json::value_t::number_unsigned:
            return "the integer " + j.dump();
        case json::value_t::number_float:
            return "the number " + j.dump();
        case json::value_t::array:
            return "a list";
        case json::value_t::object:
            return "an object";
        default:
            return "an unreadable value";
    }
}

// This and the next three helpers exist because registry.h includes only the forward declarations
// of nlohmann's json. Its templates cannot call members of that type, so they call these functions
// instead.
bool jsonIsNull(const json& j) {
    return j.is_null();
}

bool jsonIsString(const json& j, std::string& out) {
    if (!j.is_string()) return false;
    out = j.get<std::string>();
    return true;
}

bool jsonArraySize(const json& j, std::size_t& n, std::string& error) {
    if (!j.is_array()) {
        error = "expected a list, found " + describeJson(j);
        return false;
    }
    n = j.size();
    return true;
}

// The index is not checked: j must be a list and i below the count that jsonArraySize gave.
const json& jsonAt(const json& j, std::size_t i) {
    return j[i];
}

// Shared by the ObjectRef table and the Ref<T> template. JSON null clears the reference and counts
// as success; when a path does not resolve, the error is the one resolvePath wrote.
bool loadObjectRef(ObjectRef& out, const json& j, LoadContext& ctx, std::string& error) {
    if (j.is_null()) {
        out = {};
        return true;
    }
    if (!j.is_string()) {
        error = "expected an object path like \"/Root/Child\", found " + describeJson(j);
        return false;
    }
    SceneObject* o = ctx.resolvePath(j.get<std::string>(), error);
    if (!o) return false;
    out = ObjectRef(o);
    return true;
}

// These small functions fill the table slots that do not apply to a type, so callers can call
// through any FieldOps without testing for a null pointer.
bool noGet(const void*, Value&) {
    return false;
}
bool noSet(void*, const Value&, std::string& error) {
    error = "this field is a reference or a list and cannot be set to a value";
    return false;
}
// Together with self, this makes a scalar look like a list of one entry, so a loop over size and
// at handles both. The index given to self is ignored.
std::size_t one(const void*) {
    return 1;
}
void* self(void* f, std::size_t) {
    return f;
}
SceneObject* noObject(const void*) {
    return nullptr;
}
Component* noComponent(const void*) {
    return nullptr;
}
void noRemap(void*, const RefRemap&) {}
// Takes a component that must not be null; the Ref<T> table tests for null before calling.
SceneObject* objectOf(Component* c) {
    return &c->object();
}

}  // namespace detail

namespace {

using namespace detail;

// Writes a number from a Value. A fraction is accepted for an integer field only when it is zero:
// 3.0 is stored as 3, 2.5 is refused.
template <class T>
bool setNumber(void* f, const Value& v, std::string& error) {
    double d;
    if (!asNumber(v, d)) {
        error = std::string("expected a number, found ") + kindName(v);
        return false;
    }
    if constexpr (std::is_integral_v<T>) {
        // All checks come before the cast, since converting an out-of-range double to an integer
        // is undefined. NaN fails the floor comparison because it never equals itself, and
        // infinity fails the limits.
        if (d != std::floor(d) || d < static_cast<double>(std::numeric_limits<T>::min()) ||
            d > static_cast<double>(std::numeric_limits<T>::max())) {
            error = "expected a 32-bit integer, found " + toString(v);
            return false;
        }
    } else if (!std::isfinite(d) ||
               std::abs(d) > static_cast<double>(std::numeric_limits<T>::max())) {
        // Out of the field's range the conversion would be undefined (float from 1e39).
        error = "expected a finite number";
        return false;
    }
    *static_cast<T*>(f) = static_cast<T>(d);
    return true;
}

// Stricter than setNumber for integers: JSON 3.0 is a floating-point number and is refused for an
// int field. Floating-point fields take JSON integers as well.
template <class T>
bool loadNumber(void* f, const json& j, LoadContext&, std::string& error) {
    if (!j.is_number()) {
        error = std::string("expected ") + (std::is_integral_v<T> ? "an integer" : "a number") +
                ", found " + describeJson(j);
        return false;
    }
    if constexpr (std::is_integral_v<T>) {
        if (!j.is_number_integer()) {
            error = "expected an integer, found " + describeJson(j);
            return false;
        }
        // A huge unsigned number would wrap to a negative int64 and pass the range check.
        const bool huge =
            j.is_number_unsigned() &&
            j.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<T>::max());
        // For an int field, 18446744073709551615 would read as -1 in int64 and look valid. It is
        // above 2147483647, so huge is true, the placeholder 0 is used and the next test refuses
        // it.
        const auto i = huge ? std::int64_t{0} : j.get<std::int64_t>();
        if (huge || i < std::numeric_limits<T>::min() || i > std::numeric_limits<T>::max()) {
            error = "the integer " + j.dump() + " is out of range";
            return false;
        }
        *static_cast<T*>(f) = static_cast<T>(i);
    } else {
        const double d = j.get<double>();
        if (std::abs(d) > static_cast<double>(std::numeric_limits<T>::max())) {
            error = "the number " + j.dump() + " is out of range";
            return false;
        }
        *static_cast<T*>(f) = static_cast<T>(d);
    }
    return true;
}

template <class T>
bool getNumber(const void* f, Value& out) {
    if constexpr (std::is_integral_v<T>)
        out = static_cast<std::int64_t>(*static_cast<const T*>(f));
    else
        out = static_cast<double>(*static_cast<const T*>(f));
    return true;
}

// One table exists per T. The kind and name are used only on the first call for that T, so each T
// must be given the same pair every time.
template <class T>
const FieldOps& numberOps(FieldKind kind, const char* name) {
    static const FieldOps kOps{kind, name, nullptr,  loadNumber<T>, getNumber<T>, setNumber<T>,
                               one,  self, noObject, noComponent,   noRemap};
    return kOps;
}

}  // namespace

const FieldOps& FieldTraits<int>::ops() {
    return numberOps<int>(FieldKind::Int, "an integer");
}
const FieldOps& FieldTraits<float>::ops() {
    return numberOps<float>(FieldKind::Float, "a number");
}
// Shares the kind Float with float fields, so the kind alone does not tell how wide the storage
// is; code that writes must go through the table.
const FieldOps& FieldTraits<double>::ops() {
    return numberOps<double>(FieldKind::Float, "a number");
}

const FieldOps& FieldTraits<bool>::ops() {
    static const FieldOps kOps{
        FieldKind::Bool,
        "a bool",
        nullptr,
        [](void* f, const json& j, LoadContext&, std::string& error) {
            if (!j.is_boolean()) {
                error = "expected true or false, found " + describeJson(j);
                return false;
            }
            *static_cast<bool*>(f) = j.get<bool>();
            return true;
        },
        [](const void* f, Value& out) {
            out = *static_cast<const bool*>(f);
            return true;
        },
        [](void* f, const Value& v, std::string& error) {
            if (const auto* b = std::get_if<bool>(&v)) {
                *static_cast<bool*>(f) = *b;
                return true;
            }
            // Integers 0 and 1 also pass as false and true; any other integer, such as 2, is
            // refused. JSON loading above is stricter and takes only true or false.
            if (const auto* i = std::get_if<std::int64_t>(&v); i && (*i == 0 || *i == 1)) {
                *static_cast<bool*>(f) = *i == 1;
                return true;
            }
            error = std::string("expected true or false, found ") + toString(v);
            return false;
        },
        one,
        self,
        noObject,
        noComponent,
        noRemap};
    return kOps;
}

// Setting never fails, since any Value is stored in its toString form, whereas loading from JSON
// insists on a string and does not convert numbers.
const FieldOps& FieldTraits<std::string>::ops() {
    static const FieldOps kOps{FieldKind::String,
                               "a text",
                               nullptr,
                               [](void* f, const json& j, LoadContext&, std::string& error) {
                                   if (!j.is_string()) {
                                       error = "expected a text, found " + describeJson(j);
                                       return false;
                                   }
                                   *static_cast<std::string*>(f) = j.get<std::string>();
                                   return true;
                               },
                               [](const void* f, Value& out) {
                                   out = *static_cast<const std::string*>(f);
                                   return true;
                               },
                               [](void* f, const Value& v, std::string&) {
                                   *static_cast<std::string*>(f) = toString(v);
                                   return true;
                               },
                               one,
                               self,
                               noObject,
                               noComponent,
                               noRemap};
    return kOps;
}

const FieldOps& FieldTraits<Vec3>::ops() {
    static const FieldOps kOps{
        FieldKind::Vec3,
        "a vector",
        nullptr,
        [](void* f, const json& j, LoadContext&, std::string& error) {
            // The size is tested before the entries are read, because indexing a const JSON list
            // past its end is undefined.
            if (!j.is_array() || j.size() != 3 || !j[0].is_number() || !j[1].is_number() ||
                !j[2].is_number()) {
                error = "expected [x, y, z], found " + describeJson(j);
                return false;
            }
            *static_cast<Vec3*>(f) = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
            return true;
        },
        noGet,
        noSet,
        one,
        self,
        noObject,
        noComponent,
        noRemap};
    return kOps;
}

const FieldOps& FieldTraits<ObjectRef>::ops() {
    static const FieldOps kOps{
        FieldKind::Object,
        "object reference",
        nullptr,
        [](void* f, const json& j, LoadContext& ctx, std::string& error) {
            return loadObjectRef(*static_cast<ObjectRef*>(f), j, ctx, error);
        },
        [](const void* f, Value& out) {
            const SceneObject* obj = static_cast<const ObjectRef*>(f)->get();
            // An empty reference reads as an empty Value and still succeeds, so a false result
            // from get means "not readable" and not "refers to nothing".
            out = obj ? Value(obj->path()) : Value();
            return true;
        },
        noSet,
        one,
        self,
        [](const void* f) -> SceneObject* { return static_cast<const ObjectRef*>(f)->get(); },
        noComponent,
        [](void* f, const RefRemap& m) {
            auto& ref = *static_cast<ObjectRef*>(f);
            if (SceneObject* o = m.map(ref.get())) ref = ObjectRef(o);
        }};
    return kOps;
}

const FieldOps& FieldTraits<AnyRef>::ops() {
    static const FieldOps kOps{
        FieldKind::Component,
        "component reference",
        nullptr,
        [](void* f, const json& j, LoadContext& ctx, std::string& error) {
            // "/Path" takes the object's first component; "/Path:Class" a named one.
            auto& ref = *static_cast<AnyRef*>(f);
            if (j.is_null()) {
                ref = {};
                return true;
            }
            if (!j.is_string()) {
                error = "expected \"/Path:Class\", found " + describeJson(j);
                return false;
            }
            const std::string s = j.get<std::string>();
            const auto colon = s.find(':');
            // For "/Root/A:Door" the colon is at 7, so the path is "/Root/A" and the class "Door".
            // Without a colon, find gives npos and substr returns the whole text as the path.
            SceneObject* o = ctx.resolvePath(s.substr(0, colon), error);
            if (!o) return false;
            Component* c = colon == std::string::npos
                               ? (o->components().empty() ? nullptr : o->components()[0].get())
                               : o->getComponent(std::string_view(s).substr(colon + 1));
            if (!c) {
                error = "no such component: " + s;
                return false;
            }
            ref = AnyRef(c);
            return true;
        },
        noGet,
        noSet,
        one,
        self,
        [](const void* f) -> SceneObject* {
            Component* c = static_cast<const AnyRef*>(f)->get();
            return c ? &c->object() : nullptr;
        },
        [](const void* f) -> Component* { return static_cast<const AnyRef*>(f)->get(); },
        [](void* f, const RefRemap& m) {
            auto& ref = *static_cast<AnyRef*>(f);
            if (Component* c = m.map(ref.get())) ref = AnyRef(c);
        }};
    return kOps;
}

// With both bounds infinite the field counts as unbounded and passes at once, whatever its type.
bool FieldInfo::withinRange(const void* field, std::string& error) const {
    if (!(min > -std::numeric_limits<double>::infinity() ||
          max < std::numeric_limits<double>::infinity()))
        return true;
    auto check = [&](double d) {
        // Both bounds are inclusive. NaN fails both comparisons, so a bounded field refuses it.
        if (d >= min && d <= max) return true;
        error = "the value " + toString(Value(d)) + " is outside " + toString(Value(min)) + " to " +
                toString(Value(max));
        return false;
    };
    auto one = [&](const FieldOps& kind, const void* f) {
        // Vectors are read directly because their get is noGet and would make them pass below.
        // With bounds 0 to 10, (1, 2, 30) fails at z, and the error names 30.
        if (kind.kind == FieldKind::Vec3) {
            const Vec3& v = *static_cast<const Vec3*>(f);
            return check(v.x) && check(v.y) && check(v.z);
        }
        Value v;
        double d;
        // A field that cannot be read as a value, or whose value is not a number, passes: bounds
        // apply to numbers only.
        return !kind.get(f, v) || !asNumber(v, d) || check(d);
    };
    if (ops->kind != FieldKind::Array) return one(*ops, field);
    // The at function takes a mutable pointer, since it also serves callers that write; here the
    // entries are only read. An empty list passes, and the first entry out of bounds ends the
    // check.
    void* f = const_cast<void*>(field);
    for (std::size_t i = 0; i < ops->size(field); ++i)
        if (!one(*ops->element, ops->at(f, i))) return false;
    return true;
}

}  // namespace triform
