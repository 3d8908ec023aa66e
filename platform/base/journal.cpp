/*
 * Stores each line first, then hands the sink a reference to the stored copy; log() and logError()
 * add their prefix and go through write().
 */
#include "platform/base/journal.h"

namespace triform {

void Journal::write(std::string line) {
    lines_.push_back(std::move(line));
    if (sink_) sink_(lines_.back());
}

void Journal::log(std::string_view text) {
    write("log " + std::string(text));
}

void Journal::logError(std::string_view text) {
    write("log-error " + std::string(text));
}

}  // namespace triform
