/*
 * Copies the log lines of a journal to a stream and to a file of limited size. The constructor
 * opens the file, replays what the journal already holds, then becomes its sink; from there line()
 * filters and toFile() counts bytes.
 */
#include "platform/base/run_log.h"

#include <string_view>

namespace triform {

namespace {

bool isLogLine(const std::string& line) {
    return line.starts_with("log ") || line.starts_with("log-error ");
}

constexpr std::string_view kFull = "(the log is full; the rest went to standard error only)\n";

}  // namespace

RunLog::RunLog(Journal& journal, std::ostream& err, const std::filesystem::path& file)
    : journal_(journal), err_(err) {
    std::string problem;
    file_ = TextFile::openToWrite(file, false, problem);
    if (!file_.valid())
        err_ << "triform: cannot keep the log in " << file.string() << ": " << problem << "\n";
    // Old lines go out before the sink is set, so they stand ahead of new ones.
    for (const std::string& l : journal_.lines()) line(l);
    journal_.setSink([this](const std::string& l) { line(l); });
}

RunLog::~RunLog() {
    journal_.setSink({});
}

void RunLog::line(const std::string& text) {
    if (!isLogLine(text)) return;
    err_ << text << '\n';
    toFile(text);
}

void RunLog::toFile(const std::string& text) {
    if (!file_.valid()) return;
    std::string problem;
    // Room for the closing line is held back here, so it still fits when a line does not.
    const bool fits = written_ + text.size() + 1 + kFull.size() <= kMaxFileBytes;
    const bool written =
        fits ? TextFile::writeAll(file_, text, problem) && TextFile::writeAll(file_, "\n", problem)
             : TextFile::writeAll(file_, kFull, problem);
    written_ += text.size() + 1;
    if (!fits || !written) file_ = FileDescriptor();  // full, or a full disk: the file ends here
}

}  // namespace triform
