// A save interrupted at any step, by a crash or by a failing disk, never loses a committed
// version and never mixes two versions: reopening shows the old one or the new one, whole.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "scripted_file_system.h"
#include "store_helpers.h"
#include "tests/support/temp_folder.h"

namespace triform::test {
namespace {

// Three versions of the stored values; each save in the tests goes from one to the next.
const PreferenceEntries kVersionA{{"MusicValue", 0.4F}, {"XP", 100}};
const PreferenceEntries kVersionB{{"MusicValue", 0.25F}, {"XP", 400}, {"unLockRobot2", 1}};
const PreferenceEntries kVersionC{
    {"MusicValue", 0.3F}, {"Selected_Robot", 1}, {"XP", 100}, {"unLockRobot2", 1}};
const std::vector<std::string> kKeys{"MusicValue", "Selected_Robot", "XP", "unLockRobot2"};

const PreferenceEntries kNothing{};

/// Where the saves start from: a first run (nothing on the disk yet), or a folder whose prefs
/// file holds version A with an older good copy in prefs.txt.bak.
enum class Start { firstRun, committed };

class CommittedFolder {
public:
    explicit CommittedFolder(Start start = Start::committed) {
        if (start == Start::firstRun) return;
        Journal journal;
        PreferenceStore store(file(), journal);
        store.setInt("XP", 50);
        store.flush();
        storeAll(store, kVersionA);
        store.flush();
    }
    std::filesystem::path file() const { return folder_ / "prefs.txt"; }

private:
    TempFolder folder_;
};

/// Opens the store through `script`, saves version B, then version C. After each save has
/// returned, calls `committed` with the version's name.
void saveTwoVersions(const std::filesystem::path& file, std::shared_ptr<FileScript> script,
                     const std::function<void(char)>& committed) {
    Journal journal;
    PreferenceStore store(file, journal, std::make_unique<ScriptedFileSystem>(std::move(script)));
    storeAll(store, kVersionB);
    store.flush();
    committed('B');
    storeAll(store, kVersionC);
    store.flush();
    committed('C');
}

/// The operations saveTwoVersions makes, as "3 rename .../prefs.txt.tmp".
std::vector<FileOperation> recordOperations(Start start = Start::committed) {
    CommittedFolder folder(start);
    auto script = std::make_shared<FileScript>();
    std::vector<FileOperation> seen;
    script->before = [&seen](const FileOperation& op) -> FileError {
        seen.push_back(op);
        seen.back().bytes = {};
        return std::nullopt;
    };
    saveTwoVersions(folder.file(), script, [](char) {});
    return seen;
}

/// Reopens `file` and checks that it holds one whole version among `allowed`, without errors,
/// and that it can still be saved to.
void expectWholeVersion(const std::filesystem::path& file,
                        const std::vector<const PreferenceEntries*>& allowed) {
    Journal journal;
    PreferenceStore store(file, journal);
    EXPECT_TRUE(errorLines(journal).empty()) << journal.lines().front();
    Snapshot found = snapshot(store, kKeys);
    bool matches = false;
    for (const PreferenceEntries* version : allowed)
        matches = matches || found == snapshotOf(*version, kKeys);
    EXPECT_TRUE(matches) << "found " << describe(found);
    expectLaterSavesWork(store);
}

enum class Crash { beforeTheStep, tornWrite };

TEST(PreferenceStoreCrash, SavesSyncTheFolderBetweenTheTwoRenames) {
    // The old file must be safely named .bak on the disk before the new one takes its name.
    std::string steps;
    for (const FileOperation& op : recordOperations())
        if (op.name != "exists")
            steps += op.name + (op.name == "sync" ? "" : " " + op.path.filename().string()) + ", ";
    EXPECT_EQ(steps,
              "read prefs.txt, write prefs.txt.tmp, rename prefs.txt, sync, rename prefs.txt.tmp, "
              "sync, write prefs.txt.tmp, rename prefs.txt, sync, rename prefs.txt.tmp, sync, ");
}

TEST(PreferenceStoreCrash, EveryStepOfTwoSavesLeavesAWholeCommittedVersion) {
    // Rows: where the saves start from, times each step of the two saves (the very first save of
    // a fresh installation, and the folder sync between the two renames, included).
    for (Start start : {Start::committed, Start::firstRun}) {
        SCOPED_TRACE(start == Start::firstRun ? "first run" : "committed folder");
        const PreferenceEntries& before = start == Start::firstRun ? kNothing : kVersionA;
        const std::vector<FileOperation> operations = recordOperations(start);
        ASSERT_GE(operations.size(), 7U);  // a read, then write/(rename)/rename/sync twice

        // Crash before each step (K = size + 1 runs to the end), and in the middle of each write.
        for (int k = 1; k <= static_cast<int>(operations.size()) + 1; ++k) {
            for (Crash crash : {Crash::beforeTheStep, Crash::tornWrite}) {
                bool isWrite = k <= static_cast<int>(operations.size()) &&
                               operations[static_cast<std::size_t>(k - 1)].name == "write";
                if (crash == Crash::tornWrite && !isWrite) continue;
                std::string step =
                    k > static_cast<int>(operations.size())
                        ? "no crash"
                        : operations[static_cast<std::size_t>(k - 1)].name + " " +
                              operations[static_cast<std::size_t>(k - 1)].path.string();
                SCOPED_TRACE("crash at step " + std::to_string(k) + " (" + step + ")" +
                             (crash == Crash::tornWrite ? ", half written" : ""));
                CommittedFolder folder(start);

                int pipeEnds[2];
                ASSERT_EQ(::pipe(pipeEnds), 0);
                pid_t child = ::fork();
                ASSERT_GE(child, 0);
                if (child == 0) {
                    ::close(pipeEnds[0]);
                    auto script = std::make_shared<FileScript>();
                    script->before = [k, crash](const FileOperation& op) -> FileError {
                        if (op.index != k) return std::nullopt;
                        if (crash == Crash::tornWrite) {
                            std::ofstream out(op.path, std::ios::binary | std::ios::trunc);
                            out << op.bytes.substr(0, op.bytes.size() / 2);
                            out.flush();
                        }
                        ::_exit(0);
                    };
                    int out = pipeEnds[1];
                    try {
                        saveTwoVersions(folder.file(), script, [out](char name) {
                            if (::write(out, &name, 1) != 1) ::_exit(3);
                        });
                    } catch (...) {
                        ::_exit(2);
                    }
                    ::_exit(0);
                }
                ::close(pipeEnds[1]);
                std::string committed;
                char name = 0;
                while (::read(pipeEnds[0], &name, 1) == 1) committed += name;
                ::close(pipeEnds[0]);
                int status = 0;
                ASSERT_EQ(::waitpid(child, &status, 0), child);
                ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;

                if (committed.empty()) {
                    expectWholeVersion(folder.file(), {&before, &kVersionB});
                } else if (committed == "B") {
                    expectWholeVersion(folder.file(), {&kVersionB, &kVersionC});
                } else {
                    ASSERT_EQ(committed, "BC");
                    expectWholeVersion(folder.file(), {&kVersionC});
                }
            }
        }
    }
}

TEST(PreferenceStoreCrash, AFailingStepKeepsTheValuesAndIsRetriedASecondLater) {
    const std::vector<FileOperation> operations = recordOperations();
    for (const FileOperation& failing : operations) {
        if (failing.name == "read" || failing.name == "exists") continue;  // not part of a save
        SCOPED_TRACE("failing step " + std::to_string(failing.index) + " (" + failing.name + " " +
                     failing.path.filename().string() + ")");
        CommittedFolder folder;
        auto script = std::make_shared<FileScript>();
        bool broken = true;
        script->before = [&](const FileOperation& op) -> FileError {
            if (broken && op.index >= failing.index && op.name == failing.name)
                return "Input/output error";
            return std::nullopt;
        };
        // Run up to the save that holds the failing step: B first when the step is in the
        // second save.
        Journal journal;
        PreferenceStore store(folder.file(), journal, std::make_unique<ScriptedFileSystem>(script));
        const PreferenceEntries* before = &kVersionA;
        const PreferenceEntries* after = &kVersionB;
        storeAll(store, kVersionB);
        store.endOfFrame(10.0);
        if (!store.dirty()) {
            before = &kVersionB;
            after = &kVersionC;
            storeAll(store, kVersionC);
            store.endOfFrame(10.1);
        }
        ASSERT_TRUE(store.dirty());
        std::vector<std::string> errors = errorLines(journal);
        ASSERT_EQ(errors.size(), 1U);
        EXPECT_NE(errors[0].find("could not be saved to " + folder.file().string()),
                  std::string::npos)
            << errors[0];
        EXPECT_NE(errors[0].find("Input/output error"), std::string::npos) << errors[0];
        EXPECT_EQ(snapshot(store, kKeys), snapshotOf(*after, kKeys));
        expectWholeVersion(folder.file(), {before, after});

        // Still failing: no retry within the second, and the next failure is not logged again.
        int operationsSoFar = script->operations;
        store.setInt("XP", 8);
        store.endOfFrame(10.5);
        EXPECT_EQ(script->operations, operationsSoFar);
        store.endOfFrame(11.5);
        EXPECT_TRUE(store.dirty());
        EXPECT_EQ(errorLines(journal).size(), 1U);

        broken = false;
        store.endOfFrame(12.6);
        EXPECT_FALSE(store.dirty());
        EXPECT_EQ(journal.lines().back(),
                  "log preferences saved to " + folder.file().string() + " again");
        Journal reopened;
        PreferenceStore check(folder.file(), reopened);
        EXPECT_EQ(check.getInt("XP", 0), 8);
        EXPECT_TRUE(errorLines(reopened).empty());
    }
}

}  // namespace
}  // namespace triform::test
