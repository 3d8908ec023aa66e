/*
 * Turns the argument list into RunnerOptions and hands them to ScenarioRunner, whose status
 * becomes the program's. The play-through and the test mode share one option loop; the mode
 * decides which options are accepted and how many files are needed. A usage mistake ends with
 * status 2, a missing play-through file or an exception with 1. The help text takes its command
 * lists from the same tables the scenario language uses.
 */
#include "app/scenario/command_line.h"

#include <exception>
#include <filesystem>

#include "app/scenario/commands.h"
#include "app/scenario/expectations.h"
#include "app/scenario/scenario_runner.h"

namespace triform {

namespace {

// A new table entry shows up in the help without a change here.
void list(std::string& s, const std::vector<CommandEntry>& entries) {
    for (const CommandEntry& c : entries) {
        s += "  " + std::string(c.usage) + "\n";
        s += "      " + std::string(c.summary) + "\n";
    }
}

// Returns the status so that a caller can report and leave in one statement.
int usageError(std::ostream& err, const std::string& why) {
    err << "triform: " << why << "\nRun triform --help for the commands.\n";
    return 2;
}

}  // namespace

std::string CommandLine::help() {
    std::string s =
        "Usage:\n"
        "  triform [--fullscreen] [--size WxH] [--scenes DIR]\n"
        "      opens the game's window (with a display; else as --headless)\n"
        "  triform --headless [--scenes DIR] [FILE]\n"
        "      plays scenarios/demo.scn (or FILE) headless and tells what happens\n"
        "  triform play [--scenes DIR] [FILE]\n"
        "      the same play-through for any scenario file\n"
        "  triform scenario [--verbose] [--hash] [--scenes DIR] [--must-fail] [--no-fork] FILE...\n"
        "      plays each file against the scenes, headless, and checks what it expects;\n"
        "      a FOLDER runs every .scn below it with its folder's rules (must-fail/ folders,\n"
        "      scenes.txt), so `triform scenario scenarios` runs the whole suite;\n"
        "      prints PASS or FAIL per file and \"N passed, M failed\"; exit status 0 when none "
        "failed\n"
        "  triform --help\n"
        "      this text\n"
        "\n"
        "Options of triform scenario:\n"
        "  --verbose     print each command and the journal lines it caused\n"
        "  --hash        print \"hash FILE HEX\", a hash of the final world state (determinism "
        "check)\n"
        "  --scenes DIR  the folder with build.json and the scene files (default: scenes)\n"
        "  --must-fail   each file must fail with what its \"# expect-failure: TEXT\" comments "
        "say\n"
        "  --no-fork     run the files in this process, one after another (for a debugger)\n"
        "\n"
        "Scenario files: one command per line; '#' starts a comment; texts with spaces in double\n"
        "quotes (\\\" and \\\\ escape). {CLASS.FIELD} in any argument stands for the field's "
        "value.\n"
        "Targets: CLASS, CLASS[I], CLASS@/path, CLASS.FIELD, CLASS.FIELD[I], tag:TAG, /A/B/C,\n"
        "each optionally followed by #I (child I).\n"
        "\n"
        "Commands:\n";
    list(s, Commands::all());
    s += "\nExpectations:\n";
    list(s, Expectations::all());
    return s;
}

// The first word settles the mode, the loop reads the rest, and only then is anything run, so a
// wrong option late in the line stops the command before any scenario starts.
int CommandLine::run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    try {
        RunnerOptions o;
        std::size_t i = 0;
        // Holds when there are no arguments or the first one is an option. That is how main() gets
        // the demo after it has removed "--headless".
        std::string mode = "play";
        if (!args.empty()) {
            if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
                out << help();
                return 0;
            }
            if (args[0] == "scenario" || args[0] == "play") {
                mode = args[0];
                i = 1;
            } else if (args[0].rfind("--", 0) != 0) {
                // A bare file name is not a command, which is why main() puts "play" in front of
                // the file after "--headless".
                return usageError(err, "unknown command \"" + args[0] + "\"");
            }
        }
        for (; i < args.size(); ++i) {
            const std::string& a = args[i];
            if (a == "--scenes") {
                if (i + 1 >= args.size()) return usageError(err, "--scenes needs a folder");
                // Steps over the folder, which would otherwise be read as a scenario file on the
                // next round.
                o.scenesDir = args[++i];
                // Set even when the folder given equals the default, so the runner can tell a
                // choice from no choice.
                o.scenesGiven = true;
            } else if (a == "--help" || a == "-h") {
                out << help();
                return 0;
            } else if (mode == "scenario" && a == "--verbose") {
                // The mode is part of the test, so `triform play --verbose` falls through to the
                // unknown option error.
                o.verbose = true;
            } else if (mode == "scenario" && a == "--hash") {
                o.hash = true;
            } else if (mode == "scenario" && a == "--must-fail") {
                o.mustFail = true;
            } else if (mode == "scenario" && a == "--no-fork") {
                o.fork = false;
            } else if (a.rfind("--", 0) == 0) {
                // Only two dashes mark an option here; a word with a single dash, other than -h,
                // is taken as a file.
                return usageError(err, "unknown option \"" + a + "\"");
            } else {
                o.files.push_back(a);
            }
        }
        if (mode == "scenario") {
            if (o.files.empty()) return usageError(err, "triform scenario needs at least one file");
            return ScenarioRunner(o, out).run();
        }
        // The play-through.
        if (o.files.size() > 1) return usageError(err, "triform play takes one file");
        if (o.files.empty()) o.files.push_back(kDemo);
        o.play = true;
        // The play-through runs in this process, as with --no-fork.
        o.fork = false;
        // With an error code, exists() answers false instead of throwing, so a path that cannot be
        // examined gets the same message as a missing one.
        std::error_code ec;
        if (!std::filesystem::exists(o.files[0], ec)) {
            err << "triform: there is no " << o.files[0]
                << (o.files[0] == kDemo ? " yet: the demo play-through has not been written" : "")
                << " (run from the game's folder)\n";
            return 1;
        }
        out << "Playing " << o.files[0] << " on the scenes in " << o.scenesDir.string()
            << ", headless.\n";
        const int status = ScenarioRunner(o, out).run();
        out << (status == 0 ? "\nThe play-through ended.\n"
                            : "\nThe play-through stopped at a failed step.\n");
        return status;
    } catch (const std::exception& e) {
        // Both handlers fall through to status 1, which keeps the promise that nothing is thrown
        // to the caller.
        err << "triform: " << e.what() << "\n";
    } catch (...) {
        err << "triform: an unknown error\n";
    }
    return 1;
}

}  // namespace triform
