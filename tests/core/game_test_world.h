#pragma once
// A small world for the game's unit tests: a fresh World with its preference store in a
// temporary folder, the headless outside services (simulated ad network, file analytics, ...)
// driven by the frame, and scenes built in code. Shared values are reset when it is made, so
// every test starts as a fresh start of the application on a fresh installation.

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/prefs/preference_store.h"
#include "platform/runtime/services_system.h"
#include "platform/scene/registry.h"
#include "platform/scene/world.h"
#include "platform/services/services.h"

namespace triform::test {

/// Scenes made by functions: build(world) creates the scene's objects (they wake at the end).
class CodeScenes : public SceneSource {
public:
    using Builder = std::function<void(World&)>;

    void add(std::string name, Builder build) {
        scenes_.push_back({std::move(name), std::move(build)});
    }

    int sceneCount() const override { return static_cast<int>(scenes_.size()); }
    std::string nameAt(int index) const override {
        return index >= 0 && index < sceneCount() ? scenes_[static_cast<std::size_t>(index)].name
                                                  : "";
    }
    int indexOf(std::string_view name) const override {
        for (std::size_t i = 0; i < scenes_.size(); ++i)
            if (scenes_[i].name == name) return static_cast<int>(i);
        return -1;
    }
    bool build(World& world, int index, const std::function<void()>& unloadOld) override {
        if (index < 0 || index >= sceneCount()) return false;
        world.beginBuild();
        if (scenes_[static_cast<std::size_t>(index)].build)
            scenes_[static_cast<std::size_t>(index)].build(world);
        unloadOld();
        world.endBuild();
        return true;
    }

private:
    struct Entry {
        std::string name;
        Builder build;
    };
    std::vector<Entry> scenes_;
};

/// Calls a registered method by name, as a button binding or a scenario does; fails the test
/// when the class has no such method or the argument does not fit it.
inline void callMethod(Component& c, const std::string& method, const Value& arg = {}) {
    const ClassInfo* info = c.classInfo();
    ASSERT_NE(info, nullptr) << "the component's class is not registered";
    const MethodInfo* m = info->method(method);
    ASSERT_NE(m, nullptr) << info->name() << " has no method " << method;
    std::string error;
    ASSERT_TRUE(m->accepts(arg, error)) << method << ": " << error;
    m->invoke(c, arg);
}

class GameTestWorld {
public:
    static constexpr double kFrame = 1.0 / 60.0;

    GameTestWorld() : folder_(makeFolder()) {
        Registry::global().resetShared();
        world_ = std::make_unique<World>();
        world_->setPrefs(
            std::make_unique<PreferenceStore>(folder_ / "preferences.txt", world_->journal()));
        world_->addSystem(
            std::make_unique<ServicesSystem>(Services::headless(folder_, world_->journal())));
        auto scenes = std::make_unique<CodeScenes>();
        scenes_ = scenes.get();
        world_->setSceneSource(std::move(scenes));
    }
    ~GameTestWorld() {
        world_.reset();
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }
    GameTestWorld(const GameTestWorld&) = delete;
    GameTestWorld& operator=(const GameTestWorld&) = delete;

    World& world() { return *world_; }
    PreferenceStore& prefs() { return world_->prefs(); }
    Journal& journal() { return world_->journal(); }
    Services& services() { return *servicesOf(*world_); }
    SimulatedAdNetwork& adnet() { return *services().simulatedAdNetwork(); }
    CodeScenes& scenes() { return *scenes_; }
    const std::filesystem::path& folder() const { return folder_; }

    /// Loads a scene added to scenes() and runs the frame that completes the load.
    void loadScene(std::string_view name) {
        world_->loadScene(name);
        frames(1);
    }
    /// Runs n frames of 1/60 s.
    void frames(int n) {
        for (int i = 0; i < n; ++i) world_->runFrame(kFrame);
    }
    /// Runs frames until `seconds` of real time have passed.
    void runFor(double seconds) {
        const double end = world_->time().realtime() + seconds - 1e-9;
        while (world_->time().realtime() < end) world_->runFrame(kFrame);
    }

    /// Journal lines written since the last mark() (all lines before any mark).
    std::vector<std::string> lines() const {
        const auto& all = world_->journal().lines();
        return {all.begin() + static_cast<std::ptrdiff_t>(std::min(mark_, all.size())), all.end()};
    }
    void mark() { mark_ = world_->journal().size(); }
    /// Lines since the mark equal to `line`.
    int count(std::string_view line) const {
        int n = 0;
        for (const auto& l : lines()) n += l == line ? 1 : 0;
        return n;
    }
    /// Lines since the mark that start with `prefix`.
    int countPrefix(std::string_view prefix) const {
        int n = 0;
        for (const auto& l : lines()) n += l.starts_with(prefix) ? 1 : 0;
        return n;
    }
    bool has(std::string_view line) const { return count(line) > 0; }
    /// Index (since the mark) of the first line equal to `line`, or -1.
    int indexOf(std::string_view line) const {
        const auto ls = lines();
        for (std::size_t i = 0; i < ls.size(); ++i)
            if (ls[i] == line) return static_cast<int>(i);
        return -1;
    }

private:
    static std::filesystem::path makeFolder() {
        static std::atomic<int> counter{0};
        auto p = std::filesystem::temp_directory_path() /
                 ("triform-game-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(p);
        std::filesystem::create_directories(p);
        return p;
    }

    std::filesystem::path folder_;
    std::unique_ptr<World> world_;
    CodeScenes* scenes_ = nullptr;
    std::size_t mark_ = 0;
};

}  // namespace triform::test
