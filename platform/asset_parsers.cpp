/*
 * Turns one JSON declaration of a texture, material, audio clip or animation clip into a shared
 * asset. Each parser chains small readers with ||, so the first failure ends the chain and its
 * message is the one kept. The name reader goes first because it also proves that the value is an
 * object, which the readers after it take for granted. An asset is filled as a local and handed
 * out after the last check, so a caller gets a complete one or null. The material parser alone
 * uses the load context, to find its texture.
 */
#include "platform/asset_parsers.h"

#include <cmath>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string_view>

#include "platform/base/inside_folder.h"

namespace triform {

using nlohmann::json;

namespace {

// Each reader returns false with `error` set; the messages name the key and what was found.
// The scene loader puts "asset NAME: " in front, so a message about the declaration itself
// starts with the key; one about a part of it starts with `where` ("track 0 key 2").

std::string lead(std::string_view where) {
    return where.empty() ? std::string() : std::string(where) + ": ";
}

// Stops at the first unknown key. A texture with "colour" gets: no key "colour" here (the keys are
// kind, name, file, color). The value must already be known to be an object, as items() on a list
// would give its indices as keys.
bool onlyKeys(const json& j, std::initializer_list<std::string_view> allowed, std::string_view what,
              std::string& error) {
    for (const auto& [key, value] : j.items()) {
        bool known = false;
        for (std::string_view a : allowed) known = known || key == a;
        if (known) continue;
        std::string list;
        for (std::string_view a : allowed) list += (list.empty() ? "" : ", ") + std::string(a);
        error = lead(what) + "no key \"" + key + "\" here (the keys are " + list + ")";
        return false;
    }
    return true;
}

bool readName(const json& j, std::string_view kind, std::string& out, std::string& error) {
    if (!j.is_object()) {
        error = "every " + std::string(kind) + " is declared as an object, found " +
                detail::describeJson(j);
        return false;
    }
    // The order matters: operator[] on a const object needs the key to exist, and get throws when
    // the value is not a text.
    if (!j.contains("name") || !j["name"].is_string() || j["name"].get<std::string>().empty()) {
        error = "every " + std::string(kind) + " needs a \"name\" text";
        return false;
    }
    out = j["name"].get<std::string>();
    return true;
}

// A missing key is a success that leaves `out` as it was, so the asset's default stands. A null is
// not a missing key and is refused.
bool readText(const json& j, const char* key, std::string& out, std::string_view what,
              std::string& error) {
    if (!j.contains(key)) return true;
    if (!j[key].is_string()) {
        error =
            lead(what) + "\"" + key + "\" must be a text, found " + detail::describeJson(j[key]);
        return false;
    }
    out = j[key].get<std::string>();
    return true;
}

// A texture's or a sound's "file": a text naming a file inside the scenes folder, as includes
// do, so that a scene cannot make the game read any other file.
bool readFile(const json& j, std::string& out, std::string& error) {
    if (!readText(j, "file", out, "", error)) return false;
    // An empty text counts as no file, the same as leaving the key out.
    if (out.empty() || staysInsideFolder(out)) return true;
    error =
        "\"file\" must name a file inside the scenes folder (no leading \"/\" and no "
        "\"..\"), found \"" +
        out + "\"";
    return false;
}

bool readVec3(const json& v, Vec3& out) {
    if (!v.is_array() || v.size() != 3) return false;
    for (const auto& e : v)
        if (!e.is_number() || !std::isfinite(e.get<double>())) return false;
    out = {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
    return true;
}

bool readColor(const json& j, Vec3& out, std::string_view what, std::string& error) {
    if (!j.contains("color")) return true;
    // Read into a local first, so a colour out of range does not overwrite the default in `out`.
    Vec3 c;
    if (!readVec3(j["color"], c) || c.x < 0 || c.x > 1 || c.y < 0 || c.y > 1 || c.z < 0 ||
        c.z > 1) {
        error = lead(what) + "\"color\" must be [r, g, b] with each from 0 to 1, found " +
                (j["color"].is_array() ? j["color"].dump() : detail::describeJson(j["color"]));
        return false;
    }
    out = c;
    return true;
}

// Unlike the optional keys, a missing length is an error. Audio clips pass false for
// `zeroAllowed`; animation clips pass true, so a clip with all its keys at 0 can have length 0.
bool readLength(const json& j, bool zeroAllowed, float& out, std::string_view what,
                std::string& error) {
    const char* need =
        zeroAllowed ? "a number of seconds, 0 or more" : "a number of seconds above 0";
    if (!j.contains("length")) {
        error = lead(what) + "\"length\" is missing: " + need;
        return false;
    }
    const json& v = j["length"];
    if (!v.is_number() || !std::isfinite(v.get<double>()) || v.get<double>() < 0 ||
        (!zeroAllowed && v.get<double>() == 0)) {
        error = lead(what) + "\"length\" must be " + need + ", found " + detail::describeJson(v);
        return false;
    }
    out = v.get<float>();
    return true;
}

// A stream prints 1.25 as 1.25, where std::to_string would print 1.250000.
std::string seconds(float s) {
    std::ostringstream os;
    os << s;
    return os.str();
}

// Reads one key that follows `previous`, which is null for the track's first. With a length of
// 1.25 and a previous key at 1, a "t" of 1.5 or 0.5 is refused, while another 1 is accepted.
bool readKey(const json& k, const AnimationClip::Key* previous, float length,
             AnimationClip::Key& out, const std::string& where, std::string& error) {
    if (!k.is_object()) {
        error = where + " must be an object, found " + detail::describeJson(k);
        return false;
    }
    if (!onlyKeys(k, {"t", "position", "euler"}, where, error)) return false;
    if (!k.contains("t") || !k["t"].is_number() || !std::isfinite(k["t"].get<double>())) {
        error = where + " needs \"t\": its time in seconds";
        return false;
    }
    // Compared as a float because `length` is one: 0.7 as a double is slightly above 0.7 as a
    // float, so a key at the clip's very end would be refused.
    out.time = k["t"].get<float>();
    if (out.time < 0 || out.time > length) {
        error = where + ": \"t\" " + k["t"].dump() + " is outside the clip (0 to " +
                seconds(length) + " s)";
        return false;
    }
    if (previous && out.time < previous->time) {
        error = where + ": \"t\" " + k["t"].dump() + " comes before the previous key's " +
                seconds(previous->time);
        return false;
    }
    // Reads one of the two vectors through a pointer to member. A left-out one is copied from the
    // previous key, so stored keys are complete and a value carries on over several keys: a
    // position given in key 0 alone reaches key 2 by way of key 1.
    auto part = [&](const char* key, Vec3 AnimationClip::Key::*member) {
        if (!k.contains(key)) {
            if (previous) {
                out.*member = previous->*member;
                return true;
            }
            error = where + " is the track's first key and needs \"" + key + "\"";
            return false;
        }
        if (readVec3(k[key], out.*member)) return true;
        error = where + ": \"" + key + "\" must be [x, y, z], found " +
                (k[key].is_array() ? k[key].dump() : detail::describeJson(k[key]));
        return false;
    };
    return part("position", &AnimationClip::Key::position) &&
           part("euler", &AnimationClip::Key::euler);
}

bool readTrack(const json& t, float length, AnimationClip::Track& out, const std::string& where,
               std::string& error) {
    if (!t.is_object()) {
        error = where + " must be an object, found " + detail::describeJson(t);
        return false;
    }
    if (!onlyKeys(t, {"path", "keys"}, where, error)) return false;
    if (t.contains("path") && !t["path"].is_string()) {
        error = where + ": \"path\" must be a text like \"Arm/Left\" (\"\" for the object itself)";
        return false;
    }
    out.path = t.contains("path") ? t["path"].get<std::string>() : std::string();
    // Once the path is known, messages carry it: track 0 ("Arm/Left") key 2.
    const std::string named = where + " (\"" + out.path + "\")";
    if (!t.contains("keys") || !t["keys"].is_array() || t["keys"].empty()) {
        error = named + " needs \"keys\": a list of at least one key";
        return false;
    }
    for (std::size_t i = 0; i < t["keys"].size(); ++i) {
        AnimationClip::Key key;
        // Taken afresh in each pass, because push_back below may move the keys and leave an older
        // pointer dangling.
        const AnimationClip::Key* previous = out.keys.empty() ? nullptr : &out.keys.back();
        if (!readKey(t["keys"][i], previous, length, key, named + " key " + std::to_string(i),
                     error))
            return false;
        out.keys.push_back(key);
    }
    return true;
}

}  // namespace

std::shared_ptr<Asset> parseTexture(const json& j, LoadContext&, std::string& error) {
    auto t = std::make_shared<Texture>();
    if (!readName(j, "texture", t->name, error) ||
        !onlyKeys(j, {"kind", "name", "file", "color"}, "", error) ||
        !readFile(j, t->file, error) || !readColor(j, t->color, "", error))
        return nullptr;
    return t;
}

std::shared_ptr<Asset> parseMaterial(const json& j, LoadContext& ctx, std::string& error) {
    auto m = std::make_shared<Material>();
    if (!readName(j, "material", m->name, error) ||
        !onlyKeys(j, {"kind", "name", "mainTexture", "color"}, "", error) ||
        !readColor(j, m->color, "", error))
        return nullptr;
    // A material without a texture is valid and keeps its colour alone.
    if (!j.contains("mainTexture") || j["mainTexture"].is_null()) return m;
    if (!j["mainTexture"].is_string()) {
        error = "\"mainTexture\" must be the name of a texture, found " +
                detail::describeJson(j["mainTexture"]);
        return nullptr;
    }
    const auto name = j["mainTexture"].get<std::string>();
    std::string why;
    const std::shared_ptr<Asset> a = ctx.asset(name, why);
    if (!a) {
        error =
            "\"mainTexture\": " + why + " (a texture is declared before the materials using it)";
        return nullptr;
    }
    // The lookup goes by name and can return another kind of asset, for which the cast gives null.
    // On success the material shares ownership, so the texture lives at least as long as it does.
    m->mainTexture = std::dynamic_pointer_cast<const Texture>(a);
    if (!m->mainTexture) {
        error = "\"mainTexture\" names \"" + name + "\", which is not a texture";
        return nullptr;
    }
    return m;
}

std::shared_ptr<Asset> parseAudioClip(const json& j, LoadContext&, std::string& error) {
    auto c = std::make_shared<AudioClip>();
    if (!readName(j, "audio clip", c->name, error) ||
        !onlyKeys(j, {"kind", "name", "file", "length"}, "", error) ||
        !readFile(j, c->file, error) || !readLength(j, false, c->length, "", error))
        return nullptr;
    return c;
}

std::shared_ptr<Asset> parseAnimationClip(const json& j, LoadContext&, std::string& error) {
    auto c = std::make_shared<AnimationClip>();
    // The length is read before the tracks, as each key's "t" is checked against it.
    if (!readName(j, "animation clip", c->name, error) ||
        !onlyKeys(j, {"kind", "name", "length", "tracks"}, "", error) ||
        !readLength(j, true, c->length, "", error))
        return nullptr;
    if (!j.contains("tracks")) return c;
    const json& tracks = j["tracks"];
    if (!tracks.is_array()) {
        error = "\"tracks\" must be a list, found " + detail::describeJson(tracks);
        return nullptr;
    }
    for (std::size_t i = 0; i < tracks.size(); ++i) {
        AnimationClip::Track track;
        if (!readTrack(tracks[i], c->length, track, "track " + std::to_string(i), error))
            return nullptr;
        c->tracks.push_back(std::move(track));
    }
    return c;
}

}  // namespace triform
