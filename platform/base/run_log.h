#pragma once
// The log of one run of the game in a window: every log line of the journal ("log ..." and
// "log-error ...") goes to standard error and to a file in the user's data folder, so that what
// the game said at start-up (a damaged save kept aside, a bad settings file) can be read in the
// terminal and, after the run, in the file. Lines the journal took before the log began are
// written first, so nothing said while the application was being built is lost.
//
// Decisions of ours:
// - The file holds the last run only: it is emptied when the log begins.
// - The file is an outside file: only a regular file is written (a named pipe or a device in
//   its place is refused at once), and it stops at kMaxFileBytes with one closing line. A file
//   that cannot be written is said once on standard error; the log goes on there.

#include <cstddef>
#include <filesystem>
#include <ostream>
#include <string>

#include "platform/base/journal.h"
#include "platform/base/text_file.h"

namespace triform {

class RunLog {
public:
    /// The log file's name in the data folder.
    static constexpr const char* kFileName = "last_run.log";
    /// The file stops growing here.
    static constexpr std::size_t kMaxFileBytes = 1u << 20;

    /// Begins the log of `journal` on `err` and `file`; both must outlive this. Ends (the
    /// journal's sink taken away) when destroyed.
    RunLog(Journal& journal, std::ostream& err, const std::filesystem::path& file);
    ~RunLog();
    RunLog(const RunLog&) = delete;
    RunLog& operator=(const RunLog&) = delete;

private:
    void line(const std::string& text);
    void toFile(const std::string& text);

    Journal& journal_;
    std::ostream& err_;
    FileDescriptor file_;
    std::size_t written_ = 0;
};

}  // namespace triform
