/*
 * Lets the scene registry treat an animator parameter as a field. Loading accepts a bare name or
 * an object and explains what it refuses, while later reads and writes through the registry reach
 * only the boolean and leave the name alone. ops() gathers these functions into one table.
 */
#include "platform/animation/animator_parameter.h"

#include <nlohmann/json.hpp>

namespace triform {

using nlohmann::json;

namespace {

bool load(void* f, const json& j, LoadContext&, std::string& error) {
    auto& p = *static_cast<AnimatorParameter*>(f);
    if (j.is_string()) {
        p = {j.get<std::string>(), false};
    } else if (j.is_object() && j.contains("name") && j["name"].is_string()) {
        // Unknown keys are refused because a misspelt "value" would otherwise leave the parameter
        // silently at false.
        for (const auto& [key, v] : j.items())
            if (key != "name" && key != "value") {
                error = "an animator parameter has no key \"" + key + "\" (it takes name, value)";
                return false;
            }
        bool value = false;
        if (j.contains("value")) {
            if (!j["value"].is_boolean()) {
                error = "the animator parameter \"" + j["name"].get<std::string>() +
                        "\" needs true or false as its value, found " +
                        detail::describeJson(j["value"]);
                return false;
            }
            value = j["value"].get<bool>();
        }
        p = {j["name"].get<std::string>(), value};
    } else {
        error = "expected a parameter name or {\"name\": \"Name\", \"value\": false}, found " +
                detail::describeJson(j);
        return false;
    }
    // Checked after both branches, since either form can carry an empty name.
    if (p.name.empty()) {
        error = "an animator parameter needs a name that is not empty";
        return false;
    }
    return true;
}

bool get(const void* f, Value& out) {
    out = static_cast<const AnimatorParameter*>(f)->value;
    return true;
}

bool set(void* f, const Value& v, std::string& error) {
    // Delegates to the plain bool field, so both accept the same values and report the same
    // errors.
    return FieldTraits<bool>::ops().set(&static_cast<AnimatorParameter*>(f)->value, v, error);
}

}  // namespace

const FieldOps& FieldTraits<AnimatorParameter>::ops() {
    // Static, so the returned reference stays valid after the call; the kind is Bool to match what
    // get and set exchange.
    static const FieldOps kOps{FieldKind::Bool,
                               "an animator parameter",
                               nullptr,
                               load,
                               get,
                               set,
                               detail::one,
                               detail::self,
                               detail::noObject,
                               detail::noComponent,
                               detail::noRemap};
    return kOps;
}

}  // namespace triform
