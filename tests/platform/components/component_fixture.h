#pragma once
// Shared pieces of the component tests: a fresh world with the engine classes registered, a
// component that records the calls bindings make, and a load context for parsers and fields.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/engine_classes.h"
#include "platform/scene/binding.h"
#include "platform/scene/registry.h"
#include "platform/scene/world.h"

namespace triform::testing {

/// The target of test bindings: every method appends what it got to `calls`.
class CallRecorder : public Component {
public:
    std::vector<std::string> calls;

    void ping() { calls.push_back("ping"); }
    void takeInt(int v) { calls.push_back("int " + std::to_string(v)); }
    void takeFloat(float v) { calls.push_back("float " + toString(Value(static_cast<double>(v)))); }
    void takeText(const std::string& v) { calls.push_back("text " + v); }
    void takeBool(bool v) { calls.push_back(v ? "bool true" : "bool false"); }

    static void reflect(ClassBuilder<CallRecorder>& c) {
        c.method("ping", &CallRecorder::ping)
            .method("takeInt", &CallRecorder::takeInt)
            .method("takeFloat", &CallRecorder::takeFloat)
            .method("takeText", &CallRecorder::takeText)
            .method("takeBool", &CallRecorder::takeBool);
    }
};

/// A binding to `method` of `target`, with a bound argument when `arg` holds one.
inline Binding bindTo(const Component& target, std::string method, Value arg = {}) {
    Binding b;
    b.target = AnyRef(&target);
    b.method = std::move(method);
    b.arg = std::move(arg);
    return b;
}

/// Resolves paths in a world and assets from a name table, as the scene loader would.
class FakeLoadContext : public LoadContext {
public:
    explicit FakeLoadContext(World* world = nullptr) : world_(world) {}
    std::map<std::string, std::shared_ptr<Asset>, std::less<>> assets;

    /// Declares an asset of kind A under `name` and returns it.
    template <class A>
    std::shared_ptr<A> declare(const std::string& name) {
        auto a = std::make_shared<A>();
        a->name = name;
        assets[name] = a;
        return a;
    }

    SceneObject* resolvePath(std::string_view path, std::string& error) override {
        SceneObject* o = world_ ? world_->findByPath(path) : nullptr;
        if (!o) error = "no object at " + std::string(path);
        return o;
    }
    std::shared_ptr<Asset> asset(std::string_view name, std::string& error) override {
        auto it = assets.find(name);
        if (it != assets.end()) return it->second;
        error = "no asset named \"" + std::string(name) + "\" is declared in this scene";
        return nullptr;
    }

private:
    World* world_;
};

/// A fresh world per test, the engine classes and CallRecorder registered.
class ComponentTest : public ::testing::Test {
protected:
    ComponentTest() {
        registerEngineClasses();
        Registry::global().add<CallRecorder>("CallRecorder");
    }

    static constexpr double kFrame = 1.0 / 60.0;

    /// Runs `n` frames of `dt` seconds of real time each.
    void frames(int n, double dt = kFrame) {
        for (int i = 0; i < n; ++i) world.runFrame(dt);
    }
    /// True when some journal line contains `text`.
    bool journalHas(std::string_view text) {
        for (const auto& l : world.journal().lines())
            if (l.find(text) != std::string::npos) return true;
        return false;
    }

    World world;
};

}  // namespace triform::testing
