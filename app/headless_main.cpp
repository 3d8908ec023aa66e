// The triform program without a window: the scenario runner's commands only (scenario, play,
// --help; see app/scenario/command_line.h). The browser build runs it under node.

#include <iostream>
#include <string>
#include <vector>

#include "app/scenario/command_line.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    return triform::CommandLine::run(args, std::cout, std::cerr);
}
