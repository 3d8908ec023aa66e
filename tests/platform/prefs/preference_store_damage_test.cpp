// A damaged or unreadable preference file is kept aside, named in one clear message, and the
// store goes on from the previous good copy or the defaults; later saves work.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "file_helpers.h"
#include "scripted_file_system.h"
#include "store_helpers.h"
#include "tests/support/temp_folder.h"

namespace triform::test {
namespace {

// Each test puts a bad main file in a fresh folder, or only a bad .bak, opens a PreferenceStore on
// it and checks the one logged error, what was moved to a .damaged-N name and which values are
// served afterwards. The damageCases table drives the first test, with and without a good
// prefs.txt.bak; the others cover a bad .bak and a file that cannot be moved. Disk faults come
// from a FileScript hook passed in through ScriptedFileSystem. The hook has to be set before the
// store is built, because the constructor already reads and moves files.
const std::string kHeader = "triform-prefs 1\n";
const std::string kGoodFile = withChecksum(kHeader + "f MusicValue 0.4\ni XP 300\n");

// One row of the table. The trailing members have defaults, so a plain damaged file needs only a
// name, its bytes and a reason.
struct DamageCase {
    std::string name;
    std::string bytes;   ///< what the main file holds
    // Compared as a prefix of the message, so a row may stop early, as the flipped checksum row
    // does after "bad checksum".
    std::string reason;  ///< expected in the message, after the file name
    enum Kind { file, folder, pipe };
    Kind kind = file;            ///< what stands where the file should be
    std::string readError = {};  ///< the disk fails to read the file with this error
};

std::string manyEntries(int count) {
    std::string body = kHeader;
    for (int i = 0; i < count; ++i)
        body += "i k" + std::to_string(i) + " " + std::to_string(i) + "\n";
    return withChecksum(body);
}

// Takes the bytes by value, so the shared kGoodFile stays intact. The index must be inside the
// string: a find that returned npos would write out of bounds.
std::string flipped(std::string bytes, std::size_t at, char to) {
    bytes[at] = to;
    return bytes;
}

const std::vector<DamageCase>& damageCases() {
    static const std::vector<DamageCase> cases{
        {"empty", "", "is damaged (the file is empty)"},
        {"cut inside a line", kGoodFile.substr(0, 22),
         "is damaged (line 2: cut short (the file ends inside the line))"},
        {"cut at a line end", kGoodFile.substr(0, kGoodFile.find("crc32")),
         "is damaged (the checksum line is missing; the file ends after line 3 (cut short?))"},
        {"a digit flipped", flipped(kGoodFile, kGoodFile.find("300"), '7'),
         "is damaged (checksum mismatch at line 4)"},
        {"a digit flipped into a letter", flipped(kGoodFile, kGoodFile.find("300"), 'x'),
         "is damaged (line 3: value 'x00' of key 'XP' is not an integer)"},
        {"checksum flipped", flipped(kGoodFile, kGoodFile.size() - 2, 'z'),
         "is damaged (line 4: bad checksum"},
        {"unknown type", withChecksum(kHeader + "s XP 300\n"),
         "is damaged (line 2: unknown type 's' (expected i or f))"},
        {"text for a float", withChecksum(kHeader + "f MusicValue loud\n"),
         "is damaged (line 2: value 'loud' of key 'MusicValue' is not a number)"},
        {"a float for an int", withChecksum(kHeader + "i XP 2.5\n"),
         "is damaged (line 2: value '2.5' of key 'XP' is not an integer)"},
        {"NaN", withChecksum(kHeader + "f MusicValue nan\n"),
         "is damaged (line 2: value 'nan' of key 'MusicValue' is not a finite number)"},
        {"infinity", withChecksum(kHeader + "f FXValue -inf\n"),
         "is damaged (line 2: value '-inf' of key 'FXValue' is not a finite number)"},
        {"float out of range", withChecksum(kHeader + "f FXValue 1e39\n"),
         "is damaged (line 2: float '1e39' of key 'FXValue' is out of range)"},
        {"int just past 32 bits", withChecksum(kHeader + "i XP 2147483648\n"),
         "is damaged (line 2: integer '2147483648' of key 'XP' is outside 32 bits)"},
        {"huge int", withChecksum(kHeader + "i XP -99999999999999999999999999\n"),
         "is damaged (line 2: integer '-99999999999999999999999999' of key 'XP' is outside"},
        {"overlong key", withChecksum(kHeader + "i " + std::string(256, 'k') + " 1\n"),
         "is damaged (line 2: the key 'kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkk...' is longer "
         "than 255 bytes)"},
        {"key twice", withChecksum(kHeader + "i XP 1\ni XP 2\n"),
         "is damaged (line 3: key 'XP' is given twice)"},
        {"broken escape", withChecksum(kHeader + "i X%Z1 1\n"),
         "is damaged (line 2: bad byte or %XX escape in key 'X%25Z1')"},
        {"missing value", withChecksum(kHeader + "i XP\n"),
         "is damaged (line 2: expected TYPE KEY VALUE, found 'i%20XP')"},
        {"too many entries", manyEntries(1025), "is damaged (line 1026: more than 1024 entries)"},
        {"newer version", withChecksum("triform-prefs 2\ni XP 1\n"),
         "is damaged (line 1: unsupported version '2')"},
        {"garbage", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16),
         "is damaged (line 1: not a preferences file (no \"triform-prefs 1\" header))"},
        {"data after the checksum", kGoodFile + "i XP 999999\n",
         "is damaged (line 5: unexpected data after the checksum line)"},
        {"huge file", kGoodFile + std::string(2 * 1024 * 1024, '#'),
         "is unreadable (larger than 1048576 bytes)"},
        {"garbage appended, no line end", kGoodFile + "\x01zz",
         "is damaged (line 5: unexpected data after the checksum line)"},
        {"a folder in its place", "", "is unreadable (not a regular file)", DamageCase::folder},
        // Opening a pipe for reading would wait for a writer: the game would hang at start.
        {"a named pipe in its place", "", "is unreadable (not a regular file)", DamageCase::pipe},
        {"disk read error", kGoodFile, "is unreadable (Input/output error)", DamageCase::file,
         "Input/output error"},
    };
    return cases;
}

// Differs from kGoodFile in both values (0.5 and 77 against 0.4 and 300), so a store that wrongly
// used the main file would be noticed.
const PreferenceEntries kBackupValues{{"MusicValue", 0.5F}, {"XP", 77}};

TEST(PreferenceStoreDamage, DamagedFileIsKeptAsideAndTheGameGoesOn) {
    for (const DamageCase& c : damageCases()) {
        for (bool withBackup : {true, false}) {
            SCOPED_TRACE(c.name + (withBackup ? ", with a good .bak" : ", no .bak"));
            TempFolder folder;
            const std::filesystem::path file = folder / "prefs.txt";
            const std::filesystem::path backup = folder / "prefs.txt.bak";
            // With a good copy there is also an older damaged copy, which must stay as it is.
            const std::filesystem::path older = folder / "prefs.txt.damaged-1";
            // The store is expected to take the first free number: the older copy occupies 1 when
            // there is a backup, so the new one becomes 2.
            const std::filesystem::path aside =
                folder / (withBackup ? "prefs.txt.damaged-2" : "prefs.txt.damaged-1");
            if (c.kind == DamageCase::folder) {
                std::filesystem::create_directory(file);
            } else if (c.kind == DamageCase::pipe) {
                ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
            } else {
                writeBytes(file, c.bytes);
            }
            if (withBackup) {
                // Written with the production formatter, so the backup is valid by the store's own
                // rules.
                writeBytes(backup, PreferenceFile::format(kBackupValues));
                writeBytes(older, "older damage");
            }
            auto script = std::make_shared<FileScript>();
            script->before = [&](const FileOperation& op) -> FileError {
                // Limited to the main file's path, so the backup can still be read in the same
                // run. The bytes on the disk are good in this row; only the read fails.
                if (!c.readError.empty() && op.name == "read" && op.path == file)
                    return c.readError;
                return std::nullopt;
            };

            {
                // Declared before the store, so it is destroyed after it and outlives whatever the
                // store logs while closing.
                Journal journal;
                PreferenceStore store(file, journal, std::make_unique<ScriptedFileSystem>(script));
                std::vector<std::string> errors = errorLines(journal);
                // Stops the test here if the count is wrong, because errors[0] below would not
                // exist for an empty list.
                ASSERT_EQ(errors.size(), 1U);
                const std::string& message = errors[0];
                EXPECT_TRUE(message.starts_with("log-error preferences file " + file.string() +
                                                " " + c.reason))
                    << message;
                // The closing "; " pins the end of the path, so a name such as
                // prefs.txt.damaged-10 could not pass for prefs.txt.damaged-1.
                EXPECT_NE(message.find("; kept aside as " + aside.string() + "; "),
                          std::string::npos)
                    << message;
                if (withBackup) {
                    EXPECT_TRUE(
                        message.ends_with("; using the previous good copy " + backup.string()))
                        << message;
                    EXPECT_EQ(snapshot(store, {"MusicValue", "XP"}),
                              snapshotOf(kBackupValues, {"MusicValue", "XP"}));
                    EXPECT_EQ(readBytes(older), "older damage");
                } else {
                    EXPECT_TRUE(message.ends_with("; using defaults")) << message;
                    // Nothing from the damaged file may leak in, not even entries that parsed
                    // before the fault was found. The reads below then give back the caller's
                    // default.
                    EXPECT_FALSE(store.has("XP"));
                    EXPECT_EQ(store.getInt("XP", 0), 0);
                    EXPECT_EQ(store.getFloat("MusicValue", 0.4F), 0.4F);
                }
                // The bad file is moved, not copied, and opening alone does not write a new one in
                // its place.
                EXPECT_FALSE(std::filesystem::exists(file));
                if (c.kind == DamageCase::folder) {
                    EXPECT_TRUE(std::filesystem::is_directory(aside));
                } else if (c.kind == DamageCase::pipe) {
                    // Only the type is checked, since reading a pipe that has no writer would
                    // block the test.
                    EXPECT_TRUE(std::filesystem::is_fifo(aside));
                } else {
                    // Holds for the read error row too: the file is kept whole although the store
                    // never got its contents.
                    EXPECT_EQ(readBytes(aside), c.bytes);
                }
                // Runs while the store is still open, so it also shows that the freed name can be
                // written again.
                expectLaterSavesWork(store);
            }
            if (c.kind == DamageCase::file) {
                EXPECT_EQ(readBytes(aside), c.bytes);  // still there after the saves
            }
        }
    }
}

// Both files fail here, or the main one is absent, and a single message has to tell the whole
// story in order. An absent main file is an error only because a .bak exists; an empty folder
// opens without one, as the values tests show.
TEST(PreferenceStoreDamage, DamagedPreviousCopyIsKeptAsideTooAndDefaultsAreUsed) {
    const std::string damaged = flipped(kGoodFile, kGoodFile.find("300"), '7');
    struct MainCase {
        std::string name;
        std::optional<std::string> mainBytes;  ///< nullopt: no main file
        std::string expected;                  ///< the whole message, FOLDER for the folder
    };
    const std::vector<MainCase> cases{
        {"main damaged too", damaged,
         "log-error preferences file FOLDER/prefs.txt is damaged (checksum mismatch at line 4); "
         "kept aside as FOLDER/prefs.txt.damaged-1; the previous good copy FOLDER/prefs.txt.bak "
         "is damaged (the file is empty); kept aside as FOLDER/prefs.txt.bak.damaged-1; using "
         "defaults"},
        {"main missing", std::nullopt,
         "log-error preferences file FOLDER/prefs.txt is missing; the previous good copy "
         "FOLDER/prefs.txt.bak is damaged (the file is empty); kept aside as "
         "FOLDER/prefs.txt.bak.damaged-1; using defaults"},
    };
    for (const MainCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const std::filesystem::path file = folder / "prefs.txt";
        if (c.mainBytes) writeBytes(file, *c.mainBytes);
        // An empty file is enough to count as damaged, so the backup yields "the file is empty".
        writeBytes(folder / "prefs.txt.bak", "");
        std::string expected = c.expected;
        // Replaces each FOLDER (6 characters) until none is left. It ends only if the temporary
        // path does not itself contain that word.
        for (std::size_t at; (at = expected.find("FOLDER")) != std::string::npos;)
            expected.replace(at, 6, folder.path().string());

        Journal journal;
        PreferenceStore store(file, journal);
        EXPECT_EQ(errorLines(journal), std::vector<std::string>{expected});
        EXPECT_FALSE(store.has("XP"));
        EXPECT_TRUE(std::filesystem::exists(folder / "prefs.txt.bak.damaged-1"));
        // The main file gets a kept copy only if there was one to move.
        EXPECT_EQ(std::filesystem::exists(folder / "prefs.txt.damaged-1"), c.mainBytes.has_value());
        expectLaterSavesWork(store);
    }
}

// Losing the only copy of the damaged data is worse than not saving, so the store must give up
// writing for the whole run once the move fails.
TEST(PreferenceStoreDamage, DamagedFileThatCannotBeMovedAsideIsNeverOverwritten) {
    // The message gives the disk's own reason: a read-only disk refuses the rename; in a folder
    // that cannot be searched, not even a free name for the copy can be found.
    const struct {
        const char* operation;
        const char* error;
    } cases[] = {{"rename", "Read-only file system"}, {"exists", "Permission denied"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.operation);
        TempFolder folder;
        const std::filesystem::path file = folder / "prefs.txt";
        const std::string damaged = flipped(kGoodFile, kGoodFile.find("300"), '7');
        writeBytes(file, damaged);
        auto script = std::make_shared<FileScript>();
        script->before = [&c](const FileOperation& op) -> FileError {
            // Matches by operation name alone, so every rename, or every exists check, fails for
            // as long as this store lives.
            if (op.name == c.operation) return c.error;
            return std::nullopt;
        };
        // Lives outside the store's scope, so the last check also covers anything logged while the
        // store closes.
        Journal journal;
        {
            PreferenceStore store(file, journal, std::make_unique<ScriptedFileSystem>(script));
            EXPECT_EQ(errorLines(journal),
                      std::vector<std::string>{
                          "log-error preferences file " + file.string() +
                          " is damaged (checksum mismatch at line 4); could not keep it aside as " +
                          file.string() + ".damaged-1 (" + c.error +
                          "), so saving is off for this run; using defaults"});
            store.setInt("XP", 9);
            EXPECT_EQ(store.getInt("XP", 0), 9);  // the run goes on in memory
            // An explicit save must be silently skipped; the error count after the block would
            // show a second message.
            store.flush();
        }
        // Checked after the store is gone, so it covers both the flush and the save on closing.
        EXPECT_EQ(script->writes, 0);
        EXPECT_EQ(readBytes(file), damaged);
        EXPECT_EQ(errorLines(journal).size(), 1U);
    }
}

}  // namespace
}  // namespace triform::test
