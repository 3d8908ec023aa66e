// The engine core against the plain C++ it stands for. Each benchmark times the engine and the
// raw loop in the same iterations (alternating which goes first) and reports:
//   engine_us, raw_us   microseconds per frame (or per raise)
//   ratio               engine / raw (the goal: at most 1.5)
//   allocs_per_frame    heap allocations per engine frame in steady state (the goal: 0),
//                       counted by the replaced global operator new (alloc_counter.h)
// The mixed frame has no raw side: it reports the engine's time, allocations and ns_per_object
// at 1k, 10k and 100k objects; vs_1k is ns_per_object against the 1k run of the same process
// (the goal: at most 1.2, a frame whose cost grows linearly with the scene).
// Destroys: a world of N objects torn down, N roots destroyed in one frame, N children of one
// parent destroyed in one frame; each reports ns_per_object, which stays flat as N grows when the
// cost is linear (the goal).
// Sections: frame updates; routines; events; a mixed frame; destroys.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

#include "bench/alloc_counter.h"
#include "platform/base/coroutine.h"
#include "platform/scene/event.h"
#include "platform/scene/world.h"

namespace triform {
namespace {

constexpr int kCount = 10000;
constexpr double kFrame = 1.0 / 60.0;
constexpr int kWarmUpFrames = 120;  // two seconds: every timed wait has come round once

using Clock = std::chrono::steady_clock;

template <class F>
double microseconds(F&& f) {
    const auto t0 = Clock::now();
    f();
    return std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
}

/// Times `engine` and `raw` in every iteration and sets the counters described at the top.
template <class Engine, class Raw>
void compare(benchmark::State& state, Engine&& engine, Raw&& raw) {
    for (int i = 0; i < kWarmUpFrames; ++i) {
        engine();
        raw();
    }
    double engineUs = 0, rawUs = 0;
    std::uint64_t allocations = 0;
    std::int64_t n = 0;
    for (auto _ : state) {
        const bool engineFirst = (n & 1) == 0;
        if (!engineFirst) rawUs += microseconds(raw);
        const std::uint64_t before = allocationCount();
        const double e = microseconds(engine);
        allocations += allocationCount() - before;
        engineUs += e;
        if (engineFirst) rawUs += microseconds(raw);
        state.SetIterationTime(e * 1e-6);
        ++n;
    }
    const auto frames = static_cast<double>(n);
    state.counters["engine_us"] = engineUs / frames;
    state.counters["raw_us"] = rawUs / frames;
    state.counters["ratio"] = engineUs / rawUs;
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / frames;
}

/// Times `engine` alone; sets engine_us and allocs_per_frame.
template <class Engine>
void measure(benchmark::State& state, Engine&& engine) {
    for (int i = 0; i < kWarmUpFrames; ++i) engine();
    double engineUs = 0;
    std::uint64_t allocations = 0;
    std::int64_t n = 0;
    for (auto _ : state) {
        const std::uint64_t before = allocationCount();
        const double e = microseconds(engine);
        allocations += allocationCount() - before;
        engineUs += e;
        state.SetIterationTime(e * 1e-6);
        ++n;
    }
    state.counters["engine_us"] = engineUs / static_cast<double>(n);
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(n);
}

// --- Frame updates ----------------------------------------------------------------------------

class Ticker : public Component {
public:
    std::uint64_t ticks = 0;
    void onUpdate() override { ticks += 1; }
};

void BM_FrameUpdates(benchmark::State& state) {
    World world;
    for (int i = 0; i < kCount; ++i) world.createObject("T").addComponent<Ticker>();
    world.runFrame(kFrame);  // starts
    // The raw loop makes the same virtual calls on the same components.
    std::vector<Component*> plain;
    for (Ticker* t : world.componentsOf<Ticker>(true)) plain.push_back(t);
    compare(
        state, [&] { world.runFrame(kFrame); },
        [&] {
            for (Component* c : plain) c->onUpdate();
            benchmark::ClobberMemory();
        });
}
BENCHMARK(BM_FrameUpdates)->UseManualTime()->Unit(benchmark::kMicrosecond);

// --- Routines ---------------------------------------------------------------------------------

class Looper : public Component {
public:
    static Routine loop() {
        for (;;) co_await nextFrame();
    }
    void begin() { startRoutine(loop()); }
};

struct RawTask {
    struct promise_type {
        RawTask get_return_object() {
            return {coro::coroutine_handle<promise_type>::from_promise(*this)};
        }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { std::terminate(); }
    };
    coro::coroutine_handle<promise_type> handle;
};

RawTask rawLoop() {
    for (;;) co_await coro::suspend_always{};
}

void BM_Routines(benchmark::State& state) {
    World world;
    for (int i = 0; i < kCount; ++i) world.createObject("R").addComponent<Looper>().begin();
    std::vector<coro::coroutine_handle<RawTask::promise_type>> raw;
    for (int i = 0; i < kCount; ++i) raw.push_back(rawLoop().handle);
    for (auto h : raw) h.resume();  // up to the first suspension, as startRoutine does
    compare(
        state, [&] { world.runFrame(kFrame); },
        [&] {
            for (auto h : raw) h.resume();
        });
    state.counters["routines"] = static_cast<double>(world.routines().count());
    for (auto h : raw) h.destroy();
}
BENCHMARK(BM_Routines)->UseManualTime()->Unit(benchmark::kMicrosecond);

// --- Events -----------------------------------------------------------------------------------

struct Listener {
    std::uint64_t hits = 0;
    void hit() { hits += 1; }
};

void BM_Event(benchmark::State& state) {
    std::vector<std::unique_ptr<Listener>> listeners;
    for (int i = 0; i < kCount; ++i) listeners.push_back(std::make_unique<Listener>());
    Event<void()> event;
    std::vector<std::function<void()>> plain;
    for (const auto& l : listeners) {
        event.add(l.get(), &Listener::hit);
        Listener* p = l.get();
        plain.emplace_back([p] { p->hit(); });
    }
    compare(
        state, [&] { event.raise(); },
        [&] {
            for (const auto& f : plain) f();
            benchmark::ClobberMemory();
        });
}
BENCHMARK(BM_Event)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The same with handlers added as add<&Listener::hit>(owner): the method is known at compile
// time, as it is in the raw side's lambdas.
void BM_EventFixedMethod(benchmark::State& state) {
    std::vector<std::unique_ptr<Listener>> listeners;
    for (int i = 0; i < kCount; ++i) listeners.push_back(std::make_unique<Listener>());
    Event<void()> event;
    std::vector<std::function<void()>> plain;
    for (const auto& l : listeners) {
        event.add<&Listener::hit>(l.get());
        Listener* p = l.get();
        plain.emplace_back([p] { p->hit(); });
    }
    compare(
        state, [&] { event.raise(); },
        [&] {
            for (const auto& f : plain) f();
            benchmark::ClobberMemory();
        });
}
BENCHMARK(BM_EventFixedMethod)->UseManualTime()->Unit(benchmark::kMicrosecond);

// --- A mixed frame ----------------------------------------------------------------------------

// Everything a frame walks besides updates: physics steps and late updates, a routine on a game
// time wait, delayed destroys not yet due, handles resolved each frame, routines started and
// ended every frame. There is no raw side: what counts is that the cost per object stays flat
// as the scene grows past the caches (components, objects and routine frames each in memory in
// the order they were made), and that nothing is allocated.
class Busy : public Component {
public:
    ObjectRef other;
    std::uint64_t work = 0;
    void onPhysicsStep() override { work += 1; }
    void onUpdate() override {
        if (other) work += 1;
    }
    void onLateUpdate() override {
        work += 2;
        startRoutine(blink(this));  // one routine started and one ended per frame and object
    }
    static Routine blink(Busy* self) {
        co_await nextFrame();
        self->work += 1;
    }
    static Routine wait(Busy* self) {
        for (;;) {
            co_await waitSeconds(0.5);
            self->work += 3;
        }
    }
    void begin() { startRoutine(wait(this)); }
};

void BM_MixedFrame(benchmark::State& state) {
    World world;
    SceneObject* previous = nullptr;
    const auto n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) {
        SceneObject& o = world.createObject("B");
        Busy& b = o.addComponent<Busy>();
        b.other = previous;
        b.begin();
        if (i % 10 == 0) world.destroy(o, 1e9);
        previous = &o;
    }
    measure(state, [&] { world.runFrame(kFrame); });
    const double perObject = state.counters["engine_us"] * 1000.0 / n;
    state.counters["ns_per_object"] = perObject;
    static double smallest = 0;  // ns_per_object of the 1k run, when it ran first
    if (n == 1000) smallest = perObject;
    if (n > 1000 && smallest > 0) state.counters["vs_1k"] = perObject / smallest;
}
BENCHMARK(BM_MixedFrame)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000);

// --- Destroys ---------------------------------------------------------------------------------

class Mortal : public Component {
public:
    std::uint64_t* destroyed = nullptr;
    void onDestroy() override { *destroyed += 1; }
};

enum class DestroyCase { Teardown, Roots, Children };

/// Times the destroy of `state.range(0)` objects, each with a component, made afresh for every
/// iteration (the making is not timed).
template <DestroyCase kCase>
void destroyObjects(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    std::uint64_t destroyed = 0;
    for (auto _ : state) {
        auto world = std::make_unique<World>();
        SceneObject* parent = kCase == DestroyCase::Children ? &world->createObject("P") : nullptr;
        std::vector<SceneObject*> made;
        made.reserve(n);
        for (std::size_t i = 0; i < n; ++i) {
            SceneObject& o = world->createObject("O", parent);
            o.addComponent<Mortal>().destroyed = &destroyed;
            made.push_back(&o);
        }
        world->runFrame(kFrame);
        const double us = microseconds([&] {
            if (kCase == DestroyCase::Teardown) {
                world.reset();
                return;
            }
            for (SceneObject* o : made) world->destroy(*o);
            world->runFrame(kFrame);
        });
        state.SetIterationTime(us * 1e-6);
        if (world && world->objectCount() != (parent ? 1u : 0u)) state.SkipWithError("left over");
        world.reset();
    }
    if (destroyed != n * static_cast<std::uint64_t>(state.iterations()))
        state.SkipWithError("a destroy callback did not run");
    state.counters["ns_per_object"] =
        benchmark::Counter(static_cast<double>(n) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// 1k, 10k, 30k and 100k objects.
void destroySizes(benchmark::internal::Benchmark* b) {
    b->UseManualTime()->Unit(benchmark::kMillisecond);
    for (const int n : {1000, 10000, 30000, 100000}) b->Arg(n);
}
BENCHMARK_TEMPLATE(destroyObjects, DestroyCase::Teardown)->Name("BM_Teardown")->Apply(destroySizes);
BENCHMARK_TEMPLATE(destroyObjects, DestroyCase::Roots)
    ->Name("BM_DestroyRoots")
    ->Apply(destroySizes);
BENCHMARK_TEMPLATE(destroyObjects, DestroyCase::Children)
    ->Name("BM_DestroyChildren")
    ->Apply(destroySizes);

}  // namespace
}  // namespace triform

BENCHMARK_MAIN();
