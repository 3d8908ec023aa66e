#pragma once
// The journal of one scenario run: every line the application wrote, across restarts (each
// new world's journal feeds this one through Journal::setSink), and the point of the last
// `journal mark`.

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "app/scenario/journal_pattern.h"

namespace triform {

class ScenarioJournal {
public:
    /// Appends a line and tells the listener (if any).
    void add(const std::string& line);
    /// Called with every line as it arrives (the play-through prints through this).
    void setListener(std::function<void(const std::string&)> listener) {
        listener_ = std::move(listener);
    }

    /// All lines, oldest first. Valid until the next add().
    const std::vector<std::string>& lines() const { return lines_; }
    std::size_t size() const { return lines_.size(); }

    /// Later journal expectations look only at lines from here on.
    void mark() { mark_ = lines_.size(); }
    /// Index of the first line journal expectations look at.
    std::size_t markIndex() const { return mark_; }

    /// Index (from markIndex(), at or after `from`) of the first matching line, or size().
    std::size_t find(const JournalPattern& p, std::size_t from) const;
    /// Number of matching lines since the mark.
    std::size_t count(const JournalPattern& p) const;
    /// The last `n` lines (fewer when there are fewer).
    std::vector<std::string> tail(std::size_t n) const;

private:
    std::vector<std::string> lines_;
    std::size_t mark_ = 0;
    std::function<void(const std::string&)> listener_;
};

}  // namespace triform
