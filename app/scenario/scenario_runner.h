#pragma once
// Runs scenario files, each as a fresh start of the application in a child process of its own
// (a fresh data folder, shared values reset, an empty journal), and prints one PASS / FAIL
// line per file and the closing "N passed, M failed".
//
// In must-fail mode (the runner's own self-tests) a file passes when it fails and its report
// holds the text of each of its `# expect-failure: TEXT` comments. Outside it, a file must hold
// at least one `expect`: a file that checks nothing fails, saying so.
//
// A folder given in place of a file runs every .scn file below it, in path order, each with its
// folder's rules, so one command runs the whole suite (`triform scenario scenarios`):
// - a file below a folder named must-fail/ runs in must-fail mode;
// - a folder holding a file named "scenes.txt" plays its files (and those of its subfolders)
//   against the scene folder named on that file's first line, relative to the folder holding
//   it, unless --scenes was given.
//
// Data folders are "<tmp>/triform-scenario-PID-XXXXXX"; one left behind by a runner that was
// killed (its PID no longer running) is removed when the next runner starts.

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
    /// --scenes was given: it holds for every file, over a folder's scenes.txt.
    bool scenesGiven = false;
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

    /// Removes the data folders of runners that are no longer running; returns how many.
    static int removeAbandonedDataFolders();

private:
    /// One file to run and the rules it runs with.
    struct Job {
        std::string file;
        std::filesystem::path scenes;
        bool mustFail = false;
    };
    /// The files and folders given, folders walked; false (with the reason printed) when one
    /// cannot be read.
    bool expand(std::vector<Job>& jobs);
    void expandFolder(const std::filesystem::path& folder, std::vector<Job>& jobs);

    bool runIsolated(const std::string& file);
    bool judge(const std::string& file, const std::vector<std::string>& expectedFailures,
               bool passed, const std::string& report);

    /// "triform-scenario-PID-": this runner's data folders.
    static std::string dataPrefix();

    RunnerOptions options_;
    std::ostream& out_;
    bool mustFail_ = false;  // the rules of the file being run
    std::filesystem::path scenes_ = "scenes";
};

}  // namespace triform
