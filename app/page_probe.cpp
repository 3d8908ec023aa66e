/*
 * Answers the page's queries about the running game with one JSON string. JavaScript calls
 * triform_probe, which hands the names to probe; that resolves each one, maps its rectangle to
 * window pixels and adds the player, an open ad's close button, the time scale and the XP
 * preference. The world and window come from two pointers that attachPageProbe sets, so until it
 * has run the answer is an empty object.
 */
#include "app/page_probe.h"

#include <emscripten/emscripten.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "platform/prefs/preference_store.h"
#include "platform/runtime/services_system.h"
#include "platform/scene/world.h"
#include "platform/services/ad_screen_layout.h"
#include "platform/services/simulated_ad_network.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"
#include "platform/window/key_controls.h"
#include "platform/window/window_host.h"

namespace triform {

namespace {

// Borrowed, not owned: nothing here deletes them or clears them when the game ends.
World* probedWorld = nullptr;
WindowHost* probedHost = nullptr;

// "/Canvas/Pause" by its path; "Class.method" or "Class.method#N" as the first (N-th) button
// taking input that calls the method, as a scenario's tap finds it.
const SceneObject* find(World& world, const std::string& name) {
    if (name.empty() || name[0] == '/') return world.findByPath(name);
    const std::size_t dot = name.find('.'), hash = name.find('#');
    if (dot == std::string::npos) return nullptr;
    const std::string className = name.substr(0, dot);
    // For "Menu.open#2" the dot is at 4 and the hash at 9, so 9 - 4 - 1 = 4 characters give
    // "open". Without a hash the npos length takes the rest of the name.
    const std::string method =
        name.substr(dot + 1, hash == std::string::npos ? hash : hash - dot - 1);
    // A suffix that is not a number makes stoul throw, which triform_probe turns into an error
    // answer.
    std::size_t skip = hash == std::string::npos ? 0 : std::stoul(name.substr(hash + 1));
    for (Button* b : controlsCalling(world, {className, method})) {
        if (!b->takesInput()) continue;
        // Counts down over the buttons that take input: with #1 the first one lowers skip to 0 and
        // the second is returned.
        if (skip-- == 0) return &b->object();
    }
    return nullptr;
}

nlohmann::json objectState(World& world, const CanvasMapping& mapping, const std::string& name) {
    const SceneObject* o = find(world, name);
    if (!o) return {{"active", false}};
    nlohmann::json state = {{"active", o->activeInHierarchy()}};
    // An object without a RectTransform reports only its active flag. One that has it gets its
    // rectangle even while inactive.
    if (const auto* rt = o->getComponent<RectTransform>()) {
        const RectTransform::Rect r = mapping.toWindow(rt->rect(mapping.canvas()));
        state["x"] = r.x;
        state["y"] = r.y;
        state["w"] = r.width;
        state["h"] = r.height;
    }
    return state;
}

std::string probe(const char* paths) {
    if (!probedWorld || !probedHost) return "{}";
    World& world = *probedWorld;
    nlohmann::json out;
    out["objects"] = nlohmann::json::object();
    // A null argument reads as no names, and blank lines are skipped, so a trailing newline does
    // no harm.
    std::istringstream lines(paths ? paths : "");
    for (std::string path; std::getline(lines, path);)
        if (!path.empty()) out["objects"][path] = objectState(world, probedHost->mapping(), path);
    if (const SceneObject* player = world.findWithTag("Player")) {
        const Vec3 p = player->transform().position();
        out["player"] = {{"x", p.x}, {"z", p.z}, {"forwardX", player->transform().forward().x}};
    }
    // A full-screen ad's close button, where one is up (the ad overlay takes every press then).
    Services* services = servicesOf(world);
    if (SimulatedAdNetwork* net = services ? services->simulatedAdNetwork() : nullptr) {
        const CanvasMapping& mapping = probedHost->mapping();
        const RectTransform::Rect canvas = mapping.canvas();
        for (const AdScreenPart& part :
             AdScreenLayout::layout(net->onScreen(), canvas.width, canvas.height)) {
            // A part without a close button has no width. Should several parts have one, the last
            // overwrites the others.
            if (part.closeButton.width <= 0) continue;
            const AdScreenBox& c = part.closeButton;
            const RectTransform::Rect r =
                mapping.toWindow(RectTransform::Rect{c.x, c.y, c.width, c.height});
            out["adClose"] = {{"x", r.x}, {"y", r.y}, {"w", r.width}, {"h", r.height}};
        }
    }
    out["timeScale"] = world.time().timeScale();
    out["xp"] = world.prefs().getInt("XP", 0);
    return out.dump();
}

}  // namespace

void attachPageProbe(World& world, WindowHost& host) {
    probedWorld = &world;
    probedHost = &host;
}

}  // namespace triform

extern "C" EMSCRIPTEN_KEEPALIVE const char* triform_probe(const char* paths) {
    // Static so that the returned pointer outlives the call; the next call overwrites the text.
    static std::string answer;
    try {
        answer = triform::probe(paths);
    } catch (const std::exception& e) {
        answer = nlohmann::json{{"error", e.what()}}.dump();
    }
    return answer.c_str();
}
