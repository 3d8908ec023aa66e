#pragma once
// Carries out a scenario file's lines one by one on a session and reports the first failure
// as the scenario language prints it: "FILE:LINE: COMMAND", what was expected and what was found
// (or why the command could not be carried out), then the last 20 journal lines.

#include <ostream>
#include <string>

#include "app/scenario/command_entry.h"
#include "app/scenario/play_narrator.h"
#include "app/scenario/scenario_session.h"
#include "app/scenario/script.h"

namespace triform {

class ScenarioExecutor {
public:
    struct Options {
        /// Print each command and the journal lines it caused.
        bool verbose = false;
        /// Narrate (the play-through): journal lines as sentences, comments, player actions.
        bool play = false;
    };

    /// Output goes to `out` (kept by reference).
    ScenarioExecutor(std::ostream& out, Options options)
        : out_(out), options_(options), narrator_(out) {}

    /// The command a line names and where its arguments start; nullptr with `error` for an
    /// unknown word.
    static const CommandEntry* lookup(const ScriptLine& line, std::size_t& firstArg,
                                      std::string& error);
    /// Checks that every line names a known command before anything runs. False with the
    /// failure report in `report`.
    static bool check(const Script& script, const std::string& file, std::string& report);

    /// Runs every line. False at the first failure, with its report in `report` (the caller
    /// prints it). Never throws.
    bool run(const Script& script, const std::string& file, ScenarioSession& session,
             std::string& report);

private:
    static std::string header(const std::string& file, const ScriptLine& line);
    static std::string journalTail(const ScenarioJournal& journal);

    std::ostream& out_;
    Options options_;
    PlayNarrator narrator_;
};

}  // namespace triform
