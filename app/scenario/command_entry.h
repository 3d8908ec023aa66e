#pragma once
// One entry of the scenario language's command tables (Commands, Expectations): the words
// that pick it, how it is written, what it does, and the function that carries it out.

namespace triform {

class Step;

struct CommandEntry {
    const char* name;      ///< the first word; for an expectation the word after "expect"
    const char* usage;     ///< how it is written, for messages and --help
    const char* summary;   ///< what it does, for --help
    const char* subwords;  ///< "down|up": the next word must be one of these; "" for any
    bool (*run)(Step&);    ///< carries it out; false when the step failed
};

}  // namespace triform
