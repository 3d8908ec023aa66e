#pragma once
// A fresh world with a recorder log and short helpers to build objects, attach recorders and
// run frames. frame() appends "frame" to the log first, so expected lists show where each
// frame begins.

#include <string>
#include <utility>

#include "platform/scene/registry.h"
#include "platform/scene/world.h"
#include "tests/platform/scene/recorder.h"

namespace triform::test {

constexpr double kFrame60 = 1.0 / 60.0;

class Stage {
public:
    Stage() {
        // Registered, so that they can be copied and messages name their class.
        Registry::global().add<Rec>("Rec");
        Registry::global().add<FrameRec>("FrameRec");
    }

    Log log;  // declared before the world: the world's teardown callbacks still write here
    World world;

    /// An object (a root when `parent` is null); hidden first when `active` is false.
    SceneObject& obj(std::string name, SceneObject* parent = nullptr, bool active = true) {
        SceneObject& o = world.createObject(std::move(name), parent);
        if (!active) o.setActive(false);
        return o;
    }
    /// A recorder on `o`; added disabled when `enabled` is false.
    template <class R = Rec>
    R& rec(SceneObject& o, std::string label = {}, bool enabled = true) {
        R& r = o.addComponent<R>(log, std::move(label));
        if (!enabled) r.setEnabled(false);
        return r;
    }
    /// Runs `f` between beginBuild and endBuild, as the scene builder does.
    template <class F>
    void build(F&& f) {
        world.beginBuild();
        f();
        world.endBuild();
    }
    void frame(double seconds = kFrame60) {
        log.push_back("frame");
        world.runFrame(seconds);
    }
    void frames(int n, double seconds = kFrame60) {
        for (int i = 0; i < n; ++i) frame(seconds);
    }
    /// Journal lines that start with `prefix`, in order.
    std::vector<std::string> journalWith(const std::string& prefix) {
        std::vector<std::string> out;
        for (const auto& l : world.journal().lines())
            if (l.rfind(prefix, 0) == 0) out.push_back(l);
        return out;
    }
};

}  // namespace triform::test
