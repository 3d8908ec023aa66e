// The triform program: the headless play-through and the scenario runner (see
// app/scenario/command_line.h for the command line).

#include <iostream>
#include <string>
#include <vector>

#include "app/scenario/command_line.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return triform::CommandLine::run(args, std::cout, std::cerr);
}
