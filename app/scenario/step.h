#pragma once
// One command being carried out: its arguments (with {CLASS.FIELD} filled in), the session it
// acts on, and how it ended: done, an expectation not met (what was expected, what was found),
// or an error (it could not be carried out, and why).

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/scenario/scenario_session.h"
#include "app/scenario/script.h"
#include "app/scenario/target_resolver.h"

namespace triform {

class Step {
public:
    /// The command on `line` whose arguments start at word `firstArg`; `usage` is the form
    /// messages quote.
    Step(ScenarioSession& session, const ScriptLine& line, std::size_t firstArg, const char* usage);

    ScenarioSession& session() { return session_; }
    World& world() { return session_.world(); }
    TargetResolver resolver() { return session_.resolver(); }
    const ScriptLine& line() const { return line_; }

    /// Fills {CLASS.FIELD} in every argument (as the world is now). False (an error set) when
    /// a field cannot be read.
    bool expandArguments();

    // --- Arguments ---------------------------------------------------------------------
    std::size_t count() const { return args_.size(); }
    /// Argument i with its fields filled in (after expandArguments), or as written.
    const Word& arg(std::size_t i) const { return args_[i]; }
    const std::string& word(std::size_t i) const { return args_[i].text; }
    /// Argument i as written in the file.
    const Word& rawArg(std::size_t i) const { return raw_[i]; }
    /// The value argument i stands for.
    Value value(std::size_t i) const;
    /// Fails (with the usage) unless there are min..max arguments.
    bool needArgs(std::size_t min, std::size_t max);
    /// Argument i as a number / whole number / number >= 0; fails naming `what`.
    bool number(std::size_t i, const char* what, double& out);
    bool integer(std::size_t i, const char* what, std::int64_t& out);
    bool nonNegative(std::size_t i, const char* what, double& out);
    /// Argument i as a target resolved in the world.
    bool target(std::size_t i, Resolved& out);
    /// Argument i as CLASS.FIELD (or CLASS.FIELD[I]) resolved in the world.
    bool field(std::size_t i, FieldSlot& out);

    // --- Outcome -----------------------------------------------------------------------
    /// The command cannot be carried out; returns false.
    bool fail(std::string why);
    /// An expectation is not met; returns false.
    bool mismatch(std::string expected, std::string found);
    bool failed() const { return !error_.empty() || !expected_.empty(); }
    bool isMismatch() const { return !expected_.empty(); }
    const std::string& error() const { return error_; }
    const std::string& expected() const { return expected_; }
    const std::string& found() const { return found_; }

    /// Tells the play-through what the player did ("you tap /Menu/Play").
    void setNarrator(std::function<void(const std::string&)> narrate) {
        narrate_ = std::move(narrate);
    }
    void narrate(const std::string& sentence) const {
        if (narrate_) narrate_(sentence);
    }

private:
    ScenarioSession& session_;
    const ScriptLine& line_;
    const char* usage_;
    std::vector<Word> raw_;
    std::vector<Word> args_;
    std::string error_, expected_, found_;
    std::function<void(const std::string&)> narrate_;
};

}  // namespace triform
