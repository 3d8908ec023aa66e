#pragma once
// The embedded analytics backend: each event is appended, as one JSON line
//   {"event":"level_complete4","time":"2024-05-01T12:00:00.250Z"}
// (time in UTC, ISO-8601, milliseconds), to a file in the user's data folder, and written to
// the journal as "analytics NAME". The folder is made if missing. Only a regular file is
// appended to: a named pipe or a device in its place is refused at once, as a file that
// cannot be written. A file that cannot be written is reported once with journal.logError
// (again only after a later write has succeeded); the event still reaches the journal and
// the caller never sees a failure.

#include <chrono>
#include <filesystem>
#include <functional>

#include "platform/base/journal.h"
#include "platform/services/analytics.h"

namespace triform {

class FileAnalytics final : public Analytics {
public:
    using WallClock = std::function<std::chrono::system_clock::time_point()>;

    /// Appends to `file`; `journal` must outlive this. `clock` gives event times (the system
    /// clock when empty).
    FileAnalytics(std::filesystem::path file, Journal& journal, WallClock clock = {});

    void logEvent(std::string_view name) override;

    /// The file events are appended to.
    const std::filesystem::path& file() const { return file_; }
    /// Formats a time as the lines carry it: "YYYY-MM-DDTHH:MM:SS.mmmZ" (UTC).
    static std::string isoTime(std::chrono::system_clock::time_point time);

private:
    bool append(const std::string& line, std::string& problem) const;

    std::filesystem::path file_;
    Journal& journal_;
    WallClock clock_;
    bool reported_ = false;
};

}  // namespace triform
