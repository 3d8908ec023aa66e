#pragma once
// Reading and writing registered fields by name, with messages that say what was wrong: the
// scenario runner's one way into components it knows only through the class registry
// (Rigidbody, NavAgent, ThirdPersonCamera, VehiclePhysics and the game's classes).

#include <string>
#include <string_view>
#include <vector>

#include "platform/base/math.h"
#include "platform/scene/registry.h"
#include "platform/scene/value.h"

namespace triform {

/// Where one field (or one entry of an array field) lives. Valid until the end of the frame.
struct FieldSlot {
    const ClassInfo* cls = nullptr;
    const FieldInfo* field = nullptr;
    const FieldOps* ops = nullptr;  ///< the entry's ops for an array entry
    void* address = nullptr;
    std::string name;                ///< "GamePlayManager.Levels[3]", for messages
    Component* component = nullptr;  ///< the instance (nullptr for a static field)
};

class FieldAccess {
public:
    /// The instance field `name` of `c`; false with `error` when its class has none.
    static bool slot(Component& c, std::string_view name, FieldSlot& out, std::string& error);
    /// Narrows a slot to entry `i` of its array; false with `error` when it is not an array or
    /// too short.
    static bool entry(FieldSlot& s, std::size_t i, std::string& error);

    /// A scalar's value: bool, number, text, choice name, asset name or object path (empty
    /// for nothing). False with `error` for vectors, arrays and component references.
    static bool read(const FieldSlot& s, Value& out, std::string& error);
    /// A vector field.
    static bool readVec3(const FieldSlot& s, Vec3& out, std::string& error);
    /// The object a reference field refers to (a component reference gives its object);
    /// nullptr when it refers to nothing. False with `error` for other kinds.
    static bool readObject(const FieldSlot& s, SceneObject*& out, std::string& error);
    /// The value as text for {CLASS.FIELD}: read(), or "x y z" for a vector.
    static bool readText(const FieldSlot& s, std::string& out, std::string& error);

    /// Writes a scalar from one value, or a vector from three numbers.
    static bool write(const FieldSlot& s, const std::vector<Value>& values, std::string& error);
    /// Points an object reference field at `object`.
    static bool writeObject(const FieldSlot& s, SceneObject* object, std::string& error);

    /// Named fields of a component, each of the kind given (messages name class and field).
    static bool boolField(Component& c, std::string_view name, bool& out, std::string& error);
    static bool intField(Component& c, std::string_view name, std::int64_t& out,
                         std::string& error);
    static bool floatField(Component& c, std::string_view name, double& out, std::string& error);
    static bool vec3Field(Component& c, std::string_view name, Vec3& out, std::string& error);
    static bool objectField(Component& c, std::string_view name, SceneObject*& out,
                            std::string& error);

    /// "a bool", "an integer", "a number", "a text", "a vector", "a choice", "an object
    /// reference", "a component reference", "an asset", "a binding", "an array".
    static const char* kindName(FieldKind k);
    /// The field names of a class, comma separated (for "has no field" messages).
    static std::string fieldList(const ClassInfo& cls);
};

}  // namespace triform
