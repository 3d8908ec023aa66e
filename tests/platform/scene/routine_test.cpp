// Timed routines: when each kind of wait resumes, the order of due routines, and how a routine
// ends with its object.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/platform/scene/stage.h"

namespace triform::test {
namespace {

// The log without the owner's start and update lines, which every frame adds.
Log withoutUpdates(const Log& log) {
    Log out;
    for (const auto& l : log) {
        // Matching on the end of the line drops these lines for whichever object logged them:
        // "A:start" and "X:update" go, "frame" and "A:tick" stay.
        const bool noise = l.ends_with(":start") || l.ends_with(":update");
        if (!noise) out.push_back(l);
    }
    return out;
}

// --- When a wait resumes ----------------------------------------------------------------------

struct WaitCase {
    const char* name;
    WaitFor wait;
    // Set once before the routine starts and left alone for the whole run.
    float scale;
    std::uint64_t startFrame;  // 0: before the first frame, else in that frame's update
    int framesToResume;        // counted from the frame the wait began in; -1: never
    friend void PrintTo(const WaitCase& c, std::ostream* os) { *os << c.name; }
};

// The expected counts follow from sixty frames a second. Half a second is 30 frames; 0.51 s is
// 30.6 frames and so resumes on the 31st; at scale 2 game time runs twice as fast, so 0.5 s takes
// 15. Real waits ignore the scale: 1.25 s is 75 frames even at scale 2. Zero and negative waits
// still take one frame.
const WaitCase kWaits[] = {
    {"GameHalfSecond", waitSeconds(0.5), 1, 0, 30},
    {"GameNotAMultipleOfTheFrame", waitSeconds(0.51), 1, 3, 31},
    {"GameStandsStillAtScaleZero", waitSeconds(0.5), 0, 0, -1},
    {"GameAtDoubleScale", waitSeconds(0.5), 2, 4, 15},
    {"GameOneAndAQuarterOnTheExactFrame", waitSeconds(1.25), 1, 7, 75},
    {"GameOneAndAQuarterFromTheStart", waitSeconds(1.25), 1, 0, 75},
    {"GameZeroResumesNextFrame", waitSeconds(0), 1, 5, 1},
    {"GameZeroAtScaleZeroResumesNextFrame", waitSeconds(0), 0, 0, 1},
    {"GameNegativeResumesNextFrame", waitSeconds(-2), 1, 2, 1},
    {"RealGoesOnAtScaleZero", waitRealSeconds(0.5), 0, 0, 30},
    {"RealIgnoresTheScale", waitRealSeconds(1.25), 2, 9, 75},
    {"NextFrameGoesOnAtScaleZero", nextFrame(), 0, 0, 1},
    {"NextFrameFromAnUpdate", nextFrame(), 1, 6, 1},
};

// Writes through resumedAt only after the wait, so a value of 0 there means "not resumed yet".
// Both pointers are kept in the suspended coroutine, so what they point to must outlive the wait.
Routine waitOnce(Rec* r, WaitFor w, std::uint64_t* resumedAt) {
    co_await w;
    *resumedAt = r->world().time().frameCount();
}

class Waits : public ::testing::TestWithParam<WaitCase> {};

TEST_P(Waits, ResumeFrame) {
    const WaitCase& c = GetParam();
    Stage s;
    s.world.time().setTimeScale(c.scale);
    std::uint64_t resumedAt = 0;
    Rec& r = s.rec(s.obj("A"));
    if (c.startFrame == 0)
        r.run(waitOnce(&r, c.wait, &resumedAt));
    else
        r.when(Cb::Update, [&](Rec& self) {
            // The callback runs in every frame; the comparison makes it start the routine once, in
            // the chosen frame.
            if (self.world().time().frameCount() == c.startFrame)
                self.run(waitOnce(&self, c.wait, &resumedAt));
        });
    // The cap ends the row that never resumes. It is far above the longest finite case, which
    // begins in frame 9 and resumes 75 frames later, in frame 84.
    for (int f = 0; f < 300 && resumedAt == 0; ++f) s.world.runFrame(kFrame60);
    if (c.framesToResume < 0) {
        EXPECT_EQ(resumedAt, 0u);
        // A wait that stands still must stay registered, not be dropped.
        EXPECT_EQ(s.world.routines().count(), 1u);
    } else {
        // For example, the 0.51 s wait begins in frame 3 and must resume in frame 34, which gives
        // 31. The cast lets a routine that never resumed show up as a negative difference instead
        // of a huge unsigned one.
        EXPECT_EQ(static_cast<std::int64_t>(resumedAt - c.startFrame), c.framesToResume);
        EXPECT_EQ(s.world.routines().count(), 0u);
    }
}

// GoogleTest builds the test names from these strings, so each row's name must be unique and made
// of letters and digits.
INSTANTIATE_TEST_SUITE_P(Kinds, Waits, ::testing::ValuesIn(kWaits),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(Routines, GameWaitResumesOnceTheScaleComesBack) {
    Stage s;
    std::uint64_t resumedAt = 0;
    Rec& r = s.rec(s.obj("A"));
    r.run(waitOnce(&r, waitSeconds(0.5), &resumedAt));
    s.world.runFrame(0.25);
    s.world.time().setTimeScale(0);
    for (int i = 0; i < 50; ++i) s.world.runFrame(0.25);
    EXPECT_EQ(resumedAt, 0u);
    s.world.time().setTimeScale(1);
    s.world.runFrame(0.25);
    // Frame 1 brings 0.25 s of game time, frames 2 to 51 bring none at scale 0, and frame 52
    // brings the other 0.25 s. Quarters are exact in binary, so the sum reaches 0.5 without
    // rounding.
    EXPECT_EQ(resumedAt, 52u);
}

// --- Order -------------------------------------------------------------------------------------

Routine sayAfter(Rec* r, WaitFor w, std::string what) {
    // The text is a by-value parameter, so it lives in the coroutine's own frame across the wait;
    // a reference to the caller's temporary would dangle by the time it is logged.
    co_await w;
    r->say(what);
}

// R1 begins in frame 1 and waits 30 frames, R2 begins in frame 16 and waits 15, so both fall due
// in frame 31. R1 must come first because it began waiting first, although X was created before Y.
TEST(Routines, DueRoutinesResumeInTheOrderTheyBeganWaiting) {
    Stage s;
    Rec& x = s.rec(s.obj("X"));
    Rec& y = s.rec(s.obj("Y"));
    // R0 ends in frame 1, so R2 (begun later) gets a lower slot than R1.
    y.run(sayAfter(&y, nextFrame(), "R0"));
    y.when(Cb::Update, [](Rec& r) {
        if (r.world().time().frameCount() == 1) r.run(sayAfter(&r, waitSeconds(0.5), "R1"));
    });
    x.when(Cb::Update, [](Rec& r) {
        if (r.world().time().frameCount() == 16) r.run(sayAfter(&r, waitSeconds(0.25), "R2"));
        // Begun in the update of the very frame in which R1 and R2 resume: a zero wait must not
        // join that frame's resumptions, so R3 belongs to frame 32.
        if (r.world().time().frameCount() == 31) r.run(sayAfter(&r, waitSeconds(0), "R3"));
    });
    for (int f = 0; f < 32; ++f) {
        s.log.push_back("frame " + std::to_string(f + 1));
        s.world.runFrame(kFrame60);
    }
    std::vector<std::string> resumed;
    std::string frame;
    // Joins each resumption to the last frame marker before it, so "frame 31" followed by "Y:R1"
    // becomes "frame 31 Y:R1". Start and update lines hold no ":R" and fall out.
    for (const auto& l : s.log) {
        if (l.rfind("frame", 0) == 0)
            frame = l;
        else if (l.find(":R") != std::string::npos)
            resumed.push_back(frame + " " + l);
    }
    EXPECT_EQ(resumed, (Log{"frame 1 Y:R0", "frame 31 Y:R1", "frame 31 X:R2", "frame 32 X:R3"}));
}

// --- Ending with the object --------------------------------------------------------------------

Routine ticker(Rec* r) {
    // The loop has no exit, so this local is destroyed only when the suspended coroutine itself
    // is. Its "ended" line therefore marks the moment the routine is ended from outside.
    Trace t(r->log(), r->label() + ":ended");
    for (;;) {
        co_await nextFrame();
        r->say("tick");
    }
}

Routine hidesItsObject(Rec* r) {
    Trace t(r->log(), r->label() + ":ended");
    co_await nextFrame();
    r->say("hiding");
    // The object is disabled at once, inside this call, but the running body can't be cut off
    // midway; the routine ends when it reaches its next co_await.
    r->object().setActive(false);
    r->say("runs on to its next wait");
    co_await nextFrame();
    // Must not appear in the log, since the routine is gone before this wait could resume.
    r->say("resumed after hiding");
}

struct EndCase {
    const char* name;
    // A plain function pointer rather than a std::function, because the test compares it with
    // ticker.
    Routine (*routine)(Rec*);
    std::function<void(Stage&, SceneObject& parent, Rec& owner, RoutineId id)> act;
    std::vector<std::string> expected;  // from the act on
    friend void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }
};

// The test adds two "frame" lines after each act. Disabling only the component leaves the ticks
// going, while hiding the object or its parent ends the routine at once. A destroyed object still
// gets its tick in that frame, because the destruction is carried out at the frame's end.
const EndCase kEnds[] = {
    {"GoesOnWhenOnlyTheComponentIsDisabled",
     ticker,
     [](Stage&, SceneObject&, Rec& r, RoutineId) { r.setEnabled(false); },
     {"A:disable", "frame", "A:tick", "frame", "A:tick"}},
    {"EndsWhenItsObjectIsHidden",
     ticker,
     [](Stage& s, SceneObject&, Rec& r, RoutineId) {
         // Runs a frame of its own while hidden, hence three "frame" lines in this row. No tick
         // follows "A:enable": showing the object again doesn't bring an ended routine back.
         r.object().setActive(false);
         s.frame();
         r.object().setActive(true);
     },
     {"A:disable", "A:ended", "frame", "A:enable", "frame", "frame"}},
    {"EndsWhenAnAncestorIsHidden",
     ticker,
     [](Stage&, SceneObject& p, Rec&, RoutineId) { p.setActive(false); },
     {"A:disable", "A:ended", "frame", "frame"}},
    {"EndsWhenItsObjectIsDestroyedAtTheEndOfTheFrame",
     ticker,
     [](Stage& s, SceneObject&, Rec& r, RoutineId) { s.world.destroy(r.object()); },
     {"frame", "A:tick", "A:disable", "A:ended", "A:destroy", "frame"}},
    {"EndsWhenStopped",
     ticker,
     [](Stage&, SceneObject&, Rec& r, RoutineId id) { r.stop(id); },
     {"A:ended", "frame", "frame"}},
    {"HidingItsOwnObjectEndsItAtItsNextWait",
     hidesItsObject,
     [](Stage&, SceneObject&, Rec&, RoutineId) {},
     {"frame", "A:hiding", "A:disable", "A:runs on to its next wait", "A:ended", "frame"}},
};

class RoutineEnd : public ::testing::TestWithParam<EndCase> {};

TEST_P(RoutineEnd, WithItsObject) {
    const EndCase& c = GetParam();
    Stage s;
    auto& p = s.obj("P");
    Rec& r = s.rec(s.obj("A", &p));
    const RoutineId id = r.run(c.routine(&r));
    // A ticker is first seen ticking, so that missing ticks later prove it was ended. The routine
    // that hides its object is left at its first wait instead, so that the hiding falls into the
    // recorded frames.
    if (c.routine == ticker) {
        s.frame();
        ASSERT_EQ(s.log.back(), "A:tick");
    }
    s.log.clear();
    c.act(s, p, r, id);
    s.frames(2);
    EXPECT_EQ(withoutUpdates(s.log), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Owners, RoutineEnd, ::testing::ValuesIn(kEnds),
                         [](const auto& p) { return std::string(p.param.name); });

Routine saysAtOnce(Rec* r) {
    r->say("ran");
    co_await nextFrame();
    r->say("resumed");
}

TEST(Routines, StartedOnAnInactiveObjectDoesNotRun) {
    Stage s;
    auto& p = s.obj("P", nullptr, false);
    Rec& r = s.rec(s.obj("A", &p));
    const RoutineId id = r.run(saysAtOnce(&r));
    s.frames(2);
    // A default-constructed id is what run() returns when it starts nothing.
    EXPECT_EQ(id, RoutineId{});
    // Compared unfiltered, which also shows that a component under an inactive parent gets no
    // wake, start or update.
    EXPECT_EQ(s.log, (Log{"frame", "frame"}));
    EXPECT_EQ(s.world.routines().count(), 0u);
}

TEST(Routines, RunsAtOnceUpToItsFirstWait) {
    Stage s;
    Rec& r = s.rec(s.obj("A"));
    s.log.clear();
    r.run(saysAtOnce(&r));
    s.log.push_back("returned");
    s.frame();
    EXPECT_EQ(withoutUpdates(s.log), (Log{"A:ran", "returned", "frame", "A:resumed"}));
}

TEST(Routines, FramesGoBackToThePoolWhenRoutinesEnd) {
    // Measured rather than taken as zero, because the count is shared by the whole process.
    const std::size_t before = RoutineFramePool::blocksInUse();
    {
        Stage s;
        Rec& r = s.rec(s.obj("A"));
        for (int i = 0; i < 100; ++i) r.run(ticker(&r));  // ended by the world's teardown
        for (int i = 0; i < 100; ++i) r.run(sayAfter(&r, nextFrame(), "x"));  // end on their own
        r.run(saysAtOnce(&r));
        // One block for each suspended routine: 100 tickers, 100 that wait one frame, and 1 that
        // spoke at once. After the frames only the tickers are left, and closing the scope
        // destroys the stage and ends those.
        EXPECT_EQ(RoutineFramePool::blocksInUse(), before + 201);
        s.frames(2);
        EXPECT_EQ(RoutineFramePool::blocksInUse(), before + 100);
    }
    EXPECT_EQ(RoutineFramePool::blocksInUse(), before);
}

Routine throwsAfterAWait(Rec* r) {
    Trace t(r->log(), "frame freed");
    co_await nextFrame();
    throw std::runtime_error("broken");
}

// The exception must not leave the frame call. The body's locals are still destroyed, and the
// journal gets a general error line without the exception's own text.
TEST(Routines, OneThatThrowsIsEndedAndReported) {
    Stage s;
    Rec& r = s.rec(s.obj("A"));
    r.run(throwsAfterAWait(&r));
    s.frame();
    EXPECT_EQ(s.world.routines().count(), 0u);
    EXPECT_EQ(s.log.back(), "frame freed");
    EXPECT_EQ(s.journalWith("log-error"), (Log{"log-error a timed routine ended by an exception"}));
}

}  // namespace
}  // namespace triform::test
