/*
 * Turns the files and folders it was given into a list of jobs, runs them one after another and
 * adds up the verdicts. run() first clears leftovers of dead runners, then expand() builds the
 * jobs, and each job's rules are copied into mustFail_ and scenes_ before its file runs. Those two
 * members are how runFile() and judge() learn the rules, so they must be set first. With forking
 * on, runIsolated() makes the child call runFile(), and the verdict comes back as the child's exit
 * status; otherwise runFile() is called directly.
 */
#include "app/scenario/scenario_runner.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>

#include "app/scenario/scenario_executor.h"
#include "app/scenario/scenario_session.h"
#include "app/scenario/script.h"
#include "app/scenario/state_hash.h"
#include "app/scenario/temp_folder.h"
#include "platform/base/text_file.h"

namespace triform {

namespace {

constexpr const char* kDataPrefix = "triform-scenario-";

// Compares whole folder names of the parent path, so "must-fail-old/a.scn" does not match
// "must-fail", and neither does a file that has that name itself.
bool below(const std::filesystem::path& file, const char* folderName) {
    for (const std::filesystem::path& part : file.parent_path())
        if (part == folderName) return true;
    return false;
}

}  // namespace

int ScenarioRunner::removeAbandonedDataFolders() {
    std::error_code ec;
    const std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    if (ec) return 0;
    int removed = 0;
    for (std::filesystem::directory_iterator it(base, ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.rfind(kDataPrefix, 0) != 0) continue;
        // triform-scenario-PID-XXXXXX: only ours, a real folder, of a process that is gone.
        const std::string rest = name.substr(std::strlen(kDataPrefix));
        // The PID must be 1 to 9 digits running right up to the dash, which keeps std::stol from
        // throwing. For "1234-abcdef" the dash and the first non-digit are both at 4, so it is
        // accepted; for "12x4-abcdef" they are at 4 and 2, so it is skipped.
        const auto dash = rest.find('-');
        if (dash == std::string::npos || dash == 0 || dash > 9 ||
            rest.find_first_not_of("0123456789") != dash)
            continue;
        const pid_t pid = static_cast<pid_t>(std::stol(rest.substr(0, dash)));
        struct stat info {};
        // lstat does not follow a symbolic link, so a link with a matching name is skipped instead
        // of being taken for the folder it points to.
        if (::lstat(it->path().c_str(), &info) != 0 || !S_ISDIR(info.st_mode) ||
            info.st_uid != ::geteuid())
            continue;
        // Signal 0 delivers nothing and just tests whether the process exists. ESRCH alone proves
        // it is gone: EPERM, for one, means it runs under another user, so its folder stays.
        if (pid == ::getpid() || ::kill(pid, 0) == 0 || errno != ESRCH) continue;
        std::error_code ignored;
        if (std::filesystem::remove_all(it->path(), ignored) > 0) ++removed;
    }
    return removed;
}

void ScenarioRunner::expandFolder(const std::filesystem::path& folder, std::vector<Job>& jobs) {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    for (std::filesystem::recursive_directory_iterator it(folder, ec), end; !ec && it != end;
         it.increment(ec))
        if (it->is_regular_file() && it->path().extension() == ".scn") files.push_back(it->path());
    // Directory iteration has no defined order; sorting makes the run order the same each time.
    std::sort(files.begin(), files.end());
    for (const std::filesystem::path& f : files) {
        Job job{f.string(), options_.scenesDir, options_.mustFail || below(f, "must-fail")};
        if (!options_.scenesGiven) {
            // The nearest scenes.txt between the file and the folder given.
            for (std::filesystem::path d = f.parent_path(); !d.empty(); d = d.parent_path()) {
                std::string text, why;
                if (TextFile::read(d / "scenes.txt", 4096, text, why)) {
                    // The first line is joined to the folder holding scenes.txt and tidied as
                    // text, without touching the disk: "../../scenes" in scenarios/a becomes
                    // scenarios/a/../../scenes, then "scenes".
                    const std::string first = text.substr(0, text.find_first_of("\r\n"));
                    job.scenes = (d / first).lexically_normal();
                    break;
                }
                // Stops the climb at the folder given. The second test ends it at the filesystem
                // root, whose parent is itself and would otherwise loop for ever.
                if (d == folder || d == d.parent_path()) break;
            }
        }
        jobs.push_back(std::move(job));
    }
}

bool ScenarioRunner::expand(std::vector<Job>& jobs) {
    for (const std::string& item : options_.files) {
        std::error_code ec;
        if (std::filesystem::is_directory(item, ec)) {
            const std::size_t before = jobs.size();
            expandFolder(item, jobs);
            // Comparing sizes finds a folder that added no job. It fails the whole run before any
            // file starts, so a mistyped folder cannot end as "0 failed".
            if (jobs.size() == before) {
                out_ << item << ": the folder holds no .scn file\n";
                return false;
            }
            continue;
        }
        jobs.push_back({item, options_.scenesDir, options_.mustFail});
    }
    return true;
}

int ScenarioRunner::run() {
    removeAbandonedDataFolders();
    std::vector<Job> jobs;
    if (!expand(jobs)) {
        out_ << "0 passed, 1 failed\n";
        return 1;
    }
    std::vector<std::pair<std::string, bool>> results;
    for (const Job& job : jobs) {
        const std::string& file = job.file;
        mustFail_ = job.mustFail;
        scenes_ = job.scenes;
        bool passed = false;
        // The play-through stays in this process even when forking is on.
        if (options_.fork && !options_.play) {
            passed = runIsolated(file);
        } else {
            TempFolder data(dataPrefix());
            if (!data.ok()) {
                out_ << file << ": " << data.error() << "\n";
            } else {
                passed = runFile(file, data.path());
            }
        }
        results.emplace_back(file, passed);
    }
    // The play-through prints no PASS / FAIL lines, and succeeds when exactly one file was run and
    // it passed.
    if (options_.play) return results.size() == 1 && results[0].second ? 0 : 1;
    int passedCount = 0, failedCount = 0;
    for (const auto& [file, passed] : results) {
        out_ << (passed ? "PASS " : "FAIL ") << file << "\n";
        (passed ? passedCount : failedCount)++;
    }
    out_ << passedCount << " passed, " << failedCount << " failed\n";
    out_.flush();
    return failedCount == 0 ? 0 : 1;
}

std::string ScenarioRunner::dataPrefix() {
    return kDataPrefix + std::to_string(::getpid()) + "-";
}

bool ScenarioRunner::runIsolated(const std::string& file) {
    TempFolder data(dataPrefix());
    if (!data.ok()) {
        out_ << file << ": " << data.error() << "\n";
        return false;
    }
    // Text still buffered at the fork would be copied into the child and printed twice, so both
    // the stream and the C buffers are emptied first.
    out_.flush();
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0 && errno == ENOSYS) {
        // No processes to be had (the browser build under node): in this one, as --no-fork.
        return runFile(file, data.path());
    }
    if (child < 0) {
        out_ << file << ": cannot start a process for it: " << std::strerror(errno) << "\n";
        return false;
    }
    if (child == 0) {
        const bool passed = runFile(file, data.path());
        out_.flush();
        std::fflush(nullptr);
        // std::exit ends the child without destroying its locals, so the child's copy of `data` is
        // never destroyed; the parent's copy is, once the child has ended. It also keeps the child
        // from returning into run() and going on with the remaining jobs.
        std::exit(passed ? 0 : 1);
    }
    int status = 0;
    // A signal arriving in the parent can interrupt the wait with EINTR; the child is still there
    // then, so the wait is repeated.
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) {
            out_ << file << ": lost its process: " << std::strerror(errno) << "\n";
            return false;
        }
    }
    // A crash costs this file its pass and nothing more: the parent reports the signal and run()
    // goes on to the next job.
    if (WIFSIGNALED(status)) {
        const int sig = WTERMSIG(status);
        out_ << file << ": the run crashed (signal " << sig << ", " << strsignal(sig) << ")\n";
        return false;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Turns the raw outcome into the verdict under the current mustFail_. In must-fail mode a file
// that declares no expected failure is refused before its outcome counts, since any failure at all
// would otherwise satisfy it.
bool ScenarioRunner::judge(const std::string& file,
                           const std::vector<std::string>& expectedFailures, bool passed,
                           const std::string& report) {
    if (!mustFail_) {
        if (!passed) out_ << report;
        return passed;
    }
    if (expectedFailures.empty()) {
        if (!passed) out_ << report;
        out_ << file << ": a must-fail file declares the failure it expects in a comment "
             << "\"# expect-failure: TEXT\"\n";
        return false;
    }
    if (passed) {
        out_ << file << ": passed, but it must fail with \"" << expectedFailures.front() << "\"\n";
        return false;
    }
    bool all = true;
    for (const std::string& text : expectedFailures) {
        if (report.find(text) != std::string::npos) continue;
        // `all` is still true at the first missing text, so the report is printed once, however
        // many texts are missing.
        if (all) out_ << report;
        out_ << file << ": failed, but its report does not say \"" << text << "\"\n";
        all = false;
    }
    if (all && options_.verbose) out_ << "(failed as expected)\n" << report;
    return all;
}

bool ScenarioRunner::runFile(const std::string& file, const std::filesystem::path& dataDir) {
    try {
        Script script;
        std::string why;
        if (!script.load(file, why)) {
            // Syntax errors come as "LINE: why"; an unreadable file without a line.
            const bool hasLine = !why.empty() && why[0] >= '0' && why[0] <= '9';
            // Load and check errors go through judge() too, so a must-fail file can expect them.
            // After a syntax error just the lines before it are kept, so the expect-failure
            // comment has to stand above the faulty line.
            return judge(file, script.expectedFailures(), false,
                         file + (hasLine ? ":" : ": ") + why + "\n");
        }
        std::string report;
        if (!ScenarioExecutor::check(script, file, report))
            return judge(file, script.expectedFailures(), false, report);
        // Must-fail files are exempt, as their declared failure is what gets checked, and so is
        // the play-through, which narrates.
        if (!mustFail_ && !options_.play && !script.hasExpectation())
            return judge(file, {}, false,
                         file +
                             ": the file has no expectation, so it checks nothing (add an "
                             "\"expect\" command)\n");
        bool passed = false;
        {
            // The inner block ends the session, and with it the application, before the verdict is
            // given. The hash is taken inside it because it needs the world still alive.
            ScenarioSession session(scenes_, dataDir);
            ScenarioExecutor::Options eo;
            eo.verbose = options_.verbose;
            eo.play = options_.play;
            ScenarioExecutor executor(out_, eo);
            passed = executor.run(script, file, session, report);
            if (options_.hash) {
                out_ << "hash " << file << " " << StateHash::hex(StateHash::of(session.world()))
                     << "\n";
                if (options_.verbose) out_ << StateHash::describe(session.world());
            }
        }
        return judge(file, script.expectedFailures(), passed, report);
    } catch (const std::exception& e) {
        // An exception bypasses judge(), so the file fails even in must-fail mode, whatever texts
        // it declared.
        out_ << file << ": the runner stopped: " << e.what() << "\n";
    } catch (...) {
        out_ << file << ": the runner stopped on an unknown error\n";
    }
    return false;
}

}  // namespace triform
