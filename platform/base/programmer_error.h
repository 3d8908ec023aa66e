#pragma once
// Programmer mistakes (a broken invariant: a stale physics or navigation id, a handle resolved
// while another world is active) are loud. In debug and sanitizer builds (NDEBUG not defined)
// the program stops with the message on stderr; in release builds the message is written to
// stderr once per kind of mistake and the caller goes on with usable data (a zero, an empty
// handle), so a player's game never stops on one. Bad data is never a programmer mistake: it
// is logged with its file and line instead.
//
// Tests catch the mistakes they provoke with a ProgrammerErrors::Catch, in every build.

#include <string>
#include <string_view>
#include <vector>

namespace triform {

class ProgrammerErrors {
public:
    /// Reports the mistake `message` of kind `kind` (a fixed text such as "stale BodyId"):
    /// stops in debug builds, writes it once per kind in release builds. Never throws.
    static void report(std::string_view kind, std::string_view message) noexcept;

    /// While one lives (on this thread), reports are collected in it instead: nothing stops.
    class Catch {
    public:
        Catch();
        ~Catch();
        Catch(const Catch&) = delete;
        Catch& operator=(const Catch&) = delete;
        /// Every message reported since this was made, in order.
        const std::vector<std::string>& messages() const { return messages_; }

    private:
        friend class ProgrammerErrors;
        std::vector<std::string> messages_;
        Catch* outer_;
    };
};

}  // namespace triform
