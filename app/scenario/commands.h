#pragma once
// The scenario commands other than `expect ...` (see Expectations): setting up, time, the
// player, direct calls and the outside services. Each carries out one line on the session.

#include <string>
#include <vector>

#include "app/scenario/command_entry.h"

namespace triform {

class Commands {
public:
    /// Every command, in the order --help lists them.
    static const std::vector<CommandEntry>& all();
    /// The command named `name`, or nullptr.
    static const CommandEntry* find(const std::string& name);
};

}  // namespace triform
