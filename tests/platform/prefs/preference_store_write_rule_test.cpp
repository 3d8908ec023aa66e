// When writes reach the disk: an integer change at the end of its frame, float-only changes at
// most once a second of real time, everything at flush(); an unchanged value costs nothing.

#include <gtest/gtest.h>

#include <cmath>

#include "scripted_file_system.h"
#include "store_helpers.h"
#include "tests/support/temp_folder.h"

namespace triform::test {
namespace {

// Drives a PreferenceStore through sets, frame ends and flushes in a temporary folder, and checks
// when it writes and what the file then holds. The time given to endOfFrame is a plain number of
// seconds, so no test waits for a real clock. A scripted file system counts completed writes in
// two of the tests, and a second store opened on the same file shows what was saved.
const std::vector<std::string> kKeys{"FXValue", "MusicValue", "XP"};

struct Step {
    std::string what;
    std::function<void(PreferenceStore&)> act;
    int writes;  ///< files written so far
    bool dirty;  ///< unsaved changes after the step
};

TEST(PreferenceStoreWriteRule, IntsWriteAtTheEndOfTheFrameFloatsAtMostOnceASecond) {
    // Bundles one change and the end of its frame into a single step; both captures are copies
    // because the returned lambda outlives this call.
    auto frame = [](auto change, double time) {
        return [change, time](PreferenceStore& s) {
            change(s);
            s.endOfFrame(time);
        };
    };
    auto music = [](float v) { return [v](PreferenceStore& s) { s.setFloat("MusicValue", v); }; };
    auto fx = [](float v) { return [v](PreferenceStore& s) { s.setFloat("FXValue", v); }; };
    auto xp = [](int v) { return [v](PreferenceStore& s) { s.setInt("XP", v); }; };
    auto nothing = [](PreferenceStore&) {};
    auto flush = [](PreferenceStore& s) { s.flush(); };

    // The rows share one store, so their order and times matter. The write at 0.25 holds floats
    // back at 0.5 and 0.9, and 1.25 is exactly one second later, so they go out. These three times
    // are exact in binary, so rounding cannot tip the limit.
    const std::vector<Step> steps{
        {"a new int is written at the end of its frame", frame(xp(10), 0.0), 1, false},
        {"the same int again marks nothing", frame(xp(10), 0.1), 1, false},
        {"a set int waits for the end of the frame", xp(11), 1, true},
        {"...and goes out then", frame(nothing, 0.25), 2, false},
        {"a float within a second of the last write waits", frame(music(0.5F), 0.5), 2, true},
        {"more floats keep waiting", frame(music(0.6F), 0.9), 2, true},
        {"a second after the last write the floats go out", frame(nothing, 1.25), 3, false},
        {"the same float again marks nothing", frame(music(0.6F), 5.0), 3, false},
        {"a float after a quiet second goes out at once", frame(music(0.7F), 5.125), 4, false},
        {"the next float waits", frame(music(0.8F), 5.5), 4, true},
        {"an int change takes the waiting float along", frame(xp(12), 5.625), 5, false},
        {"a float waits again", frame(fx(0.9F), 5.75), 5, true},
        {"flush writes it at once", flush, 6, false},
        {"flush with nothing unsaved writes nothing", flush, 6, false},
        {"a float is not due within a second after a flush", frame(fx(0.0F), 6.0), 6, true},
        {"...until flushed", flush, 7, false},
        {"minus zero is another value than zero", frame(fx(-0.0F), 7.0), 8, false},
        {"a clock that ran backwards counts as a second passed", frame(music(0.1F), 2.0), 9, false},
        {"a refused write marks nothing",
         frame([](PreferenceStore& s) { s.setFloat("MusicValue", std::nanf("")); }, 9.0), 9, false},
    };

    TempFolder folder;
    auto script = std::make_shared<FileScript>();
    Journal journal;
    PreferenceStore store(folder / "prefs.txt", journal,
                          std::make_unique<ScriptedFileSystem>(script));
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act(store);
        EXPECT_EQ(script->writes, step.writes);
        EXPECT_EQ(store.dirty(), step.dirty);
        // While changes are unsaved the file may lag behind memory, so the two are compared only
        // when the step should leave nothing waiting.
        if (!step.dirty) {
            // What the disk holds now is what the game reads.
            Journal other;
            PreferenceStore disk(folder / "prefs.txt", other);
            // Floats compare with == here, so 0.0 and -0.0 look alike; only the write count shows
            // that the store tells them apart.
            EXPECT_EQ(snapshot(disk, kKeys), snapshot(store, kKeys));
        }
    }
}

TEST(PreferenceStoreWriteRule, DraggedSliderWritesAboutOnceASecondAndTheLastValueStays) {
    TempFolder folder;
    auto script = std::make_shared<FileScript>();
    Journal journal;
    {
        PreferenceStore store(folder / "prefs.txt", journal,
                              std::make_unique<ScriptedFileSystem>(script));
        // Ten seconds at 60 frames a second, the value moving every frame.
        for (int frame = 0; frame < 600; ++frame) {
            store.setFloat("MusicValue", static_cast<float>(frame) / 600.0F);
            store.endOfFrame(frame / 60.0);
        }
        // The last frame ends at 599 / 60, about 9.98 s, so one write a second makes about ten;
        // the bounds allow one either way. Read before the flush, which may add another.
        EXPECT_GE(script->writes, 9);
        EXPECT_LE(script->writes, 11);
        store.flush();
    }
    Journal other;
    PreferenceStore reopened(folder / "prefs.txt", other);
    // Exact equality is intended: the float must survive the file unchanged. The default -1 lies
    // outside the values set, so a missing key cannot pass.
    EXPECT_EQ(reopened.getFloat("MusicValue", -1.0F), 599.0F / 600.0F);
}

TEST(PreferenceStoreWriteRule, DestroyingTheStoreWritesWhatIsUnsaved) {
    TempFolder folder;
    Journal journal;
    {
        PreferenceStore store(folder / "prefs.txt", journal);
        store.setInt("XP", 300);
        // The int goes out here and starts the one-second wait, which leaves the float set before
        // 0.1 unsaved when the block ends.
        store.endOfFrame(0.0);
        store.setFloat("FXValue", 0.25F);
        store.endOfFrame(0.1);
        EXPECT_TRUE(store.dirty());
    }
    PreferenceStore reopened(folder / "prefs.txt", journal);
    EXPECT_EQ(reopened.getFloat("FXValue", 0.6F), 0.25F);
    EXPECT_EQ(reopened.getInt("XP", 0), 300);
}

}  // namespace
}  // namespace triform::test
