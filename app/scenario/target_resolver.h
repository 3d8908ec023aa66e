#pragma once
// Finds what a Target names in the world: the one live instance of a class, a field of it, a
// scene object, a component on that object. Every miss and every ambiguity is an error that
// says what was there instead; nothing is guessed.
//
// "The one live instance" of a class is the one instance in the loaded scenes whose object is
// active in the hierarchy, or, when none is, the one instance at all. CLASS[I] counts the
// same way: among the instances on active objects when there are any, else among all, in
// scene order.

#include <string>
#include <string_view>
#include <vector>

#include "app/scenario/field_access.h"
#include "app/scenario/target.h"
#include "platform/scene/world.h"

namespace triform {

/// A resolved target: the object, and the component the target named (if it named one).
struct Resolved {
    SceneObject* object = nullptr;
    Component* component = nullptr;
};

class TargetResolver {
public:
    explicit TargetResolver(World& world) : world_(world) {}

    /// The registered class; nullptr with `error` ("there is no class ...").
    static const ClassInfo* classNamed(std::string_view name, std::string& error);
    /// Every instance of the class in scene order (active or not).
    std::vector<Component*> instancesOf(const ClassInfo& cls) const;
    /// The instance a CLASS form picks; nullptr with `error`.
    Component* instance(const Target& t, std::string& error) const;
    /// The field X.FIELD or X.FIELD[I] names (a static field needs no instance).
    bool field(const Target& t, FieldSlot& out, std::string& error) const;
    /// The object (and component) a target names.
    bool object(const Target& t, Resolved& out, std::string& error) const;
    /// The same from the target's text.
    bool object(std::string_view text, Resolved& out, std::string& error) const;

    /// The component of the registered class `className` that the target means: the one it
    /// named, else the only one of that class on its object. nullptr with `error`.
    Component* componentNamed(const Resolved& r, std::string_view className,
                              std::string& error) const;
    /// The same for a C++ component type (subclasses count), `what` naming it in messages.
    template <class T>
    T* typed(const Resolved& r, std::string_view what, std::string& error) const {
        if (auto* t = dynamic_cast<T*>(r.component)) return t;
        std::vector<T*> found;
        for (const auto& c : r.object->components())
            if (auto* t = dynamic_cast<T*>(c.get())) found.push_back(t);
        if (found.size() == 1) return found[0];
        error = r.object->path() + (found.empty() ? " carries no " + std::string(what)
                                                  : " carries " + std::to_string(found.size()) +
                                                        " " + std::string(what) + " components");
        return nullptr;
    }

    /// Replaces each {CLASS.FIELD} in `in` by the field's value. Braces around anything that
    /// is not written as CLASS.FIELD stay as they are.
    bool expand(std::string_view in, std::string& out, std::string& error) const;

    /// Paths of objects, comma separated, at most a few (for messages).
    static std::string listPaths(const std::vector<Component*>& cs);
    /// "a, b, c": what `name(entry)` gives for each entry, or "none" (for messages).
    template <class Range, class Name>
    static std::string names(const Range& range, Name name) {
        std::string s;
        for (const auto& entry : range) s += (s.empty() ? "" : ", ") + std::string(name(entry));
        return s.empty() ? "none" : s;
    }

private:
    SceneObject* byPath(std::string_view path, std::string& error) const;

    World& world_;
};

}  // namespace triform
