/*
 * Looks up component fields by name through the class registry and reads or writes them through a
 * type-erased address, so callers need no C++ type for the component. A lookup fills a FieldSlot,
 * which can then be narrowed to one array entry and handed to the read and write functions. Each
 * of these checks the slot's kind before it touches the address, because the casts rely on that
 * check. Failures return false, and the messages are built from the slot's name. Successful writes
 * end by notifying the component's class.
 */
#include "app/scenario/field_access.h"

#include <cmath>

#include "platform/scene/scene_object.h"

namespace triform {

namespace {
// A component whose field was written by name hears of it (its class's write hook).
void written(const FieldSlot& s) {
    // Slots of static fields carry no component, so writing one calls no hook.
    if (!s.component) return;
    if (const ClassInfo* cls = s.component->classInfo()) cls->noteWritten(*s.component);
}
}  // namespace

const char* FieldAccess::kindName(FieldKind k) {
    switch (k) {
        case FieldKind::Bool:
            return "a bool";
        case FieldKind::Int:
            return "an integer";
        case FieldKind::Float:
            return "a number";
        case FieldKind::String:
            return "a text";
        case FieldKind::Vec3:
            return "a vector";
        case FieldKind::Enum:
            return "a choice";
        case FieldKind::Object:
            return "an object reference";
        case FieldKind::Component:
            return "a component reference";
        case FieldKind::Asset:
            return "an asset";
        case FieldKind::Binding:
            return "a binding";
        case FieldKind::Array:
            return "an array";
    }
    // Reached only by a value outside the cases above; the switch has no default.
    return "a field";
}

std::string FieldAccess::fieldList(const ClassInfo& cls) {
    std::string s;
    // The separator goes in front of every name but the first, so fields A and B give "A, B".
    for (const FieldInfo& f : cls.fields()) s += (s.empty() ? "" : ", ") + f.name;
    return s.empty() ? "none" : s;
}

bool FieldAccess::slot(Component& c, std::string_view name, FieldSlot& out, std::string& error) {
    const ClassInfo* cls = c.classInfo();
    if (!cls) {
        error = "the component is of an unregistered class";
        return false;
    }
    const FieldInfo* f = cls->field(name);
    if (!f) {
        error = cls->name() + " has no field \"" + std::string(name) +
                "\" (fields: " + fieldList(*cls) + ")";
        return false;
    }
    // A static field belongs to the class, so its address is asked for without an instance. The
    // same null later tells written() that there is no component to notify.
    Component* instance = f->isStatic ? nullptr : &c;
    out = FieldSlot{cls, f, f->ops, f->address(instance), cls->name() + "." + f->name, instance};
    return true;
}

// Narrows the slot in place. On failure the slot is left as it was, and on success cls, field and
// component still describe the owning field, so writing an entry still notifies the component.
bool FieldAccess::entry(FieldSlot& s, std::size_t i, std::string& error) {
    if (s.ops->kind != FieldKind::Array) {
        error = s.name + " is " + kindName(s.ops->kind) + ", not an array: leave out the [" +
                std::to_string(i) + "]";
        return false;
    }
    const std::size_t n = s.ops->size(s.address);
    // Indices start at 0: with 3 entries, 2 is the last one accepted and 3 is refused. An empty
    // array refuses every index.
    if (i >= n) {
        error = s.name + "[" + std::to_string(i) + "]: the array has " + std::to_string(n) +
                (n == 1 ? " entry" : " entries");
        return false;
    }
    // The address must be worked out first, while ops still describes the array; the next line
    // replaces it with the ops of the element.
    s.address = s.ops->at(s.address, i);
    s.ops = s.ops->element;
    s.name += "[" + std::to_string(i) + "]";
    return true;
}

bool FieldAccess::read(const FieldSlot& s, Value& out, std::string& error) {
    switch (s.ops->kind) {
        case FieldKind::Vec3:
        case FieldKind::Array:
        case FieldKind::Binding:
            error = s.name + " is " + kindName(s.ops->kind) + ", not a single value";
            return false;
        // A component reference reads as the path of the object it sits on, or as empty text when
        // it refers to nothing.
        case FieldKind::Component: {
            Component* c = s.ops->component(s.address);
            out = c ? Value(c->object().path()) : Value(std::string());
            return true;
        }
        default:
            break;
    }
    if (!s.ops->get(s.address, out)) {
        error = s.name + " cannot be read as a value";
        return false;
    }
    // A value that holds nothing becomes empty text, so callers never receive the monostate
    // alternative.
    if (std::holds_alternative<std::monostate>(out)) out = std::string();
    return true;
}

bool FieldAccess::readVec3(const FieldSlot& s, Vec3& out, std::string& error) {
    if (s.ops->kind != FieldKind::Vec3) {
        error = s.name + " is " + kindName(s.ops->kind) + ", not a vector";
        return false;
    }
    out = *static_cast<const Vec3*>(s.address);
    return true;
}

bool FieldAccess::readObject(const FieldSlot& s, SceneObject*& out, std::string& error) {
    if (s.ops->kind != FieldKind::Object && s.ops->kind != FieldKind::Component) {
        error = s.name + " is " + kindName(s.ops->kind) + ", not a reference to a scene object";
        return false;
    }
    // A reference to nothing still succeeds, so callers must test the pointer as well as the
    // result.
    out = s.ops->object(s.address);
    return true;
}

bool FieldAccess::readText(const FieldSlot& s, std::string& out, std::string& error) {
    // Vectors are handled here because read() refuses them. Each part is formatted as a number and
    // joined by single spaces.
    if (s.ops->kind == FieldKind::Vec3) {
        const Vec3 v = *static_cast<const Vec3*>(s.address);
        out = toString(Value(static_cast<double>(v.x))) + " " +
              toString(Value(static_cast<double>(v.y))) + " " +
              toString(Value(static_cast<double>(v.z)));
        return true;
    }
    Value v;
    if (!read(s, v, error)) return false;
    out = toString(v);
    return true;
}

bool FieldAccess::write(const FieldSlot& s, const std::vector<Value>& values, std::string& error) {
    if (s.ops->kind == FieldKind::Vec3) {
        double xyz[3];
        // The count is tested first, so the indexing after it stays in range. All three numbers
        // are converted before anything is stored, so one bad value leaves the vector unchanged.
        if (values.size() != 3 || !asNumber(values[0], xyz[0]) || !asNumber(values[1], xyz[1]) ||
            !asNumber(values[2], xyz[2])) {
            error = s.name + " is a vector: give three numbers X Y Z";
            return false;
        }
        *static_cast<Vec3*>(s.address) = {static_cast<float>(xyz[0]), static_cast<float>(xyz[1]),
                                          static_cast<float>(xyz[2])};
        written(s);
        return true;
    }
    if (values.size() != 1) {
        error = s.name + " takes one value";
        return false;
    }
    switch (s.ops->kind) {
        case FieldKind::Bool:
        case FieldKind::Int:
        case FieldKind::Float:
        case FieldKind::String:
        case FieldKind::Enum:
            break;
        // References, assets, bindings and whole arrays end here; object references are set
        // through writeObject().
        default:
            error = s.name + " is " + kindName(s.ops->kind) + " and cannot be set to a value";
            return false;
    }
    // A bool field takes true or false only (the engine would also take 0 and 1).
    if (s.ops->kind == FieldKind::Bool && !std::holds_alternative<bool>(values[0])) {
        error = s.name + " is a bool: give true or false, not " + toString(values[0]);
        return false;
    }
    std::string why;
    if (!s.ops->set(s.address, values[0], why)) {
        error = s.name + ": " + why;
        return false;
    }
    // Notifies only after the set succeeded, so a refused value triggers no hook.
    written(s);
    return true;
}

bool FieldAccess::writeObject(const FieldSlot& s, SceneObject* object, std::string& error) {
    // Stricter than readObject(): a component reference can be read as an object but not set from
    // one, since the cast below needs an ObjectRef at the address.
    if (s.ops->kind != FieldKind::Object) {
        error = s.name + " is " + kindName(s.ops->kind) + ", not an object reference";
        return false;
    }
    *static_cast<ObjectRef*>(s.address) = ObjectRef(object);
    written(s);
    return true;
}

namespace {
// Shared first step of the typed getters: finds the field and insists on one exact kind, with no
// conversion, so an integer field is refused where a number is asked for.
bool kindSlot(Component& c, std::string_view name, FieldKind kind, FieldSlot& s,
              std::string& error) {
    if (!FieldAccess::slot(c, name, s, error)) return false;
    if (s.ops->kind != kind) {
        error = s.name + " is " + FieldAccess::kindName(s.ops->kind) + ", not " +
                FieldAccess::kindName(kind);
        return false;
    }
    return true;
}
}  // namespace

bool FieldAccess::boolField(Component& c, std::string_view name, bool& out, std::string& error) {
    FieldSlot s;
    if (!kindSlot(c, name, FieldKind::Bool, s, error)) return false;
    out = *static_cast<const bool*>(s.address);
    return true;
}

bool FieldAccess::intField(Component& c, std::string_view name, std::int64_t& out,
                           std::string& error) {
    FieldSlot s;
    if (!kindSlot(c, name, FieldKind::Int, s, error)) return false;
    Value v;
    if (!read(s, v, error)) return false;
    // std::get throws if the value holds another alternative, so this relies on Int fields reading
    // as a 64-bit integer.
    out = std::get<std::int64_t>(v);
    return true;
}

bool FieldAccess::floatField(Component& c, std::string_view name, double& out, std::string& error) {
    FieldSlot s;
    if (!kindSlot(c, name, FieldKind::Float, s, error)) return false;
    Value v;
    if (!read(s, v, error)) return false;
    return asNumber(v, out);
}

bool FieldAccess::vec3Field(Component& c, std::string_view name, Vec3& out, std::string& error) {
    FieldSlot s;
    if (!kindSlot(c, name, FieldKind::Vec3, s, error)) return false;
    return readVec3(s, out, error);
}

bool FieldAccess::objectField(Component& c, std::string_view name, SceneObject*& out,
                              std::string& error) {
    FieldSlot s;
    // Uses slot() rather than kindSlot() because two kinds are acceptable here; readObject() does
    // the kind check.
    if (!slot(c, name, s, error)) return false;
    return readObject(s, out, error);
}

}  // namespace triform
