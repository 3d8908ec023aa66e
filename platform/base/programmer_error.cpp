/*
 * Sends each reported mistake to the innermost Catch alive on the calling thread or, without one,
 * to stderr. Catches form a per-thread stack linked through outer_, so they must be destroyed on
 * the thread that made them, in reverse order of construction.
 */
#include "platform/base/programmer_error.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <set>

namespace triform {

namespace {
thread_local ProgrammerErrors::Catch* gCatch = nullptr;
}  // namespace

ProgrammerErrors::Catch::Catch() : outer_(gCatch) {
    gCatch = this;
}

ProgrammerErrors::Catch::~Catch() {
    gCatch = outer_;
}

void ProgrammerErrors::report(std::string_view kind, std::string_view message) noexcept {
    try {
        if (gCatch) {
            gCatch->messages_.emplace_back(message);
            return;
        }
#ifdef NDEBUG
        static std::mutex mutex;
        static std::set<std::string, std::less<>> said;
        std::lock_guard<std::mutex> lock(mutex);
        // The set remembers kinds, not messages: a second report of a kind is dropped even when
        // its text differs.
        if (!said.emplace(kind).second) return;
        std::fprintf(stderr, "programmer error (said once): %.*s\n",
                     static_cast<int>(message.size()), message.data());
#else
        (void)kind;
        std::fprintf(stderr, "programmer error: %.*s\n", static_cast<int>(message.size()),
                     message.data());
        std::abort();
#endif
    } catch (...) {  // out of memory while reporting: nothing more to do
    }
}

}  // namespace triform
