#pragma once
// Analytics: the game logs named events ("level_complete4", ...). An implementation never
// blocks the frame for long and never fails the caller; problems are reported in the journal.

#include <string_view>

namespace triform {

class Analytics {
public:
    virtual ~Analytics() = default;

    /// Records one event by name; the journal gets "analytics NAME".
    virtual void logEvent(std::string_view name) = 0;
};

}  // namespace triform
