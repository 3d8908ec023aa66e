/*
 * Keeps lines in arrival order; find() and count() start at the mark, while tail() ignores it.
 */
#include "app/scenario/scenario_journal.h"

#include <algorithm>

namespace triform {

void ScenarioJournal::add(const std::string& line) {
    lines_.push_back(line);
    if (listener_) listener_(lines_.back());
}

std::size_t ScenarioJournal::find(const JournalPattern& p, std::size_t from) const {
    // A `from` before the mark is raised to it: with the mark at 5 and `from` 2, the search starts
    // at 5.
    for (std::size_t i = std::max(from, mark_); i < lines_.size(); ++i)
        if (p.matches(lines_[i])) return i;
    return lines_.size();
}

std::size_t ScenarioJournal::count(const JournalPattern& p) const {
    std::size_t n = 0;
    for (std::size_t i = mark_; i < lines_.size(); ++i) n += p.matches(lines_[i]) ? 1 : 0;
    return n;
}

std::vector<std::string> ScenarioJournal::tail(std::size_t n) const {
    const std::size_t from = lines_.size() > n ? lines_.size() - n : 0;
    return {lines_.begin() + static_cast<std::ptrdiff_t>(from), lines_.end()};
}

}  // namespace triform
