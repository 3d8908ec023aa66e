#pragma once
// The journal: one line per outside effect (log lines, analytics events, ad calls and what the
// ad network does, scene loads, opened links, quit). Tests and the scenario runner read it; the
// headless runner prints it. Line formats are fixed by the scenario language, e.g.
// "log TEXT", "adnet loaded banner UNIT", "scene load GamePlay".

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace triform {

class Journal {
public:
    /// Appends one line. Never throws; the sink (if any) sees the line right after it is stored.
    void write(std::string line);

    /// Convenience for diagnostic log lines: writes "log TEXT".
    void log(std::string_view text);
    /// Writes "log-error TEXT".
    void logError(std::string_view text);

    /// All lines written so far, oldest first. Valid until the next write.
    const std::vector<std::string>& lines() const { return lines_; }
    std::size_t size() const { return lines_.size(); }
    void clear() { lines_.clear(); }

    /// Called with every line as it is written (the headless runner prints through this).
    /// Pass an empty function to stop.
    void setSink(std::function<void(const std::string&)> sink) { sink_ = std::move(sink); }

private:
    std::vector<std::string> lines_;
    std::function<void(const std::string&)> sink_;
};

}  // namespace triform
