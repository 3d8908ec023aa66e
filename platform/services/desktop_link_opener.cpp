/*
 * Starts the opener as a child process and keeps its pid until the exit status can be collected.
 * launch() reaps first, then passes the arguments to the injected spawner or, without one, to
 * spawn(). Only spawn() adds to children_.
 */
#include "platform/services/desktop_link_opener.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstring>

// POSIX leaves this declaration to the program; spawn() passes it on, so the child inherits the
// environment.
extern char** environ;

namespace triform {

DesktopLinkOpener::DesktopLinkOpener(Journal& journal, std::string program, Spawner spawner)
    : LinkOpener(journal), program_(std::move(program)), spawner_(std::move(spawner)) {}

DesktopLinkOpener::~DesktopLinkOpener() {
    reap();
}

std::vector<std::string> DesktopLinkOpener::commandFor(const std::string& webAddress) const {
    return {program_, webAddress};
}

bool DesktopLinkOpener::launch(const std::string& webAddress) {
    reap();
    const std::vector<std::string> argv = commandFor(webAddress);
    std::string error;
    const bool started = spawner_ ? spawner_(argv, error) : spawn(argv, error);
    if (!started) {
        journal().logError("link: cannot start " + program_ + " for " + webAddress + ": " + error);
    }
    return started;
}

bool DesktopLinkOpener::spawn(const std::vector<std::string>& argv, std::string& error) {
    // The array must end in a null pointer. Its pointers refer to argv's strings, which outlive
    // the call.
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    // The opener must not read the game's input or write into its output.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    // The error number is the return value, not errno, hence strerror(rc) below.
    const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        error = std::strerror(rc);
        return false;
    }
    children_.push_back(pid);
    return true;
}

void DesktopLinkOpener::reap() {
    std::erase_if(children_, [](pid_t pid) {
        int status = 0;
        // WNOHANG returns 0 for a child still running, so its pid is kept and nothing blocks.
        return waitpid(pid, &status, WNOHANG) != 0;  // exited, or not ours any more
    });
}

}  // namespace triform
