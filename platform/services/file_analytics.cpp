/*
 * Records each event first as a journal line, then as one JSON object on its own line of a file.
 * logEvent takes the time, isoTime turns it into UTC text, and append writes the finished line.
 * Encoding and write failures end as journal errors, and reported_ carries the write state between
 * events.
 */
#include "platform/services/file_analytics.h"

#include <cstdio>
#include <ctime>
#include <nlohmann/json.hpp>
#include <string>
#include <system_error>

#include "platform/base/text_file.h"

namespace triform {

FileAnalytics::FileAnalytics(std::filesystem::path file, Journal& journal, WallClock clock)
    : file_(std::move(file)), journal_(journal), clock_(std::move(clock)) {}

std::string FileAnalytics::isoTime(std::chrono::system_clock::time_point time) {
    using namespace std::chrono;
    const auto ms = duration_cast<milliseconds>(time.time_since_epoch()).count();
    // Floor division, so that times before 1970 keep their milliseconds positive.
    std::time_t seconds = static_cast<std::time_t>(ms / 1000);
    long long millis = ms % 1000;
    if (millis < 0) {
        // For -1 ms the division gives 0 s and -1 ms; this makes it 999 ms of second -1, printed
        // as 1969-12-31T23:59:59.999Z.
        millis += 1000;
        --seconds;
    }
    std::tm parts{};
    gmtime_r(&seconds, &parts);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03lldZ", parts.tm_year + 1900,
                  parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec,
                  millis);
    return text;
}

bool FileAnalytics::append(const std::string& line, std::string& problem) const {
    std::error_code ec;
    if (file_.has_parent_path()) std::filesystem::create_directories(file_.parent_path(), ec);
    // A failure to create the directories is not checked above; it surfaces here, as the problem
    // of the open.
    const FileDescriptor out = TextFile::openToWrite(file_, true, problem);
    return out.valid() && TextFile::writeAll(out, line + '\n', problem);
}

void FileAnalytics::logEvent(std::string_view name) {
    journal_.write("analytics " + std::string(name));
    // An empty clock_ falls back to the system clock.
    const auto now = clock_ ? clock_() : std::chrono::system_clock::now();
    std::string line;
    try {
        // dump() escapes the name; bytes that are not UTF-8 are replaced rather than thrown on.
        line = nlohmann::json{{"time", isoTime(now)}, {"event", std::string(name)}}.dump(
            -1, ' ', false, nlohmann::json::error_handler_t::replace);
    } catch (const std::exception& e) {
        journal_.logError(std::string("analytics: cannot encode event: ") + e.what());
        return;
    }
    std::string problem;
    if (append(line, problem)) {
        reported_ = false;
    } else if (!reported_) {
        // Reports once per run of failures: if writes 1 to 3 fail, 4 succeeds and 5 fails, only 1
        // and 5 are reported.
        reported_ = true;
        journal_.logError("analytics: cannot write " + file_.string() + ": " + problem +
                          " (events are not kept until it can be written)");
    }
}

}  // namespace triform
