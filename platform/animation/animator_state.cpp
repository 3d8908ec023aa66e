/*
 * Reads an animator state from scene JSON and supplies the field operations through which the
 * registry handles it. load() checks the object's shape and keys, resolves the clip through the
 * load context, then checks the optional settings, with loadWhen() taking the parameter list. The
 * first problem stops the load with a message in error. Reading a state back through get() yields
 * just the clip's name.
 */
#include "platform/animation/animator_state.h"

#include <cmath>

#include <nlohmann/json.hpp>

namespace triform {

using nlohmann::json;

namespace {

bool loadWhen(const json& j, std::vector<std::string>& out, std::string& error) {
    if (!j.is_array()) {
        error = "an animator state's \"when\" must be a list of parameter names, found " +
                detail::describeJson(j);
        return false;
    }
    for (const json& name : j) {
        // The type test comes first because get<std::string>() throws on a JSON value that is not
        // a string.
        if (!name.is_string() || name.get<std::string>().empty()) {
            error = "an animator state's \"when\" names parameters, found " +
                    detail::describeJson(name);
            return false;
        }
        out.push_back(name.get<std::string>());
    }
    return true;
}

bool load(void* f, const json& j, LoadContext& ctx, std::string& error) {
    auto& s = *static_cast<AnimatorState*>(f);
    if (!j.is_object()) {
        error = "expected an animator state {\"clip\": \"Name\", ...}, found " +
                detail::describeJson(j);
        return false;
    }
    // Unknown keys are refused before anything else is read, so a misspelt "lop" is an error
    // instead of a silent default.
    for (const auto& [key, v] : j.items())
        if (key != "clip" && key != "when" && key != "loop" && key != "fade") {
            error =
                "an animator state has no key \"" + key + "\" (it takes clip, when, loop, fade)";
            return false;
        }
    // Values gather in a local that starts with the defaults and replaces the target only at the
    // end, so a failed load leaves the target as it was, even with half a "when" list read.
    AnimatorState out;
    if (!j.contains("clip") || !j["clip"].is_string()) {
        error = "an animator state needs \"clip\": the name of an animation clip";
        return false;
    }
    const std::string name = j["clip"].get<std::string>();
    const std::shared_ptr<Asset> asset = ctx.asset(name, error);
    if (!asset) return false;
    // The lookup can return an asset of another type; the cast then gives null, which is reported
    // separately from a failed lookup.
    out.clip = std::dynamic_pointer_cast<const AnimationClip>(asset);
    if (!out.clip) {
        error = "the asset \"" + name + "\" of an animator state is not an animation clip";
        return false;
    }
    if (j.contains("when") && !loadWhen(j["when"], out.when, error)) return false;
    if (j.contains("loop")) {
        if (!j["loop"].is_boolean()) {
            error = "the animator state \"" + name + "\" needs true or false as \"loop\", found " +
                    detail::describeJson(j["loop"]);
            return false;
        }
        out.loop = j["loop"].get<bool>();
    }
    if (j.contains("fade")) {
        const json& fade = j["fade"];
        // Both ends are allowed: 0 and 10 pass, 10.5 does not. NaN would slip through the two
        // comparisons, hence the finite test.
        if (!fade.is_number() || !std::isfinite(fade.get<double>()) || fade.get<double>() < 0 ||
            fade.get<double>() > AnimatorState::kMaxFade) {
            error = "the animator state \"" + name + "\" needs \"fade\" in seconds from 0 to " +
                    std::to_string(static_cast<int>(AnimatorState::kMaxFade)) + ", found " +
                    fade.dump();
            return false;
        }
        out.fade = fade.get<float>();
    }
    s = std::move(out);
    return true;
}

bool get(const void* f, Value& out) {
    const auto& s = *static_cast<const AnimatorState*>(f);
    // A state without a clip reads as an empty Value, and the call still succeeds.
    out = s.clip ? Value(s.clip->name) : Value();
    return true;
}

}  // namespace

const FieldOps& FieldTraits<AnimatorState>::ops() {
    static const FieldOps kOps{FieldKind::Asset,
                               "an animator state",
                               nullptr,
                               load,
                               get,
                               detail::noSet,
                               detail::one,
                               detail::self,
                               detail::noObject,
                               detail::noComponent,
                               detail::noRemap};
    return kOps;
}

}  // namespace triform
