#pragma once
// The `triform` program's command line:
//   triform --headless               the headless play-through: scenarios/demo.scn, narrated
//                                    (app/main.cpp opens the window for a bare `triform`)
//   triform play [--scenes DIR] [FILE]   the same for any scenario file
//   triform scenario [OPTIONS] FILE...   runs scenario files as tests
//   triform --help                   the commands and the scenario language

#include <ostream>
#include <string>
#include <vector>

namespace triform {

class CommandLine {
public:
    /// Runs the program for `args` (without the program name); returns the exit status.
    /// Never throws.
    static int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
    /// The --help text.
    static std::string help();

    /// The scenario the play-through runs when no file is given.
    static constexpr const char* kDemo = "scenarios/demo.scn";
};

}  // namespace triform
