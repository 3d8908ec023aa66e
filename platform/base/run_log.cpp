#include "platform/base/run_log.h"

#include <unistd.h>

#include <cerrno>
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
    const bool fits = written_ + text.size() + 1 + kFull.size() <= kMaxFileBytes;
    const std::string_view parts[] = {fits ? std::string_view(text) : kFull, "\n"};
    for (std::size_t i = 0; i < (fits ? 2u : 1u); ++i) {
        std::string_view rest = parts[i];
        while (!rest.empty()) {
            const ssize_t n = ::write(file_.get(), rest.data(), rest.size());
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {  // a full disk: the file ends here
                file_ = FileDescriptor();
                return;
            }
            rest.remove_prefix(static_cast<std::size_t>(n));
            written_ += static_cast<std::size_t>(n);
        }
    }
    if (!fits) file_ = FileDescriptor();
}

}  // namespace triform
