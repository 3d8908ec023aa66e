#include "app/scenario/scenario_runner.h"

#include <sys/wait.h>
#include <unistd.h>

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

namespace triform {

int ScenarioRunner::run() {
    std::vector<std::pair<std::string, bool>> results;
    for (const std::string& file : options_.files) {
        bool passed = false;
        if (options_.fork && !options_.play) {
            passed = runIsolated(file);
        } else {
            TempFolder data("triform-scenario-");
            if (!data.ok()) {
                out_ << file << ": " << data.error() << "\n";
            } else {
                passed = runFile(file, data.path());
            }
        }
        results.emplace_back(file, passed);
    }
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

bool ScenarioRunner::runIsolated(const std::string& file) {
    TempFolder data("triform-scenario-");
    if (!data.ok()) {
        out_ << file << ": " << data.error() << "\n";
        return false;
    }
    out_.flush();
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0) {
        out_ << file << ": cannot start a process for it: " << std::strerror(errno) << "\n";
        return false;
    }
    if (child == 0) {
        const bool passed = runFile(file, data.path());
        out_.flush();
        std::fflush(nullptr);
        std::exit(passed ? 0 : 1);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) {
            out_ << file << ": lost its process: " << std::strerror(errno) << "\n";
            return false;
        }
    }
    if (WIFSIGNALED(status)) {
        const int sig = WTERMSIG(status);
        out_ << file << ": the run crashed (signal " << sig << ", " << strsignal(sig) << ")\n";
        return false;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool ScenarioRunner::judge(const std::string& file,
                           const std::vector<std::string>& expectedFailures, bool passed,
                           const std::string& report) {
    if (!options_.mustFail) {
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
            return judge(file, script.expectedFailures(), false,
                         file + (hasLine ? ":" : ": ") + why + "\n");
        }
        std::string report;
        if (!ScenarioExecutor::check(script, file, report))
            return judge(file, script.expectedFailures(), false, report);
        bool passed = false;
        {
            ScenarioSession session(options_.scenesDir, dataDir);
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
        out_ << file << ": the runner stopped: " << e.what() << "\n";
    } catch (...) {
        out_ << file << ": the runner stopped on an unknown error\n";
    }
    return false;
}

}  // namespace triform
