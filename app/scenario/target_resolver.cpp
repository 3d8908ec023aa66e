/*
 * Turns parsed targets into live objects, components and field slots. A class form goes through
 * instance, a field adds a lookup in the class's registered fields, and a path is walked from the
 * scene roots; object joins these and then follows the child steps. Results are raw pointers into
 * the world, looked up anew on each call because the resolver keeps nothing but the world
 * reference. Failures come back as false or nullptr with the reason in error.
 */
#include "app/scenario/target_resolver.h"

#include "platform/scene/registry.h"

namespace triform {

namespace {
// Caps how many names or paths a message lists; longer lists end in "...".
constexpr std::size_t kListed = 8;

std::string nameList(const std::vector<SceneObject*>& objects) {
    std::string s;
    for (std::size_t i = 0; i < objects.size() && i < kListed; ++i)
        s += (i ? ", " : "") + objects[i]->name();
    if (objects.size() > kListed) s += ", ...";
    return s.empty() ? "none" : s;
}
}  // namespace

const ClassInfo* TargetResolver::classNamed(std::string_view name, std::string& error) {
    const ClassInfo* cls = Registry::global().find(name);
    if (!cls)
        error = "there is no class \"" + std::string(name) + "\" (none is registered by that name)";
    return cls;
}

std::vector<Component*> TargetResolver::instancesOf(const ClassInfo& cls) const {
    std::vector<Component*> out;
    world_.forEachObject([&](SceneObject& o) {
        for (const auto& c : o.components())
            if (c->classInfo() == &cls) out.push_back(c.get());
    });
    return out;
}

std::string TargetResolver::listPaths(const std::vector<Component*>& cs) {
    std::string s;
    for (std::size_t i = 0; i < cs.size() && i < kListed; ++i)
        s += (i ? ", " : "") + cs[i]->object().path();
    if (cs.size() > kListed) s += ", ...";
    return s;
}

// Picks by object, by index or by being the only candidate, in that order of tests. An instance on
// an active object takes precedence over inactive ones in the last two cases.
Component* TargetResolver::instance(const Target& t, std::string& error) const {
    const ClassInfo* cls = classNamed(t.className, error);
    if (!cls) return nullptr;
    // With an explicit path the active state plays no part: an instance on an inactive object is
    // found too. Two components of the class on that object are an error, as the path cannot tell
    // them apart.
    if (t.pick == Target::Pick::OnObject) {
        SceneObject* o = byPath(t.onPath, error);
        if (!o) return nullptr;
        std::vector<Component*> on;
        for (const auto& c : o->components())
            if (c->classInfo() == cls) on.push_back(c.get());
        if (on.size() == 1) return on[0];
        error = t.onPath + (on.empty() ? " carries no " + cls->name()
                                       : " carries " + std::to_string(on.size()) + " " +
                                             cls->name() + " components");
        return nullptr;
    }
    const std::vector<Component*> all = instancesOf(*cls);
    std::vector<Component*> active;
    for (Component* c : all)
        if (c->object().activeInHierarchy()) active.push_back(c);
    if (t.pick == Target::Pick::Index) {
        // The index counts within one pool, never across both. With three instances of which one
        // is active, [0] is the active one and [1] is an error; once none is active, [0] to [2]
        // reach all three.
        const std::vector<Component*>& pool = active.empty() ? all : active;
        if (t.index < pool.size()) return pool[t.index];
        error = t.instanceText() + ": there " +
                (pool.size() == 1 ? std::string("is 1 live instance")
                                  : "are " + std::to_string(pool.size()) + " live instances") +
                " of " + cls->name() + (pool.empty() ? "" : " (" + listPaths(pool) + ")");
        return nullptr;
    }
    // One active instance is enough, however many inactive ones exist beside it.
    if (active.size() == 1) return active[0];
    if (active.size() > 1) {
        error = std::to_string(active.size()) + " instances of " + cls->name() +
                " are active in the hierarchy (" + listPaths(active) + "): write " + cls->name() +
                "@/path or " + cls->name() + "[I]";
        return nullptr;
    }
    // Reached only when no instance is active, so a single inactive one is still unambiguous.
    if (all.size() == 1) return all[0];
    if (all.empty()) {
        error = "there is no instance of " + cls->name() + " in the loaded scenes" +
                (world_.sceneLoadPending()
                     ? " (a scene load is pending: it completes at the start of the next frame)"
                 : world_.activeSceneName().empty() ? " (no scene is loaded)"
                                                    : "");
    } else {
        error = "none of the " + std::to_string(all.size()) + " instances of " + cls->name() +
                " is active in the hierarchy (" + listPaths(all) + "): write " + cls->name() +
                "@/path or " + cls->name() + "[I]";
    }
    return nullptr;
}

// Checks the class and the field name before it looks for an instance, so a misspelt field is
// reported even when no instance exists.
bool TargetResolver::field(const Target& t, FieldSlot& out, std::string& error) const {
    if (t.base != Target::Base::Class || t.member.empty()) {
        error = "expected CLASS.FIELD, found \"" + t.text + "\"";
        return false;
    }
    const ClassInfo* cls = classNamed(t.className, error);
    if (!cls) return false;
    const FieldInfo* f = cls->field(t.member);
    if (!f) {
        error = cls->name() + " has no field \"" + t.member +
                "\" (fields: " + FieldAccess::fieldList(*cls) + ")";
        return false;
    }
    Component* c = nullptr;
    // A static field belongs to the class, so c stays null and the slot is built without an owner.
    // Any instance part in the target is then not checked, though it still appears in the slot's
    // name.
    if (!f->isStatic) {
        c = instance(t, error);
        if (!c) return false;
    }
    out = FieldSlot{cls, f, f->ops, f->address(c), t.instanceText() + "." + f->name, c};
    // The slot first describes the whole array field and is then passed to entry along with the
    // index.
    if (t.hasMemberIndex) return FieldAccess::entry(out, t.memberIndex, error);
    return true;
}

// The path must start with '/', as Target::parse ensures, because the first character is dropped
// unseen.
SceneObject* TargetResolver::byPath(std::string_view path, std::string& error) const {
    // Walks the names one level at a time, so that a miss can say how far the path goes and
    // two objects of one name under one parent are reported instead of picking the first.
    std::string_view rest = path.substr(1);
    SceneObject* at = nullptr;
    std::string walked;
    while (true) {
        const auto slash = rest.find('/');
        const std::string_view name = rest.substr(0, slash);
        const std::vector<SceneObject*>& level = at ? at->children() : world_.roots();
        std::vector<SceneObject*> named;
        for (SceneObject* o : level)
            if (o->name() == name && !o->destroyRequested()) named.push_back(o);
        if (named.size() != 1) {
            const std::string here = walked + "/" + std::string(name);
            // With two objects B under A, looking up "/A/B/C" stops at the second level and
            // reports 2 objects at /A/B "on the way to" /A/B/C.
            if (named.size() > 1)
                error = std::to_string(named.size()) + " objects have the path " + here +
                        (here == path ? "" : " (on the way to " + std::string(path) + ")") +
                        ": pick one with CLASS@/path, CLASS[I] or PARENT#I";
            else if (at)
                error = "there is no object " + std::string(path) + ": " + walked +
                        " has no child named \"" + std::string(name) +
                        "\" (its children: " + nameList(level) + ")";
            else
                error = "there is no object " + std::string(path) + ": no scene root is named \"" +
                        std::string(name) + "\" (roots: " + nameList(level) + ")";
            return nullptr;
        }
        at = named[0];
        walked += "/" + std::string(name);
        // No further slash means this was the last name. For "/A/B" the first round takes A and
        // leaves "B", and the second returns B.
        if (slash == std::string_view::npos) return at;
        rest.remove_prefix(slash + 1);
    }
}

// Finds the base object first and applies the child steps last, so "#I" works the same after a
// path, a tag or a class form. On failure out may hold a partial result and should not be used.
bool TargetResolver::object(const Target& t, Resolved& out, std::string& error) const {
    out = {};
    switch (t.base) {
        case Target::Base::Path:
            out.object = byPath(t.path, error);
            if (!out.object) return false;
            break;
        case Target::Base::Tag: {
            const std::vector<SceneObject*> tagged = world_.findAllWithTag(t.tag);
            // A tag has to match exactly one object; several are an error that lists their paths.
            if (tagged.size() != 1) {
                std::string paths;
                for (std::size_t i = 0; i < tagged.size() && i < kListed; ++i)
                    paths += (i ? ", " : "") + tagged[i]->path();
                error = tagged.empty()
                            ? "no object tagged \"" + t.tag + "\" is active in the hierarchy"
                            : std::to_string(tagged.size()) + " objects tagged \"" + t.tag +
                                  "\" are active in the hierarchy (" + paths + ")";
                return false;
            }
            out.object = tagged[0];
            break;
        }
        case Target::Base::Class:
            if (t.member.empty()) {
                out.component = instance(t, error);
                if (!out.component) return false;
                out.object = &out.component->object();
            } else {
                FieldSlot s;
                if (!field(t, s, error)) return false;
                // An array has to be narrowed to one entry before it can refer to an object, so
                // this test comes before readObject.
                if (s.ops->kind == FieldKind::Array) {
                    error = s.name + " is an array: write " + s.name + "[I]";
                    return false;
                }
                if (!FieldAccess::readObject(s, out.object, error)) return false;
                // A successful read can still give no object, which is an error here because the
                // child steps below dereference it.
                if (!out.object) {
                    error = s.name + " refers to nothing (never set, or its object is gone)";
                    return false;
                }
                // A field holding a component names that very component, so it is kept for
                // componentNamed and typed to prefer. For other kinds of field only the object is
                // set.
                if (s.ops->kind == FieldKind::Component)
                    out.component = s.ops->component(s.address);
            }
            break;
    }
    for (std::size_t i : t.children) {
        // Each step starts from the object the previous one reached: "#0#2" is child 2 of child 0.
        SceneObject* child = out.object->child(i);
        if (!child) {
            const std::size_t n = out.object->children().size();
            error = t.text + ": " + out.object->path() + " has " +
                    (n == 1 ? std::string("1 child") : std::to_string(n) + " children") +
                    ", so no child " + std::to_string(i);
            return false;
        }
        out.object = child;
        // The component belonged to the object above, not to this child, so it no longer applies.
        out.component = nullptr;
    }
    return true;
}

bool TargetResolver::object(std::string_view text, Resolved& out, std::string& error) const {
    Target t;
    if (!Target::parse(text, t, error)) return false;
    return object(t, out, error);
}

// Needs a resolved target, since r.object is dereferenced without a test.
Component* TargetResolver::componentNamed(const Resolved& r, std::string_view className,
                                          std::string& error) const {
    const ClassInfo* cls = classNamed(className, error);
    if (!cls) return nullptr;
    // The component the target named wins even when its object carries several of the class, where
    // the search below would report an ambiguity.
    if (r.component && r.component->classInfo() == cls) return r.component;
    std::vector<Component*> on;
    for (const auto& c : r.object->components())
        if (c->classInfo() == cls) on.push_back(c.get());
    if (on.size() == 1) return on[0];
    error = r.object->path() + (on.empty() ? " carries no " + cls->name()
                                           : " carries " + std::to_string(on.size()) + " " +
                                                 cls->name() + " components");
    return nullptr;
}

// Copies the text piece by piece and replaces the fields on the way. If Player.hp reads as 5, "hp
// {Player.hp}/{x}" becomes "hp 5/{x}", because {x} names no member. On failure out holds only the
// part done so far.
bool TargetResolver::expand(std::string_view in, std::string& out, std::string& error) const {
    out.clear();
    std::size_t i = 0;
    while (i < in.size()) {
        const auto open = in.find('{', i);
        if (open == std::string_view::npos) break;
        const auto close = in.find('}', open + 1);
        // An opening brace that is not closed ends the search, and the rest is copied unchanged
        // after the loop.
        if (close == std::string_view::npos) break;
        out += in.substr(i, open - i);
        const std::string_view inner = in.substr(open + 1, close - open - 1);
        Target t;
        std::string ignored;
        const bool isField = Target::parse(inner, t, ignored) && t.base == Target::Base::Class &&
                             !t.member.empty() && t.children.empty();
        // Only the written form decides whether braces are literal. Text shaped like CLASS.FIELD
        // with an unknown class or field is an error, not literal text.
        if (!isField) {
            out += in.substr(open, close - open + 1);
        } else {
            FieldSlot s;
            std::string text;
            if (!field(t, s, error) || !FieldAccess::readText(s, text, error)) {
                error = "{" + std::string(inner) + "}: " + error;
                return false;
            }
            out += text;
        }
        // Continues behind the closing brace, so a value that itself contains braces is not
        // expanded again.
        i = close + 1;
    }
    out += in.substr(i);
    return true;
}

}  // namespace triform
