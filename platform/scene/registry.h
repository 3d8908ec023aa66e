#pragma once
// The class registry: each class declares its fields, public methods, static fields and
// process-wide events once, in a static reflect function:
//
//   static void reflect(ClassBuilder<GamePlayManager>& c) {
//       c.field("Levels", &GamePlayManager::Levels)
//        .staticField("gsh", &GamePlayManager::gsh)
//        .method("levelComplete", &GamePlayManager::levelComplete)
//        .event("LevelComplete", &GamePlayManager::LevelComplete);
//   }
//   Registry::global().add<GamePlayManager>("GamePlayManager");
//
// Scene files set fields and bind buttons to methods by these names; the scenario runner reads
// and writes fields, calls methods and raises events by them. Field types understood:
// bool, int, float, double, std::string, Vec3, enums with EnumNames, ObjectRef, Ref<T>,
// AnyRef, shared pointers to assets, Binding, and std::vector of any of these.
//
// Game headers include the small platform/scene/reflect_fwd.h instead of this one; their source
// files include this one.

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include "platform/base/math.h"
#include "platform/scene/assets.h"
#include "platform/scene/component.h"
#include "platform/scene/event.h"
#include "platform/scene/handle.h"
#include "platform/scene/reflect_fwd.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/value.h"

namespace triform {

class SceneObject;
class ClassInfo;

/// What a field load needs from the scene being built.
class LoadContext {
public:
    virtual ~LoadContext() = default;
    /// The object at a path ("/A/B"), or nullptr with `error` set.
    virtual SceneObject* resolvePath(std::string_view path, std::string& error) = 0;
    /// An asset declared by the scene, or nullptr with `error` set.
    virtual std::shared_ptr<Asset> asset(std::string_view name, std::string& error) = 0;
};

/// Old-to-new mapping used when an object tree is copied.
struct RefRemap {
    std::vector<std::pair<const SceneObject*, SceneObject*>> objects;
    std::vector<std::pair<const Component*, Component*>> components;
    SceneObject* map(const SceneObject* o) const;
    Component* map(const Component* c) const;
};

enum class FieldKind : std::uint8_t {
    Bool,
    Int,
    Float,
    String,
    Vec3,
    Enum,
    Object,
    Component,
    Asset,
    Binding,
    Array
};

/// Type-erased operations on one C++ field type.
struct FieldOps {
    FieldKind kind;
    const char* typeName;
    const FieldOps* element;  // arrays: the element type
    /// Sets the field from scene-file JSON; false with `error` (what was expected and found).
    bool (*load)(void* field, const nlohmann::json& j, LoadContext& ctx, std::string& error);
    /// Reads a scalar field; false for references and arrays.
    bool (*get)(const void* field, Value& out);
    /// Writes a scalar field from a value; false with `error` when the kind does not fit.
    bool (*set)(void* field, const Value& v, std::string& error);
    /// Arrays: entry count and entry address. Scalars: 1 and the field itself.
    std::size_t (*size)(const void* field);
    void* (*at)(void* field, std::size_t i);
    /// References: the object referred to (a component's object), or nullptr.
    SceneObject* (*object)(const void* field);
    /// References: the component referred to, or nullptr.
    Component* (*component)(const void* field);
    /// Rewrites references into a copied tree.
    void (*remap)(void* field, const RefRemap& m);
};

/// One declared field (instance or static).
struct FieldInfo {
    std::string name;
    const FieldOps* ops = nullptr;
    bool isStatic = false;
    /// Bounds a scene file's value must keep (numbers, each part of a Vec3, each entry of a
    /// list of them); infinite when the class declares none.
    double min = -std::numeric_limits<double>::infinity();
    double max = std::numeric_limits<double>::infinity();
    /// Whether the field's value at `field` keeps the bounds; false with `error` when not.
    bool withinRange(const void* field, std::string& error) const;
    /// The field's address in `instance` (ignored for statics).
    std::function<void*(Component* instance)> address;
};

/// One declared method: zero or one argument; a result (if any) comes back as a Value.
struct MethodInfo {
    std::string name;
    const FieldOps* arg = nullptr;  // nullptr: takes no argument
    std::function<Value(Component& instance, const Value& arg)> invoke;
    /// Checks that `v` fits the argument; false with `error`.
    bool accepts(const Value& v, std::string& error) const;
};

/// One declared process-wide event.
struct EventInfo {
    std::string name;
    const FieldOps* arg = nullptr;
    std::function<Value(const Value& arg)> raise;
    std::function<std::size_t()> handlerCount;
};

class ClassInfo {
public:
    const std::string& name() const { return name_; }
    std::type_index type() const { return type_; }
    /// A new default component, or nullptr for a class with statics only.
    std::unique_ptr<Component> create() const { return factory_ ? factory_() : nullptr; }
    bool creatable() const { return static_cast<bool>(factory_); }
    /// A copy of a component of this class (fields copied, not attached).
    std::unique_ptr<Component> clone(const Component& c) const {
        return clone_ ? clone_(c) : nullptr;
    }

    const FieldInfo* field(std::string_view name) const;
    const MethodInfo* method(std::string_view name) const;
    const EventInfo* event(std::string_view name) const;
    const std::vector<FieldInfo>& fields() const { return fields_; }
    const std::vector<MethodInfo>& methods() const { return methods_; }
    const std::vector<EventInfo>& events() const { return events_; }

    /// Rewrites every reference field of `c` through `m` (used by World::instantiate).
    void remapRefs(Component& c, const RefRemap& m) const;
    /// Tells `c` (of this class) that fields were written through their addresses: whoever
    /// writes fields by name (the scene loader, the scenario runner) calls this afterwards.
    void noteWritten(Component& c) const {
        if (written_) written_(c);
    }

private:
    template <class T>
    friend class ClassBuilder;
    friend class Registry;
    friend class SceneObject;

    std::string name_;
    std::type_index type_{typeid(void)};
    std::function<std::unique_ptr<Component>()> factory_;
    std::function<std::unique_ptr<Component>(const Component&)> clone_;
    std::vector<FieldInfo> fields_;
    std::vector<MethodInfo> methods_;
    std::vector<EventInfo> events_;
    std::function<void(Component&)> written_;  // see noteWritten
    std::uint8_t hooks_ = 0;  // the per-frame hooks the class overrides (Component::Hook bits)
};

namespace detail {
template <class... A>
struct FirstArg;
template <class A>
struct FirstArg<A> {
    using type = std::remove_cvref_t<A>;
};
template <class... A>
using ArgType = typename FirstArg<A...>::type;

template <class R>
Value resultToValue(R&& r) {
    using T = std::remove_cvref_t<R>;
    if constexpr (std::is_same_v<T, bool>)
        return Value(r);
    else if constexpr (std::is_integral_v<T>)
        return Value(static_cast<std::int64_t>(r));
    else if constexpr (std::is_floating_point_v<T>)
        return Value(static_cast<double>(r));
    else if constexpr (std::is_convertible_v<T, std::string>)
        return Value(std::string(r));
    else
        return Value();
}
}  // namespace detail

template <class T>
class ClassBuilder {
public:
    explicit ClassBuilder(ClassInfo& info) : info_(info) {}

    /// An instance field.
    template <class F, class C>
    ClassBuilder& field(std::string name, F C::*member) {
        static_assert(std::is_base_of_v<C, T>);
        FieldInfo f;
        f.name = std::move(name);
        f.ops = &FieldTraits<F>::ops();
        f.address = [member](Component* c) -> void* { return &(static_cast<T*>(c)->*member); };
        info_.fields_.push_back(std::move(f));
        return *this;
    }
    /// Bounds for the field declared last: a scene file giving a value outside [min, max] is
    /// refused with its file and line (for physics values that would break the simulation).
    ClassBuilder& range(double min, double max) {
        info_.fields_.back().min = min;
        info_.fields_.back().max = max;
        return *this;
    }
    /// A static field (a process-wide value or a published instance).
    template <class F>
    ClassBuilder& staticField(std::string name, F* p) {
        FieldInfo f;
        f.name = std::move(name);
        f.ops = &FieldTraits<F>::ops();
        f.isStatic = true;
        f.address = [p](Component*) -> void* { return p; };
        info_.fields_.push_back(std::move(f));
        return *this;
    }
    /// A public method with no argument or one scalar argument.
    template <class R, class C, class... A>
    ClassBuilder& method(std::string name, R (C::*m)(A...)) {
        static_assert(std::is_base_of_v<C, T>);
        return addMethod<R, A...>(std::move(name),
                                  [m](T& t, auto&&... a) -> R { return (t.*m)(a...); });
    }
    /// The same for a const method.
    template <class R, class C, class... A>
    ClassBuilder& method(std::string name, R (C::*m)(A...) const) {
        static_assert(std::is_base_of_v<C, T>);
        return addMethod<R, A...>(std::move(name),
                                  [m](T& t, auto&&... a) -> R { return (t.*m)(a...); });
    }

    /// A method called after fields were written by name (ClassInfo::noteWritten), for a class
    /// that must know when its fields change.
    template <class C>
    ClassBuilder& onWrite(void (C::*m)()) {
        static_assert(std::is_base_of_v<C, T>);
        info_.written_ = [m](Component& c) { (static_cast<T&>(c).*m)(); };
        return *this;
    }

    /// A process-wide event (a static Event<...> member).
    template <class R, class... A>
    ClassBuilder& event(std::string name, Event<R(A...)>* e) {
        static_assert(sizeof...(A) <= 1, "scenario-raisable events take at most one argument");
        EventInfo ei;
        ei.name = std::move(name);
        ei.handlerCount = [e] { return e->count(); };
        if constexpr (sizeof...(A) == 1) {
            using Arg = detail::ArgType<A...>;
            ei.arg = &FieldTraits<Arg>::ops();
            ei.raise = [e](const Value& v) -> Value {
                Arg a{};
                std::string err;
                FieldTraits<Arg>::ops().set(&a, v, err);
                if constexpr (std::is_void_v<R>) {
                    e->raise(a);
                    return {};
                } else {
                    return detail::resultToValue(e->raise(a));
                }
            };
        } else {
            ei.raise = [e](const Value&) -> Value {
                if constexpr (std::is_void_v<R>) {
                    e->raise();
                    return {};
                } else {
                    return detail::resultToValue(e->raise());
                }
            };
        }
        info_.events_.push_back(std::move(ei));
        return *this;
    }

private:
    template <class R, class... A, class Call>
    ClassBuilder& addMethod(std::string name, Call call) {
        static_assert(sizeof...(A) <= 1, "bindable methods take at most one argument");
        MethodInfo mi;
        mi.name = std::move(name);
        if constexpr (sizeof...(A) == 1) {
            using Arg = detail::ArgType<A...>;
            mi.arg = &FieldTraits<Arg>::ops();
            mi.invoke = [call](Component& c, const Value& v) -> Value {
                Arg a{};
                std::string err;
                FieldTraits<Arg>::ops().set(&a, v, err);
                if constexpr (std::is_void_v<R>) {
                    call(static_cast<T&>(c), a);
                    return {};
                } else {
                    return detail::resultToValue(call(static_cast<T&>(c), a));
                }
            };
        } else {
            mi.invoke = [call](Component& c, const Value&) -> Value {
                if constexpr (std::is_void_v<R>) {
                    call(static_cast<T&>(c));
                    return {};
                } else {
                    return detail::resultToValue(call(static_cast<T&>(c)));
                }
            };
        }
        info_.methods_.push_back(std::move(mi));
        return *this;
    }

    ClassInfo& info_;
};

namespace detail {
template <class T, class = void>
struct HasReflect : std::false_type {};
template <class T>
struct HasReflect<T, std::void_t<decltype(T::reflect(std::declval<ClassBuilder<T>&>()))>>
    : std::true_type {};
}  // namespace detail

class Registry {
public:
    /// The registry of this process (classes are process-wide by nature).
    static Registry& global();

    /// Registers component class T under `name`; T::reflect(builder) declares its members.
    /// Registering the same class again returns the existing entry.
    template <class T>
    ClassInfo& add(std::string name) {
        if (ClassInfo* existing = findMutable(typeid(T))) return *existing;
        auto info = std::make_unique<ClassInfo>();
        info->name_ = std::move(name);
        info->type_ = typeid(T);
        if constexpr (std::is_base_of_v<Component, T>) {
            info->hooks_ = Component::hooksOf<T>();
            if constexpr (std::is_default_constructible_v<T>) {
                info->factory_ = [] {
                    auto c = std::make_unique<T>();
                    setHooks(*c, Component::hooksOf<T>());
                    return std::unique_ptr<Component>(std::move(c));
                };
            }
            if constexpr (std::is_copy_constructible_v<T>) {
                info->clone_ = [](const Component& c) {
                    auto copy = std::make_unique<T>(static_cast<const T&>(c));
                    return std::unique_ptr<Component>(std::move(copy));
                };
            }
        }
        if constexpr (detail::HasReflect<T>::value) {
            ClassBuilder<T> b(*info);
            T::reflect(b);
        }
        ClassInfo& ref = *info;
        classes_.push_back(std::move(info));
        return ref;
    }

    const ClassInfo* find(std::string_view name) const;
    const ClassInfo* find(std::type_index type) const;

    /// A function that puts process-wide values (static fields, events) back to their initial
    /// state. resetShared() runs them all: a fresh start of the application inside one process.
    void addReset(std::function<void()> reset) { resets_.push_back(std::move(reset)); }
    void resetShared() const {
        for (const auto& r : resets_) r();
    }
    const std::vector<std::unique_ptr<ClassInfo>>& classes() const { return classes_; }

    /// Asset kinds a scene file may declare: "texture", "material", "audio-clip", ...
    using AssetParser = std::function<std::shared_ptr<Asset>(const nlohmann::json& j,
                                                             LoadContext& ctx, std::string& error)>;
    void addAssetKind(std::string kind, AssetParser parse);
    const AssetParser* assetKind(std::string_view kind) const;

private:
    ClassInfo* findMutable(std::type_index type);
    static void setHooks(Component& c, std::uint8_t hooks);

    std::vector<std::unique_ptr<ClassInfo>> classes_;
    std::vector<std::pair<std::string, AssetParser>> assetKinds_;
    std::vector<std::function<void()>> resets_;
};

// --- Field traits for the supported types ------------------------------------------------

template <>
struct FieldTraits<bool> {
    static const FieldOps& ops();
};
template <>
struct FieldTraits<int> {
    static const FieldOps& ops();
};
template <>
struct FieldTraits<float> {
    static const FieldOps& ops();
};
template <>
struct FieldTraits<double> {
    static const FieldOps& ops();
};
template <>
struct FieldTraits<std::string> {
    static const FieldOps& ops();
};
template <>
struct FieldTraits<Vec3> {
    static const FieldOps& ops();
};
template <>
struct FieldTraits<ObjectRef> {
    static const FieldOps& ops();
};
template <>
struct FieldTraits<AnyRef> {
    static const FieldOps& ops();
};

namespace detail {
// Shared pieces the templates below use (registry.cpp).
bool loadObjectRef(ObjectRef& out, const nlohmann::json& j, LoadContext& ctx, std::string& error);
bool jsonIsNull(const nlohmann::json& j);
bool jsonIsString(const nlohmann::json& j, std::string& out);
bool jsonArraySize(const nlohmann::json& j, std::size_t& n, std::string& error);
const nlohmann::json& jsonAt(const nlohmann::json& j, std::size_t i);
std::string describeJson(const nlohmann::json& j);
bool noGet(const void*, Value&);
bool noSet(void*, const Value&, std::string& error);
std::size_t one(const void*);
void* self(void* f, std::size_t);
SceneObject* noObject(const void*);
Component* noComponent(const void*);
void noRemap(void*, const RefRemap&);
SceneObject* objectOf(Component* c);
}  // namespace detail

/// Ref<T>: loaded from an object path; the object must carry a T.
template <class T>
struct FieldTraits<Ref<T>> {
    static const FieldOps& ops() {
        static const FieldOps kOps{
            FieldKind::Component,
            "component reference",
            nullptr,
            [](void* f, const nlohmann::json& j, LoadContext& ctx, std::string& error) {
                auto& ref = *static_cast<Ref<T>*>(f);
                if (detail::jsonIsNull(j)) {
                    ref = {};
                    return true;
                }
                ObjectRef obj;
                if (!detail::loadObjectRef(obj, j, ctx, error)) return false;
                T* c = obj->template getComponent<T>();
                if (!c) {
                    error =
                        "the object " + obj->path() + " carries no component of the needed class";
                    return false;
                }
                ref = Ref<T>(c);
                return true;
            },
            detail::noGet,
            detail::noSet,
            detail::one,
            detail::self,
            [](const void* f) -> SceneObject* {
                T* c = static_cast<const Ref<T>*>(f)->get();
                return c ? detail::objectOf(c) : nullptr;
            },
            [](const void* f) -> Component* { return static_cast<const Ref<T>*>(f)->get(); },
            [](void* f, const RefRemap& m) {
                auto& ref = *static_cast<Ref<T>*>(f);
                if (Component* c = m.map(ref.get())) ref = Ref<T>(static_cast<T*>(c));
            }};
        return kOps;
    }
};

/// Shared pointers to assets: loaded by asset name.
template <class A>
struct FieldTraits<std::shared_ptr<A>,
                   std::enable_if_t<std::is_base_of_v<Asset, std::remove_const_t<A>>>> {
    static const FieldOps& ops() {
        static const FieldOps kOps{
            FieldKind::Asset,
            "asset",
            nullptr,
            [](void* f, const nlohmann::json& j, LoadContext& ctx, std::string& error) {
                auto& p = *static_cast<std::shared_ptr<A>*>(f);
                if (detail::jsonIsNull(j)) {
                    p.reset();
                    return true;
                }
                std::string name;
                if (!detail::jsonIsString(j, name)) {
                    error = "expected an asset name, found " + detail::describeJson(j);
                    return false;
                }
                std::shared_ptr<Asset> a = ctx.asset(name, error);
                if (!a) return false;
                auto typed = std::dynamic_pointer_cast<A>(a);
                if (!typed) {
                    error = "the asset \"" + name + "\" is of another kind";
                    return false;
                }
                p = std::move(typed);
                return true;
            },
            [](const void* f, Value& out) {
                const auto& p = *static_cast<const std::shared_ptr<A>*>(f);
                out = p ? Value(p->name) : Value();
                return true;
            },
            detail::noSet,
            detail::one,
            detail::self,
            detail::noObject,
            detail::noComponent,
            detail::noRemap};
        return kOps;
    }
};

/// Enums with EnumNames: loaded and set by value name.
template <class E>
struct FieldTraits<E, std::enable_if_t<std::is_enum_v<E>>> {
    static bool fromName(std::string_view n, E& out) {
        for (const auto& [name, value] : EnumNames<E>::values)
            if (n == name) {
                out = value;
                return true;
            }
        return false;
    }
    static std::string names() {
        std::string s;
        for (const auto& [name, value] : EnumNames<E>::values)
            s += (s.empty() ? "" : ", ") + std::string(name);
        return s;
    }
    static const FieldOps& ops() {
        static const FieldOps kOps{
            FieldKind::Enum,
            "choice",
            nullptr,
            [](void* f, const nlohmann::json& j, LoadContext&, std::string& error) {
                std::string n;
                if (!detail::jsonIsString(j, n) || !fromName(n, *static_cast<E*>(f))) {
                    error = "expected one of " + names() + ", found " + detail::describeJson(j);
                    return false;
                }
                return true;
            },
            [](const void* f, Value& out) {
                for (const auto& [name, value] : EnumNames<E>::values)
                    if (value == *static_cast<const E*>(f)) {
                        out = std::string(name);
                        return true;
                    }
                out = Value();
                return true;
            },
            [](void* f, const Value& v, std::string& error) {
                const auto* s = std::get_if<std::string>(&v);
                if (!s || !fromName(*s, *static_cast<E*>(f))) {
                    error = "expected one of " + names() + ", found " + toString(v);
                    return false;
                }
                return true;
            },
            detail::one,
            detail::self,
            detail::noObject,
            detail::noComponent,
            detail::noRemap};
        return kOps;
    }
};

/// Arrays.
template <class T>
struct FieldTraits<std::vector<T>> {
    static const FieldOps& ops() {
        static const FieldOps kOps{
            FieldKind::Array,
            "array",
            &FieldTraits<T>::ops(),
            [](void* f, const nlohmann::json& j, LoadContext& ctx, std::string& error) {
                auto& v = *static_cast<std::vector<T>*>(f);
                std::size_t n = 0;
                if (!detail::jsonArraySize(j, n, error)) return false;
                std::vector<T> out(n);
                for (std::size_t i = 0; i < n; ++i) {
                    if (!FieldTraits<T>::ops().load(&out[i], detail::jsonAt(j, i), ctx, error)) {
                        error = "entry " + std::to_string(i) + ": " + error;
                        return false;
                    }
                }
                v = std::move(out);
                return true;
            },
            detail::noGet,
            detail::noSet,
            [](const void* f) { return static_cast<const std::vector<T>*>(f)->size(); },
            [](void* f, std::size_t i) -> void* {
                auto& v = *static_cast<std::vector<T>*>(f);
                return i < v.size() ? static_cast<void*>(&v[i]) : nullptr;
            },
            detail::noObject,
            detail::noComponent,
            [](void* f, const RefRemap& m) {
                for (T& e : *static_cast<std::vector<T>*>(f)) FieldTraits<T>::ops().remap(&e, m);
            }};
        return kOps;
    }
};

}  // namespace triform
