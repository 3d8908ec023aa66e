/*
 * Loads a scene file's binding and later calls the method it names. The parser in ops() resolves
 * the path to an object, picks a component on it, checks the method and any bound argument, then
 * stores a handle, a method name and a value. invoke starts from those three and repeats the
 * lookup on each call, so a target destroyed since loading gives false, not a dangling call. The
 * last callbacks in the table expose the target and move it through a RefRemap.
 */
#include "platform/scene/binding.h"

#include <nlohmann/json.hpp>

#include "platform/scene/scene_object.h"

namespace triform {

using nlohmann::json;

const ClassInfo* Binding::targetClass() const {
    Component* c = target.get();
    return c ? c->classInfo() : nullptr;
}

bool Binding::invoke(const Value& passed) const {
    Component* c = target.get();
    if (!c || !c->classInfo()) return false;
    const MethodInfo* m = c->classInfo()->method(method);
    if (!m) return false;
    // The caller's value is used only when no argument is bound and the method takes one. A slider
    // at 0.5 thus passes 0.5 to such a method, but a bound 4 still passes 4, and a method without
    // an argument gets the empty value.
    const Value& a = std::holds_alternative<std::monostate>(arg) && m->arg ? passed : arg;
    std::string error;
    if (!m->accepts(a, error)) return false;
    m->invoke(*c, a);
    return true;
}

namespace {
Value jsonToValue(const json& j) {
    if (j.is_boolean()) return j.get<bool>();
    // Must come before is_number, which is also true for integers: 4 stays an integer, 4.0 becomes
    // a double.
    if (j.is_number_integer()) return j.get<std::int64_t>();
    if (j.is_number()) return j.get<double>();
    if (j.is_string()) return j.get<std::string>();
    // Null, arrays and objects become the empty value, which counts as no argument bound.
    return {};
}
}  // namespace

const FieldOps& FieldTraits<Binding>::ops() {
    static const FieldOps kOps{
        FieldKind::Binding,
        "binding",
        nullptr,
        [](void* f, const json& j, LoadContext& ctx, std::string& error) {
            auto& b = *static_cast<Binding*>(f);
            if (!j.is_object() || !j.contains("target") || !j.contains("method") ||
                !j["target"].is_string() || !j["method"].is_string()) {
                error =
                    "expected {\"target\": \"/Path\", \"component\": \"Class\", \"method\": "
                    "\"name\"}";
                return false;
            }
            SceneObject* o = ctx.resolvePath(j["target"].get<std::string>(), error);
            if (!o) return false;
            Component* c = nullptr;
            if (j.contains("component")) {
                if (!j["component"].is_string()) {
                    error = "\"component\" must be a class name";
                    return false;
                }
                const auto cls = j["component"].get<std::string>();
                c = o->getComponent(cls);
                if (!c) {
                    error = "the object " + o->path() + " carries no " + cls;
                    return false;
                }
            } else {
                // Without a class name, the first component in the object's order whose registered
                // class has the method wins; components of unregistered classes are passed over.
                for (const auto& comp : o->components())
                    if (comp->classInfo() &&
                        comp->classInfo()->method(j["method"].get<std::string>())) {
                        c = comp.get();
                        break;
                    }
                if (!c) {
                    error = "no component on " + o->path() + " has a method " +
                            j["method"].get<std::string>();
                    return false;
                }
            }
            const MethodInfo* m =
                c->classInfo() ? c->classInfo()->method(j["method"].get<std::string>()) : nullptr;
            if (!m) {
                error = std::string(c->className()) + " has no method " +
                        j["method"].get<std::string>();
                return false;
            }
            b.target = AnyRef(c);
            b.method = m->name;
            b.arg = j.contains("arg") ? jsonToValue(j["arg"]) : Value();
            // A bound argument of the wrong type fails the load. With none bound there is nothing
            // to check yet, because the value may come from invoke's caller.
            if (!std::holds_alternative<std::monostate>(b.arg) && !m->accepts(b.arg, error))
                return false;
            return true;
        },
        detail::noGet,
        detail::noSet,
        detail::one,
        detail::self,
        [](const void* f) -> SceneObject* {
            Component* c = static_cast<const Binding*>(f)->target.get();
            return c ? &c->object() : nullptr;
        },
        [](const void* f) -> Component* { return static_cast<const Binding*>(f)->target.get(); },
        [](void* f, const RefRemap& m) {
            auto& b = *static_cast<Binding*>(f);
            // When the map yields no component, the binding keeps its present target.
            if (Component* c = m.map(b.target.get())) b.target = AnyRef(c);
        }};
    return kOps;
}

}  // namespace triform
