#pragma once
// The world: every scene object, the frame, time, input, the journal, the preference store,
// the loaded scenes and the systems (physics, navigation, outside services). A test makes a
// fresh World; handles resolve against the world active on this thread (the newest live one).
//
// Each frame (runFrame), in this order:
//   1. A scene load requested earlier completes: the old scene's non-persistent objects are all
//      disabled, then all destroyed; the new scene is built, woken and enabled.
//   2. Pending starts.
//   3. Physics: as many fixed steps as the scaled time owes (none at time scale 0), at most
//      kMaxPhysicsStepsPerFrame; time owed beyond that is let go, so one huge frame cannot
//      keep the world stepping for ever. Each step runs the physics-step callbacks, then every
//      system's physicsStep (bodies, wheels, vehicles, agents), then every system's
//      afterPhysicsStep (trigger enter / stay / leave).
//   4. Pending starts (components enabled during physics), then frame updates. Then every
//      system's frameUpdate (outside services deliver their callbacks here).
//   5. Timed routines whose wait is over, in the order they began waiting.
//   6. Late updates (cameras that follow).
//   7. Due destroys. The preference store writes itself out if anything changed.
//   8. The host renders and mixes audio (headless: nothing); see setRenderHook.
// A frame time that is negative or not finite counts as 0. Exceptions thrown by components,
// systems, the scene source or the render hook are logged and the frame goes on.

#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/base/journal.h"
#include "platform/base/math.h"
#include "platform/scene/component.h"
#include "platform/scene/input.h"
#include "platform/scene/routine_scheduler.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/time.h"

namespace triform {

class PreferenceStore;
class World;

/// A part of the engine that the frame drives: physics, navigation, outside services.
class WorldSystem {
public:
    virtual ~WorldSystem() = default;
    /// Advances the simulation by `dt` seconds of game time (one fixed step).
    virtual void physicsStep(double /*dt*/) {}
    /// After all systems stepped: deliver trigger notices.
    virtual void afterPhysicsStep() {}
    /// Once per frame after the frame updates, with the real time in seconds.
    virtual void frameUpdate(double /*realTime*/) {}
};

/// Where scenes come from: the build order and the scene files.
class SceneSource {
public:
    virtual ~SceneSource() = default;
    /// Number of scenes in the build order.
    virtual int sceneCount() const = 0;
    /// Name of the scene at a build index ("" when out of range).
    virtual std::string nameAt(int index) const = 0;
    /// Build index of a scene name, or -1.
    virtual int indexOf(std::string_view name) const = 0;
    /// Reads and checks the scene; when it is good calls `unloadOld`, then builds it into the
    /// world. When it is bad, logs why (file, line, object, field) and returns false without
    /// calling `unloadOld`.
    virtual bool build(World& world, int index, const std::function<void()>& unloadOld) = 0;
};

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    /// The world handles resolve against (the newest live one on this thread), or nullptr.
    static World* active();

    // --- Objects -------------------------------------------------------------------------
    /// Creates an active object as the last child of `parent` (or the last root). It wakes at
    /// once when active in the hierarchy (unless a scene is being built).
    SceneObject& createObject(std::string name, SceneObject* parent = nullptr);
    /// Destroys the object and its children at the end of this frame, or after `delay`
    /// seconds of game time.
    void destroy(SceneObject& object, double delaySeconds = 0);
    /// Hides the object (its own active flag off) after `delay` seconds of game time, at the point
    /// of the frame where due destroys run: as destroy() would remove it, but kept for reuse.
    void hideLater(SceneObject& object, double delaySeconds);
    /// Room for `count` more destroys or hides with a delay of `delaySeconds` waiting at once,
    /// made now: for a shooter that knows its rate at the start, so its shots' hides never
    /// need more room during play.
    void reserveDelayed(double delaySeconds, std::size_t count);
    /// A copy of `original` with its children and components, placed at the given world pose
    /// under `parent` (or as a root). References inside the copy that pointed into the original
    /// point into the copy. The copy starts with the original's own active flag.
    SceneObject& instantiate(const SceneObject& original, Vec3 position, Quat rotation,
                             SceneObject* parent = nullptr);
    SceneObject& instantiate(const SceneObject& original);

    /// Root objects in scene order. Pointers valid until the end of the frame.
    const std::vector<SceneObject*>& roots() const { return roots_.items(); }
    /// Calls f(SceneObject&) for every object in scene order (depth first).
    template <class F>
    void forEachObject(F&& f) const {
        for (std::size_t i = 0; i < roots().size(); ++i) visit(*roots()[i], f);
    }
    /// The first object active in the hierarchy with this tag, in scene order, or nullptr. The
    /// answer is kept per tag until a tag, an active flag or the order of objects changes, so
    /// asking every step costs a short search of the tags asked for.
    SceneObject* findWithTag(std::string_view tag) const;
    /// Every object active in the hierarchy with this tag, in scene order.
    std::vector<SceneObject*> findAllWithTag(std::string_view tag) const;
    /// Moves whenever what a walk of the active objects meets may have changed: an object
    /// shown, hidden, made, destroyed, re-parented or re-tagged, or a component added, enabled
    /// or disabled. Transforms and field values are not counted. Equal readings mean the same
    /// objects and components, still alive, in the same order.
    std::uint64_t hierarchyEpoch() const { return hierarchyEpoch_; }
    /// Components of `cls` (that exact class) are followed by watchedEpoch() from now on, for
    /// the world's life. A system that walks the hierarchy for a few classes watches them.
    void watchClass(const ClassInfo& cls);
    /// Like hierarchyEpoch(), for the watched classes only: moves whenever a walk of the active
    /// objects may meet other watched components than before. That is a watched component
    /// added, enabled, disabled or destroyed; an object holding one (enabled or not) shown or
    /// hidden, itself or through an ancestor; objects re-parented; a class watched anew. Equal
    /// readings mean the same watched components on active objects, alive, with the same
    /// enabled flags, in the same order. Showing and hiding objects that hold none (a shot's
    /// beam) leaves it alone.
    std::uint64_t watchedEpoch() const { return watchedEpoch_; }
    /// An object by its path of names from a root: "/A/B/C". nullptr when none.
    SceneObject* findByPath(std::string_view path) const;
    /// Components of class T (or a subclass) in scene order; `activeOnly` keeps those whose
    /// object is active in the hierarchy.
    template <class T>
    std::vector<T*> componentsOf(bool activeOnly) const {
        std::vector<T*> out;
        forEachObject([&](SceneObject& o) {
            if (activeOnly && !o.activeInHierarchy()) return;
            for (const auto& c : o.components())
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        });
        return out;
    }
    /// Number of live objects (destroy requests not yet carried out included).
    std::size_t objectCount() const { return liveObjects_; }

    // --- The frame -----------------------------------------------------------------------
    /// Runs one frame of `seconds` real time (see the order at the top of this file).
    void runFrame(double seconds);
    /// Physics steps one frame runs at most: five seconds of game time at the default step,
    /// far more than a frame at the slowest frame rate a host or scenario uses (1 a second).
    static constexpr int kMaxPhysicsStepsPerFrame = 250;
    /// Called at step 8 of every frame (a rendering host draws here).
    void setRenderHook(std::function<void(World&)> hook) { renderHook_ = std::move(hook); }

    Time& time() { return time_; }
    const Time& time() const { return time_; }
    Input& input() { return input_; }
    Journal& journal() { return journal_; }
    RoutineScheduler& routines() { return routines_; }

    // --- Preferences ---------------------------------------------------------------------
    /// The preference store; the world owns it.
    PreferenceStore& prefs();
    void setPrefs(std::unique_ptr<PreferenceStore> store);
    bool hasPrefs() const { return prefs_ != nullptr; }

    // --- Scenes --------------------------------------------------------------------------
    void setSceneSource(std::unique_ptr<SceneSource> source);
    SceneSource* sceneSource() const { return sceneSource_.get(); }
    /// Requests a scene by name; it completes at the start of the next frame.
    void loadScene(std::string_view name);
    /// The same, asynchronously (it also completes at the start of a following frame).
    void loadSceneAsync(std::string_view name);
    /// Requests a scene by build index.
    void loadSceneIndex(int index);
    /// Name and build index of the active scene ("" and -1 before the first load).
    const std::string& activeSceneName() const { return activeSceneName_; }
    int activeSceneIndex() const { return activeSceneIndex_; }
    /// True while a requested load has not completed.
    bool sceneLoadPending() const { return pendingScene_ >= 0; }

    /// The scene builder brackets its work with these: objects created in between wake and
    /// enable only at endBuild, in scene order.
    void beginBuild();
    void endBuild();
    /// Throws away everything created since beginBuild (nothing of it has woken) and ends it.
    void discardBuild();

    // --- Systems -------------------------------------------------------------------------
    /// Adds a system; the world owns it. Systems are driven in the order added.
    template <class T>
    T& addSystem(std::unique_ptr<T> system) {
        T& ref = *system;
        systems_.push_back({std::type_index(typeid(T)), std::move(system)});
        return ref;
    }
    /// The system of class T, or nullptr.
    template <class T>
    T* system() const {
        for (const auto& s : systems_)
            if (s.type == std::type_index(typeid(T))) return static_cast<T*>(s.ptr.get());
        return nullptr;
    }

    // --- Application services ------------------------------------------------------------
    /// Diagnostic log line ("log TEXT" in the journal).
    void log(std::string_view text) { journal_.log(text); }
    /// Error log line ("log-error TEXT").
    void logError(std::string_view text) { journal_.logError(text); }
    /// Asks the application to quit ("quit" in the journal).
    void quit();
    bool quitRequested() const { return quitRequested_; }
    /// A random integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
    int randomRange(int minInclusive, int maxExclusive);
    /// A random float in [min, max].
    float randomRange(float min, float max);
    void seedRandom(std::uint32_t seed) { random_.seed(seed); }
    /// Opens an address through the installed opener ("url ADDRESS" in the journal).
    void openUrl(std::string_view address);
    void setUrlOpener(std::function<void(std::string_view)> opener) {
        urlOpener_ = std::move(opener);
    }
    /// Global listener volume, 0 to 1.
    float listenerVolume() const { return listenerVolume_; }
    void setListenerVolume(float v) { listenerVolume_ = v < 0 ? 0 : (v > 1 ? 1 : v); }

    // --- Engine internals (used by SceneObject, Component and the loader) ----------------
    SceneObject* objectAt(std::uint32_t slot, std::uint32_t generation) const;
    Component* componentAt(std::uint32_t slot, std::uint32_t generation) const;
    std::uint32_t serial() const { return serial_; }
    /// The stamps of this world's transforms (and the watcher's list, see transform.h).
    TransformClock& transformClock() { return transformClock_; }
    /// Delivers a trigger notice to the live components of `trigger`'s object.
    enum class TriggerPhase { Enter, Stay, Leave };
    void deliverTrigger(SceneObject& trigger, SceneObject& other, TriggerPhase phase);

private:
    friend class SceneObject;
    friend class Component;

    struct ObjectSlot {
        std::unique_ptr<SceneObject> object;
        std::uint32_t generation = 1;
    };
    struct ComponentSlot {
        Component* component = nullptr;  // owned by its object
        std::uint32_t generation = 1;
    };
    struct PendingDestroy {
        ObjectRef object;
        double due;             // game time, never NaN
        std::uint64_t order;    // of the asking: due ones are carried out in this order
        bool hideOnly = false;  // hideLater
    };
    /// Pending destroys asked for with one delay, so in order of due time and of asking alike,
    /// from `head` on (see queueDestroy).
    struct DueRun {
        std::vector<PendingDestroy> items;
        std::size_t head = 0;
        double delay = 0;
        std::size_t reserved = 0;  // room asked for ahead (reserveDelayed)
        bool empty() const { return head == items.size(); }
    };
    /// A kept answer of findWithTag (see noteTagsChanged).
    struct TagAnswer {
        std::string tag;
        std::uint64_t epoch = 0;                 // of the epoch it was found in
        std::uint32_t slot = 0, generation = 0;  // generation 0: none found
    };
    struct SystemEntry {
        std::type_index type;
        std::unique_ptr<WorldSystem> ptr;
    };
    /// A list of components walked each frame; removal during a walk leaves a hole that is
    /// closed when the walk ends.
    struct WalkList {
        std::vector<Component*> items;
        bool walking = false;
        bool holes = false;
    };

    template <class F>
    static void visit(SceneObject& o, F& f) {
        f(o);
        for (std::size_t i = 0; i < o.children().size(); ++i) visit(*o.children()[i], f);
    }

    // Object lifecycle.
    void attach(SceneObject& object, SceneObject* parent);
    void registerComponent(Component& c);
    void onBecameActive(SceneObject& object);
    void onBecameInactive(SceneObject& object);
    void wakeAndEnable(Component& c);
    void enableComponent(Component& c);
    void disableComponent(Component& c);
    void queueStart(Component& c);
    void runPendingStarts();
    DueRun* runFor(double delay);
    void join(Component& c);
    void leave(Component& c);
    static void closeHoles(WalkList& list, int which);
    void destroyNow(SceneObject& object);
    /// Disables every tree, then destroys every tree (scene unload, world teardown).
    void destroyTogether(const std::vector<ObjectRef>& roots);
    void releaseTree(SceneObject& object);
    void queueDestroy(SceneObject& object, double delay, bool hideOnly);
    void runDueDestroys();
    void completeSceneLoad();
    /// Something that can change a tag look-up happened to `object`: its tag, its activity in
    /// the hierarchy or its place in the scene order changed, or it is going away.
    void noteTagsChanged(const SceneObject& object);
    /// Objects changed places in the scene order (a re-parent).
    void noteOrderChanged() {
        ++anyEpoch_;
        ++taggedEpoch_;
        ++hierarchyEpoch_;
        ++watchedEpoch_;
    }
    /// `c` was added, enabled or disabled.
    void noteComponentsChanged(const Component& c) {
        ++hierarchyEpoch_;
        if (isWatched(c)) ++watchedEpoch_;
    }
    /// `object` was shown, hidden or released: the watched epoch moves if it holds a watched
    /// component.
    void noteWatchedOn(const SceneObject& object);
    bool isWatched(const Component& c) const {
        for (const ClassInfo* w : watchedClasses_)
            if (c.classInfo() == w) return true;
        return false;
    }
    SceneObject* searchTag(std::string_view tag) const;
    void unloadScene();
    SceneObject& copyTree(const SceneObject& original, SceneObject* parent,
                          std::vector<std::pair<const SceneObject*, SceneObject*>>& objects,
                          std::vector<std::pair<const Component*, Component*>>& components);

    std::uint32_t serial_;
    std::vector<ObjectSlot> objectSlots_;
    std::vector<std::uint32_t> freeObjectSlots_;
    std::vector<ComponentSlot> componentSlots_;
    std::vector<std::uint32_t> freeComponentSlots_;
    SiblingList roots_;
    std::size_t liveObjects_ = 0;
    TransformClock transformClock_;
    // Epochs of the tag look-ups: tagged_ moves when anything happens to an object that has a
    // tag of its own, any_ when anything happens to any object ("Untagged" look-ups use it).
    std::uint64_t taggedEpoch_ = 1, anyEpoch_ = 1;
    std::uint64_t hierarchyEpoch_ = 1;  // see hierarchyEpoch()
    std::uint64_t watchedEpoch_ = 1;    // see watchedEpoch()
    std::vector<const ClassInfo*> watchedClasses_;
    mutable std::vector<TagAnswer> tagAnswers_;

    WalkList lists_[3];  // physics, update, late
    std::vector<AnyRef> pendingStarts_;
    std::vector<AnyRef> startBatch_;
    std::vector<DueRun> dueRuns_;
    std::vector<PendingDestroy> unsortedDestroys_;  // asked for when no run would take them
    std::vector<PendingDestroy> dueBatch_;
    std::size_t reservedDelayed_ = 0;  // all room asked for ahead, in every run
    std::uint64_t destroyOrder_ = 0;

    int building_ = 0;
    std::vector<ObjectRef> builtRoots_;

    Time time_;
    Input input_;
    Journal journal_;
    RoutineScheduler routines_;
    std::unique_ptr<PreferenceStore> prefs_;
    std::unique_ptr<SceneSource> sceneSource_;
    std::vector<SystemEntry> systems_;
    std::function<void(World&)> renderHook_;
    std::function<void(std::string_view)> urlOpener_;

    int pendingScene_ = -1;
    std::string activeSceneName_;
    int activeSceneIndex_ = -1;

    std::mt19937 random_{20261223u};
    float listenerVolume_ = 1.0f;
    bool quitRequested_ = false;
    bool tearingDown_ = false;
};

}  // namespace triform
