#pragma once
// Opens links with the desktop's opener (xdg-open): the program is started directly with the
// web address as its one argument (posix_spawnp, no shell), so nothing in the address is ever
// read as a command. Opt-in: the headless default is RecordingLinkOpener. Children are not
// waited for; finished ones are reaped on the next open and when the opener is destroyed.

#include <sys/types.h>
#include <functional>
#include <string>
#include <vector>

#include "platform/services/link_opener.h"

namespace triform {

class DesktopLinkOpener final : public LinkOpener {
public:
    /// Starts argv[0] (looked up in PATH) with the rest as its arguments; false with `error`
    /// filled when it could not be started.
    using Spawner = std::function<bool(const std::vector<std::string>& argv, std::string& error)>;

    /// `journal` must outlive the opener. `program` is the opener to run; `spawner` replaces
    /// the real start (tests pass one that only records).
    explicit DesktopLinkOpener(Journal& journal, std::string program = "xdg-open",
                               Spawner spawner = {});
    ~DesktopLinkOpener() override;

    /// The argument vector that opening `webAddress` starts: {program, webAddress}.
    std::vector<std::string> commandFor(const std::string& webAddress) const;

protected:
    bool launch(const std::string& webAddress) override;

private:
    bool spawn(const std::vector<std::string>& argv, std::string& error);
    void reap();

    std::string program_;
    Spawner spawner_;
    std::vector<pid_t> children_;
};

}  // namespace triform
