// The order of one frame, and how many fixed physics steps a frame owes.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "tests/platform/scene/stage.h"

namespace triform::test {
namespace {

// Checks the order of callbacks in one frame and the number of fixed physics steps that frame
// owes. The system below and the recorder components append lines to one shared log, so the
// sequence of lines is the order in which the world called them. The tests clear that log just
// before the frame they judge, then compare it whole or count its physics lines. The remaining
// tests read the world's clock instead, after scaled frames and from inside physics callbacks.
class RecordingSystem : public WorldSystem {
public:
    explicit RecordingSystem(Log& log) : log_(&log) {}
    void physicsStep(double dt) override {
        log_->push_back("sys:physics");
        // Summed apart from the log, because the log is cleared every frame while this total must
        // span a whole run.
        steppedFor += dt;
    }
    void afterPhysicsStep() override { log_->push_back("sys:after"); }
    void frameUpdate(double) override { log_->push_back("sys:frame"); }
    double steppedFor = 0;

private:
    // Borrowed, so the log has to outlive the system.
    Log* log_;
};

// Waits before it speaks, so starting it logs nothing; the first line comes when a frame resumes
// it. It loops without end and keeps using the recorder it was given.
Routine sayEveryFrame(Rec* r) {
    for (;;) {
        co_await nextFrame();
        r->say("routine");
    }
}

TEST(Frame, StepsRunInTheirOrder) {
    Stage s;
    s.world.addSystem(std::make_unique<RecordingSystem>(s.log));
    s.build([&] {
        auto& a = s.obj("A");
        auto& b = s.obj("B");
        // Created inactive, so its wake and enable lines appear only when A activates it during
        // the first physics step.
        auto& c = s.obj("C", nullptr, false);
        bool first = true;
        s.rec<FrameRec>(a)
            .when(Cb::Wake, [](Rec& r) { r.run(sayEveryFrame(&r)); })
            .when(Cb::Physics,
                  [&c, first](Rec&) mutable {
                      // The exchange makes this fire in the first of the two steps only; the flag
                      // lives in the mutable lambda's own copy.
                      if (std::exchange(first, false)) c.setActive(true);
                  })
            .when(Cb::Late, [&b](Rec& r) { r.world().destroy(b); });
        s.rec(b);
        s.rec<FrameRec>(c);
    });
    // Drops what building the scene logged, so the expected list starts with the frame itself.
    s.log.clear();
    // 0.04 s at the default 0.02 s step: two physics steps.
    s.frame(0.04);
    EXPECT_EQ(s.log, (Log{"frame",
                          // 2. pending starts
                          "A:start", "B:start",
                          // 3. physics: callbacks, systems, trigger delivery; a component shown
                          // during a step starts before the next one
                          "A:physics", "C:wake", "C:enable", "sys:physics", "sys:after", "C:start",
                          "A:physics", "C:physics", "sys:physics", "sys:after",
                          // 4. updates, then the systems' frame work
                          "A:update", "B:update", "C:update", "sys:frame",
                          // 5. routines
                          "A:routine",
                          // 6. late updates
                          "A:late", "C:late",
                          // 7. destroys
                          "B:disable", "B:destroy"}));
}

TEST(Frame, GameTimeFollowsTheScaleRealTimeDoesNot) {
    Stage s;
    s.world.time().setTimeScale(0.5f);
    s.frames(10, 0.1);
    EXPECT_NEAR(s.world.time().time(), 0.5, 1e-9);
    EXPECT_NEAR(s.world.time().realtime(), 1.0, 1e-9);
    EXPECT_FLOAT_EQ(s.world.time().deltaTime(), 0.05f);
    EXPECT_FLOAT_EQ(s.world.time().unscaledDeltaTime(), 0.1f);
    EXPECT_EQ(s.world.time().frameCount(), 10u);
}

// Total steps are frames / fps * scale / 0.02: 600 frames at 60 fps last 10 s and give 500 steps,
// and half scale turns 400 frames at 50 fps into 200.
struct StepCase {
    const char* name;
    double fps;
    float scale;
    int frames;
    int totalSteps;
    int minPerFrame, maxPerFrame;  // over the frames after the first
    friend void PrintTo(const StepCase& c, std::ostream* os) { *os << c.name; }
};

const StepCase kSteps[] = {
    {"At60Hz", 60, 1, 600, 500, 0, 1},
    {"At50HzOnePerFrame", 50, 1, 3000, 3000, 1, 1},
    {"At30HzTwoOrOnePerFrame", 30, 1, 300, 500, 1, 2},
    {"AtHalfScale", 50, 0.5f, 400, 200, 0, 1},
    {"AtScaleZeroNone", 60, 0, 600, 0, 0, 0},
    {"AtDoubleScale", 50, 2, 100, 200, 2, 2},
    {"AtOneHzFiftyPerFrame", 1, 1, 4, 200, 50, 50},
    // A frame that owes more than the cap runs the cap and lets the rest go, also the next.
    {"ATenSecondFrameStopsAtTheCap", 0.1, 1, 3, 750, 250, 250},
    {"AnEndlessFrameStopsAtTheCap", 1e-300, 1, 3, 750, 250, 250},
};

class PhysicsSteps : public ::testing::TestWithParam<StepCase> {};

TEST_P(PhysicsSteps, CountPerFrame) {
    const StepCase& c = GetParam();
    Stage s;
    auto& sys = s.world.addSystem(std::make_unique<RecordingSystem>(s.log));
    s.world.time().setTimeScale(c.scale);
    int total = 0, lo = 1 << 30, hi = 0;
    // The total counts every frame, but the bounds skip the first, so a case needs at least two
    // frames.
    for (int f = 0; f < c.frames; ++f) {
        s.log.clear();
        s.world.runFrame(1.0 / c.fps);
        int n = 0;
        for (const auto& l : s.log) n += l == "sys:physics" ? 1 : 0;
        total += n;
        if (f > 0) {
            lo = std::min(lo, n);
            hi = std::max(hi, n);
        }
    }
    EXPECT_EQ(total, c.totalSteps);
    EXPECT_EQ(lo, c.minPerFrame);
    EXPECT_EQ(hi, c.maxPerFrame);
    // Time scale changes how many steps run, not their length: 200 steps at half scale still add
    // up to 4 s.
    EXPECT_NEAR(sys.steppedFor, c.totalSteps * 0.02, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(Rates, PhysicsSteps, ::testing::ValuesIn(kSteps),
                         [](const auto& p) { return std::string(p.param.name); });

// A 0.03 s frame holds three 0.01 s steps, and the callbacks read the time at the end of their
// step: 0.01 in the first, 0.03 in the last.
TEST(Frame, InsideAPhysicsStepTimeIsTheFixedStep) {
    Stage s;
    s.world.time().setFixedDeltaTime(0.01f);
    std::vector<double> times;
    std::vector<float> deltas;
    s.rec<FrameRec>(s.obj("A")).when(Cb::Physics, [&](Rec& r) {
        times.push_back(r.world().time().time());
        deltas.push_back(r.world().time().deltaTime());
    });
    s.frame(0.03);
    ASSERT_EQ(times.size(), 3u);
    EXPECT_NEAR(times[0], 0.01, 1e-6);
    EXPECT_NEAR(times[2], 0.03, 1e-6);
    EXPECT_FLOAT_EQ(deltas[1], 0.01f);
    EXPECT_FALSE(s.world.time().inPhysicsStep());
}

}  // namespace
}  // namespace triform::test
