// The run's log: what the journal said before the log began (start-up messages) and after it,
// only its log lines, on standard error and in the data folder's file; a file that cannot be
// written never stops the log on standard error, and the file stops at its cap.

#include "platform/base/run_log.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "tests/support/temp_folder.h"

namespace triform {
namespace {

// Reads the whole file unchanged: the stream-buffer iterators skip no white space, and binary mode
// keeps the size comparable with the byte cap. A file that cannot be opened gives an empty text.
std::string contents(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(RunLog, StartUpLinesAndLaterLinesGoToTheTerminalAndTheFile) {
    test::TempFolder dir;
    // Content left from before, so the final comparison shows that a new log replaces the file
    // rather than appending to it.
    test::TempFolder::write(dir / RunLog::kFileName, "the run before\n");
    Journal journal;
    journal.logError("preferences file damaged; kept aside as preferences.txt.damaged-1");
    // A journal line that is neither a log nor a log-error line; it must be missing from the
    // expected text, as must the "adnet" line below.
    journal.write("scene load Consent");
    journal.logError("scenes/settings.json:3: unknown section \"adz\"");
    std::ostringstream err;
    const std::string expected =
        "log-error preferences file damaged; kept aside as preferences.txt.damaged-1\n"
        "log-error scenes/settings.json:3: unknown section \"adz\"\n"
        "log Start method\n";
    {
        // Built after the first journal lines, so it has to fetch those itself. The inner block
        // ends its life before the last journal line, which must then reach neither output.
        const RunLog log(journal, err, dir / RunLog::kFileName);
        journal.write("adnet start app-1");
        journal.log("Start method");
    }
    journal.log("after the log ended");
    EXPECT_EQ(err.str(), expected);
    EXPECT_EQ(contents(dir / RunLog::kFileName), expected) << "the last run only";
}

TEST(RunLog, AFileThatCannotBeWrittenIsSaidOnceAndTheTerminalGetsTheLog) {
    test::TempFolder dir;
    // Opening a pipe for writing normally waits for a reader, so a log that opened it that way
    // would hang this test instead of failing it.
    ASSERT_EQ(::mkfifo((dir / "pipe.log").c_str(), 0600), 0);
    std::filesystem::create_directory(dir / "folder.log");
    const struct {
        std::filesystem::path file;
        const char* why;
    } cases[] = {
        {dir / "pipe.log", "No such device or address"},  // no reader: refused, never waited on
        {dir / "folder.log", "Is a directory"},
        {"/dev/null", "not a regular file"},
        {dir / "missing" / "run.log", "No such file or directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.string());
        Journal journal;
        std::ostringstream err;
        const RunLog log(journal, err, c.file);
        journal.log("one");
        journal.log("two");
        // The whole output is compared, so the warning must come once, ahead of both lines, and
        // not again for the second one.
        EXPECT_EQ(err.str(), "triform: cannot keep the log in " + c.file.string() + ": " + c.why +
                                 "\nlog one\nlog two\n");
    }
}

TEST(RunLog, TheFileStopsAtItsCapWithOneClosingLine) {
    test::TempFolder dir;
    Journal journal;
    std::ostringstream err;
    const RunLog log(journal, err, dir / RunLog::kFileName);
    const std::string line(999, 'x');
    // Each journal line takes 999 + 5 = 1004 bytes, the 5 being "log " and the line break. The
    // count comes to about twice what the file may hold.
    const std::size_t lines = 2 * RunLog::kMaxFileBytes / (line.size() + 5);
    for (std::size_t i = 0; i < lines; ++i) journal.log(line);
    const std::string kept = contents(dir / RunLog::kFileName);
    EXPECT_LE(kept.size(), RunLog::kMaxFileBytes);
    // The file may stop short by about one 1004-byte line that no longer fitted; 1100 allows for
    // that and still shows that the file was nearly filled.
    EXPECT_GT(kept.size(), RunLog::kMaxFileBytes - 1100);
    EXPECT_TRUE(kept.ends_with("(the log is full; the rest went to standard error only)\n"));
    // The exact size also shows that the closing line goes to the file alone.
    EXPECT_EQ(err.str().size(), lines * (line.size() + 5)) << "the terminal gets every line";
}

}  // namespace
}  // namespace triform
