// The order in which routines resume, checked against a model: the same routine bodies run
// under the world and under a plain reference scheduler that keeps every wait in one list in
// the order the waits began, and the two logs of "routine@frame" must be equal. Scripts are
// drawn at random (fixed seeds): waits of every kind, routines started by routines, starts
// before and after the frame's routine step, and stops.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "tests/platform/scene/stage.h"

namespace triform::test {
namespace {

struct Step {
    WaitFor wait;
    int spawn = -1;  // after this wait, start a routine from this template
};
using Template = std::vector<Step>;

struct Action {
    std::uint64_t frame;
    bool late;       // after the routine step (a late update) instead of before it (an update)
    int start = -1;  // a template to start, or
    int stop = -1;   // the instance to stop (the n-th started, if it still runs)
};

struct Script {
    std::vector<Template> templates;
    std::vector<Action> actions;
    int initial = 0;  // templates 0..initial-1 start before the first frame
};

// What a routine body needs from whichever scheduler runs it.
struct Env {
    std::vector<std::string> log;
    std::function<std::uint64_t()> frame;
    std::function<void(int)> spawn;
};

Routine body(Env* env, const Template* t, int instance) {
    for (const Step& s : *t) {
        co_await s.wait;
        env->log.push_back(std::to_string(instance) + "@" + std::to_string(env->frame()));
        if (s.spawn >= 0) env->spawn(s.spawn);
    }
}

Script randomScript(std::uint32_t seed) {
    std::mt19937 rng(seed);
    auto pick = [&](std::uint32_t n) { return static_cast<int>(rng() % n); };
    Script s;
    const int templates = 12;
    for (int i = 0; i < templates; ++i) {
        Template t;
        const int steps = 1 + pick(6);
        for (int j = 0; j < steps; ++j) {
            Step st;
            switch (pick(6)) {
                case 0:
                case 1:
                case 2:
                    st.wait = nextFrame();
                    break;
                case 3:
                    st.wait = waitSeconds(pick(8) / 60.0 + (pick(2) ? 0.004 : 0));
                    break;
                case 4:
                    st.wait = waitRealSeconds(pick(6) / 60.0);
                    break;
                default:
                    st.wait = waitSeconds(0);
                    break;
            }
            if (i + 1 < templates && pick(5) == 0) st.spawn = i + 1 + pick(templates - i - 1);
            t.push_back(st);
        }
        s.templates.push_back(t);
    }
    s.initial = 3;
    for (std::uint64_t f = 1; f <= 40; ++f) {
        const int n = pick(3);
        for (int k = 0; k < n; ++k) s.actions.push_back({f, pick(2) == 1, pick(templates), -1});
        if (pick(4) == 0) s.actions.push_back({f, false, -1, pick(12)});
    }
    return s;
}

// Mostly timed waits, many at once: equal due times begun in one frame and in different
// frames, shorter waits begun after longer ones, waits that never end (long, or NaN seconds),
// and many stops of routines while they wait.
Script timedScript(std::uint32_t seed) {
    std::mt19937 rng(seed);
    auto pick = [&](std::uint32_t n) { return static_cast<int>(rng() % n); };
    Script s;
    const int templates = 10;
    for (int i = 0; i < templates; ++i) {
        Template t;
        const int steps = 1 + pick(5);
        for (int j = 0; j < steps; ++j) {
            Step st;
            switch (pick(8)) {
                case 0:
                    st.wait = nextFrame();
                    break;
                case 1:
                case 2:
                    st.wait = waitSeconds(pick(4) / 20.0);  // a few equal due times
                    break;
                case 3:
                    st.wait = waitSeconds(pick(9) / 60.0 + pick(3) * 0.003);
                    break;
                case 4:
                    st.wait = waitRealSeconds(pick(5) / 30.0);
                    break;
                case 5:
                    st.wait = pick(2) ? waitSeconds(1000) : waitRealSeconds(1000);
                    break;
                case 6:
                    st.wait = waitSeconds(pick(10) == 0 ? std::nan("") : 0.0);
                    break;
                default:
                    st.wait = waitRealSeconds(0);
                    break;
            }
            if (i + 1 < templates && pick(6) == 0) st.spawn = i + 1 + pick(templates - i - 1);
            t.push_back(st);
        }
        s.templates.push_back(t);
    }
    s.initial = 10;
    std::uint32_t started = 10;  // not counting spawns
    for (std::uint64_t f = 1; f <= 50; ++f) {
        const int n = pick(12);
        for (int k = 0; k < n; ++k) s.actions.push_back({f, pick(2) == 1, pick(templates), -1});
        started += static_cast<std::uint32_t>(n);
        const int stops = pick(12);  // mostly recent ones, which are likely still waiting
        for (int k = 0; k < stops; ++k)
            s.actions.push_back({f, pick(2) == 1, -1,
                                 static_cast<int>(started) - 1 - pick(std::min(started, 40u))});
    }
    return s;
}

// --- The reference: one list of waits in the order they began --------------------------------

class Reference {
public:
    explicit Reference(const Script& s) : script_(s) {
        env_.frame = [this] { return frame_; };
        env_.spawn = [this](int t) { start(t); };
    }
    ~Reference() {
        for (auto& w : waits_)
            if (w.handle) w.handle.destroy();
    }

    std::vector<std::string> play(std::uint64_t frames) {
        for (int t = 0; t < script_.initial; ++t) start(t);
        for (frame_ = 1; frame_ <= frames; ++frame_) {
            game_ += kFrame60;
            real_ += kFrame60;
            act(false);
            pass();
            act(true);
        }
        return env_.log;
    }

private:
    struct Wait {
        Routine::Handle handle;
        int instance;
        WaitKind kind;
        double until;
        std::uint64_t since;
    };

    void act(bool late) {
        for (const Action& a : script_.actions) {
            if (a.frame != frame_ || a.late != late) continue;
            if (a.start >= 0) start(a.start);
            if (a.stop >= 0) stop(a.stop);
        }
    }
    void start(int t) {
        Routine r = body(&env_, &script_.templates[static_cast<std::size_t>(t)], instances_++);
        resume(r.release(), instances_ - 1);
    }
    void stop(int instance) {
        for (auto& w : waits_)
            if (w.handle && w.instance == instance) {
                w.handle.destroy();
                w.handle = {};
            }
    }
    void resume(Routine::Handle h, int instance) {
        h.resume();
        const auto& p = h.promise();
        if (p.state == Routine::promise_type::kDone) {
            h.destroy();
            return;
        }
        const auto kind = static_cast<WaitKind>(p.state);
        const double base = kind == WaitKind::RealSeconds ? real_ : game_;
        waits_.push_back(
            {h, instance, kind, kind == WaitKind::NextFrame ? 0 : base + p.waitSeconds, frame_});
    }
    bool due(const Wait& w) const {
        if (w.since >= frame_) return false;
        if (w.kind == WaitKind::NextFrame) return true;
        const double now = w.kind == WaitKind::RealSeconds ? real_ : game_;
        return now + 1e-7 >= w.until;
    }
    void pass() {
        const std::size_t n = waits_.size();  // waits begun during the pass are not due
        for (std::size_t i = 0; i < n; ++i) {
            if (!waits_[i].handle || !due(waits_[i])) continue;
            const Wait w = waits_[i];
            waits_[i].handle = {};
            resume(w.handle, w.instance);
        }
        std::erase_if(waits_, [](const Wait& w) { return !w.handle; });
    }

    const Script& script_;
    Env env_;
    std::vector<Wait> waits_;
    int instances_ = 0;
    std::uint64_t frame_ = 0;
    double game_ = 0, real_ = 0;
};

// --- The world ----------------------------------------------------------------------------------

std::vector<std::string> playInWorld(const Script& script, std::uint64_t frames) {
    Stage s;
    Env env;
    std::vector<RoutineId> ids;
    Rec& r = s.rec<FrameRec>(s.obj("Runner"));
    env.frame = [&] { return s.world.time().frameCount(); };
    env.spawn = [&](int t) {
        const int instance = static_cast<int>(ids.size());
        ids.emplace_back();
        ids[static_cast<std::size_t>(instance)] =
            r.run(body(&env, &script.templates[static_cast<std::size_t>(t)], instance));
    };
    auto act = [&](bool late) {
        for (const Action& a : script.actions) {
            if (a.frame != s.world.time().frameCount() || a.late != late) continue;
            if (a.start >= 0) env.spawn(a.start);
            if (a.stop >= 0 && static_cast<std::size_t>(a.stop) < ids.size())
                r.stop(ids[static_cast<std::size_t>(a.stop)]);
        }
    };
    r.when(Cb::Update, [&](Rec&) { act(false); }).when(Cb::Late, [&](Rec&) { act(true); });
    for (int t = 0; t < script.initial; ++t) env.spawn(t);
    for (std::uint64_t f = 0; f < frames; ++f) s.world.runFrame(kFrame60);
    return env.log;
}

TEST(RoutineOrder, MatchesTheReferenceOnRandomScripts) {
    for (std::uint32_t seed = 1; seed <= 60; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const Script script = randomScript(seed);
        Reference ref(script);
        const auto expected = ref.play(50);
        ASSERT_GT(expected.size(), 10u);
        EXPECT_EQ(playInWorld(script, 50), expected);
    }
}

// Hundreds of timed waits at once, with the stops that leave entries of ended routines behind.
TEST(RoutineOrder, MatchesTheReferenceOnManyTimedWaits) {
    for (std::uint32_t seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const Script script = timedScript(seed);
        Reference ref(script);
        const auto expected = ref.play(70);
        ASSERT_GT(expected.size(), 100u);
        EXPECT_EQ(playInWorld(script, 70), expected);
    }
}

}  // namespace
}  // namespace triform::test
