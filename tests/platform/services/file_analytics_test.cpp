/*
 * Checks an event log that appends one JSON object per event to a file and also notes each event
 * in a journal. The tests log events against a temporary folder, then read the file back as parsed
 * lines and look in the journal for the event lines and for errors. Time comes from a function
 * handed to the logger, so expected timestamps can be exact. The failure tests put something
 * unwritable in the file's place and check that logging carries on with a single report per run of
 * failures.
 */
#include "platform/services/file_analytics.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/temp_folder.h"

namespace triform {
namespace {

using std::chrono::milliseconds;
using std::chrono::system_clock;

system_clock::time_point at(long long ms) {
    return system_clock::time_point(milliseconds(ms));
}

// Parsing throws on a line that is not complete JSON, so a torn or badly escaped line fails the
// test instead of being skipped.
std::vector<nlohmann::json> fileLines(const std::filesystem::path& file) {
    std::istringstream in(test::TempFolder::read(file));
    std::vector<nlohmann::json> out;
    for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
    return out;
}

// Searching backwards from position 0 can match only at the start of the line, so an event whose
// name contains the prefix text is not counted.
std::size_t errorCount(const Journal& journal) {
    std::size_t n = 0;
    for (const std::string& l : journal.lines()) n += l.rfind("log-error ", 0) == 0 ? 1 : 0;
    return n;
}

TEST(FileAnalytics, EachEventIsOneJsonLineWithItsTimeAndAJournalLine) {
    test::TempFolder dir;
    Journal journal;
    const auto file = dir / "user" / "analytics.jsonl";  // folder made on first write
    long long ms = 1714564800250;                        // 2024-05-01T12:00:00.250Z
    // The clock reads `ms` by reference, so raising it by 61'000 below moves the next event from
    // 12:00:00.250 to 12:01:01.250.
    FileAnalytics analytics(file, journal, [&ms] { return at(ms); });
    analytics.logEvent("level_start1");
    ms += 61'000;
    analytics.logEvent("level_complete4");
    analytics.logEvent("odd \"name\" \\ with\nbreak");

    const auto lines = fileLines(file);
    // Three lines for three events also shows that the line break inside the last name was
    // escaped; written raw it would have split the record.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0],
              (nlohmann::json{{"event", "level_start1"}, {"time", "2024-05-01T12:00:00.250Z"}}));
    EXPECT_EQ(lines[1],
              (nlohmann::json{{"event", "level_complete4"}, {"time", "2024-05-01T12:01:01.250Z"}}));
    EXPECT_EQ(lines[2]["event"], "odd \"name\" \\ with\nbreak");
    EXPECT_EQ(journal.lines()[0], "analytics level_start1");
    EXPECT_EQ(journal.lines()[1], "analytics level_complete4");
    EXPECT_EQ(errorCount(journal), 0u);

    // A later run appends to the same file.
    FileAnalytics again(file, journal, [] { return at(0); });
    again.logEvent("level_fail2");
    EXPECT_EQ(fileLines(file).size(), 4u);
}

TEST(FileAnalytics, TimesAreUtcWithMilliseconds) {
    struct Case {
        long long ms;
        const char* text;
    };
    // One millisecond before 1970 must round down to the previous second and give .999, where
    // rounding towards zero would give a wrong second. The other two cases cover leap days, 2000
    // being a century year that has one.
    const Case cases[] = {
        {0, "1970-01-01T00:00:00.000Z"},
        {-1, "1969-12-31T23:59:59.999Z"},
        {1709251199999, "2024-02-29T23:59:59.999Z"},
        {951782400000, "2000-02-29T00:00:00.000Z"},
    };
    for (const Case& c : cases) EXPECT_EQ(FileAnalytics::isoTime(at(c.ms)), c.text) << c.ms;
}

TEST(FileAnalytics, UnwritableFileIsReportedOnceAndNeverStopsTheGame) {
    test::TempFolder dir;
    Journal journal;
    const auto blocker = dir / "data";
    // A regular file stands where the folder should be, so the folder cannot be made and each
    // write fails.
    test::TempFolder::write(blocker, "a file where the folder should be");
    const auto file = blocker / "analytics.jsonl";
    FileAnalytics analytics(file, journal);

    analytics.logEvent("a");
    analytics.logEvent("b");
    EXPECT_EQ(errorCount(journal), 1u);
    // Event, error, event: the failure is reported after the line of the event that met it, and
    // the second failure adds no report.
    ASSERT_EQ(journal.size(), 3u);
    EXPECT_EQ(journal.lines()[0], "analytics a");
    EXPECT_NE(journal.lines()[1].find(file.string()), std::string::npos) << journal.lines()[1];
    EXPECT_EQ(journal.lines()[2], "analytics b");

    // Once it can be written again, a new failure is worth a new report.
    std::filesystem::remove(blocker);
    analytics.logEvent("c");
    // Only "c" is in the file, as "a" and "b" were dropped when they failed. This success also
    // makes the next failure reportable again.
    EXPECT_EQ(fileLines(file).size(), 1u);
    // The path is now a folder holding the log, so it has to be removed with its contents before a
    // file can block it again.
    std::filesystem::remove_all(blocker);
    test::TempFolder::write(blocker, "blocked again");
    analytics.logEvent("d");
    EXPECT_EQ(errorCount(journal), 2u);
}

// A named pipe in the log's place once hung the start of level 1 until something read it; a
// pipe, with or without a reader, and a device are refused at once, like an unwritable file.
TEST(FileAnalytics, OnlyARegularFileIsAppendedTo) {
    test::TempFolder dir;
    ASSERT_EQ(::mkfifo((dir / "pipe.jsonl").c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo((dir / "read.jsonl").c_str(), 0600), 0);
    // Opened without blocking, since a plain open for reading would wait for a writer. Holding it
    // open gives this pipe a reader, so the writer's open can succeed and the file type has to be
    // what refuses it.
    const int reader = ::open((dir / "read.jsonl").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    const struct {
        std::filesystem::path file;
        const char* why;
    } cases[] = {
        {dir / "pipe.jsonl", "No such device or address"},  // no reader: refused by the open
        {dir / "read.jsonl", "not a regular file"},
        {"/dev/null", "not a regular file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.string());
        Journal journal;
        FileAnalytics analytics(c.file, journal);
        analytics.logEvent("level_start");
        ASSERT_EQ(journal.size(), 2u);
        EXPECT_EQ(journal.lines()[1], "log-error analytics: cannot write " + c.file.string() +
                                          ": " + c.why +
                                          " (events are not kept until it can be written)");
    }
    char byte = 0;
    // A read gives 0 when no writer has the pipe open and -1 on an error; only a byte that got
    // through would give 1.
    EXPECT_LE(::read(reader, &byte, 1), 0) << "nothing was written into the pipe";
    ::close(reader);
}

}  // namespace
}  // namespace triform
