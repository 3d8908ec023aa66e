/*
 * Writes the state of a world as text and hashes that text, so two runs can be compared by one
 * number and the text can show where they differ. describe() lists the scene, the time scale, the
 * objects with their components and fields, and then the static fields of registered classes; of()
 * hashes exactly that string. The order in which the world and the registry hand out their items
 * is therefore part of the hash.
 */
#include "app/scenario/state_hash.h"

#include <cmath>
#include <cstdio>

#include "platform/scene/registry.h"

namespace triform {

namespace {

std::string rounded(double v, double step) {
    const double r = std::round(v / step) * step;
    char buf[48];
    // Comparing with 0 also catches negative zero: -0.0004 with step 0.001 rounds to -0, which
    // would otherwise print as "-0.000" and differ from "0.000".
    std::snprintf(buf, sizeof buf, "%.3f", r == 0 ? 0.0 : r);
    return buf;
}

std::string vec(Vec3 v, double step) {
    return rounded(v.x, step) + "," + rounded(v.y, step) + "," + rounded(v.z, step);
}

// A field's state as text, or false for kinds the hash leaves out (references, bindings).
bool fieldText(const FieldOps& ops, void* address, std::string& out) {
    switch (ops.kind) {
        case FieldKind::Vec3:
            out = vec(*static_cast<const Vec3*>(address), 0.001);
            return true;
        case FieldKind::Array: {
            const std::size_t n = ops.size(address);
            out = "[" + std::to_string(n);
            for (std::size_t i = 0; i < n; ++i) {
                std::string e;
                // Elements of a kind that is left out add nothing, but the length still counts:
                // two references read "[2]".
                if (fieldText(*ops.element, ops.at(address, i), e)) out += " " + e;
            }
            out += "]";
            return true;
        }
        case FieldKind::Object:
        case FieldKind::Bool:
        case FieldKind::Int:
        case FieldKind::Float:
        case FieldKind::String:
        case FieldKind::Enum:
        case FieldKind::Asset: {
            Value v;
            if (!ops.get(address, v)) return false;
            if (const auto* d = std::get_if<double>(&v)) {
                out = rounded(*d, 0.0001);
                return true;
            }
            out = toString(v);
            return true;
        }
        case FieldKind::Component:
        case FieldKind::Binding:
            return false;
    }
    return false;
}

}  // namespace

std::string StateHash::describe(const World& world) {
    std::string s = "scene " + world.activeSceneName() + "\ntimescale " +
                    rounded(world.time().timeScale(), 0.0001) + "\n";
    world.forEachObject([&](SceneObject& o) {
        s += o.path() + (o.activeSelf() ? " on " : " off ") + vec(o.transform().position(), 0.001) +
             " " + vec(o.transform().eulerAngles(), 0.01) + "\n";
        for (const auto& c : o.components()) {
            const ClassInfo* cls = c->classInfo();
            // A component without class information is still listed, as "?" with its enabled state
            // but no fields.
            s += std::string("  ") + (cls ? cls->name() : std::string("?")) +
                 (c->enabled() ? " on" : " off");
            if (cls)
                for (const FieldInfo& f : cls->fields()) {
                    if (f.isStatic) continue;
                    std::string t;
                    if (fieldText(*f.ops, f.address(c.get()), t)) s += " " + f.name + "=" + t;
                }
            s += "\n";
        }
    });
    for (const auto& cls : Registry::global().classes())
        for (const FieldInfo& f : cls->fields()) {
            if (!f.isStatic) continue;
            std::string t;
            // Static fields belong to no object, hence the null address, and are written once per
            // class instead of with each component.
            if (fieldText(*f.ops, f.address(nullptr), t))
                s += cls->name() + "." + f.name + "=" + t + "\n";
        }
    return s;
}

std::uint64_t StateHash::of(const World& world) {
    std::uint64_t h = 1469598103934665603ull;
    // The unsigned type keeps bytes above 127 from being sign-extended into the upper bits. The
    // multiplication wraps modulo 2^64, which is well defined for unsigned types.
    for (unsigned char c : describe(world)) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

std::string StateHash::hex(std::uint64_t h) {
    char buf[24];
    // Zero padding gives each hash 16 digits: 255 prints as "00000000000000ff".
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
    return buf;
}

}  // namespace triform
