#pragma once
// Runs scenario files, each as a fresh start of the application in a child process of its own
// (a fresh data folder, shared values reset, an empty journal), and prints one PASS / FAIL
// line per file and the closing "N passed, M failed".
//
// In must-fail mode (the runner's own self-tests) a file passes when it fails and its report
// holds the text of each of its `# expect-failure: TEXT` comments.

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace triform {

struct RunnerOptions {
    /// The folder with build.json and the scene files.
    std::filesystem::path scenesDir = "scenes";
    /// Print each command and the journal lines it caused.
    bool verbose = false;
    /// Print "hash FILE HEX" of the final world state of each file.
    bool hash = false;
    /// Each file must fail as its `# expect-failure:` comments say.
    bool mustFail = false;
    /// Run each file in a child process (off: in this process, for a debugger).
    bool fork = true;
    /// Narrate instead of testing: the play-through.
    bool play = false;
    std::vector<std::string> files;
};

class ScenarioRunner {
public:
    /// Output goes to `out` (kept by reference).
    ScenarioRunner(RunnerOptions options, std::ostream& out)
        : options_(std::move(options)), out_(out) {}

    /// Runs every file and prints the summary; returns the exit status (0: nothing failed).
    int run();
    /// Runs one file in this process on the data folder `dataDir` and prints its report;
    /// true when it passed. Never throws.
    bool runFile(const std::string& file, const std::filesystem::path& dataDir);

private:
    bool runIsolated(const std::string& file);
    bool judge(const std::string& file, const std::vector<std::string>& expectedFailures,
               bool passed, const std::string& report);

    RunnerOptions options_;
    std::ostream& out_;
};

}  // namespace triform
