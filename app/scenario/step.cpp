/*
 * Keeps one command's words in two parallel lists, as written and with fields filled in, and turns
 * them into typed values for the code that carries the command out. The readers index the
 * arguments without a range check, so needArgs has to pass before they are called. A reader that
 * fails stores its message through fail and returns false, so its caller can return that result as
 * it is.
 */
#include "app/scenario/step.h"

#include "app/scenario/script_value.h"

namespace triform {

Step::Step(ScenarioSession& session, const ScriptLine& line, std::size_t firstArg,
           const char* usage)
    : session_(session), line_(line), usage_(usage) {
    for (std::size_t i = firstArg; i < line.words.size(); ++i) raw_.push_back(line.words[i]);
    // Both lists have the same length from here on, and the readers work on the words as written
    // if expandArguments is not called.
    args_ = raw_;
}

bool Step::expandArguments() {
    const TargetResolver r = resolver();
    for (std::size_t i = 0; i < raw_.size(); ++i) {
        std::string why;
        // Expands from raw_, not from args_, so a second call reads the fields afresh instead of
        // expanding text that was already filled in.
        if (!r.expand(raw_[i].text, args_[i].text, why)) return fail(why);
    }
    return true;
}

Value Step::value(std::size_t i) const {
    return ScriptValue::of(args_[i]);
}

bool Step::needArgs(std::size_t min, std::size_t max) {
    if (args_.size() >= min && args_.size() <= max) return true;
    return fail(std::string(args_.size() < min ? "too few" : "too many") + " words: write " +
                usage_);
}

bool Step::number(std::size_t i, const char* what, double& out) {
    // A quoted word is text even when it holds digits: 5 passes, "5" in quotes fails.
    if (!args_[i].quoted && ScriptValue::number(args_[i].text, out)) return true;
    return fail(std::string(what) + " must be a number, found \"" + args_[i].text + "\" (" +
                usage_ + ")");
}

bool Step::integer(std::size_t i, const char* what, std::int64_t& out) {
    if (!args_[i].quoted && ScriptValue::integer(args_[i].text, out)) return true;
    return fail(std::string(what) + " must be a whole number, found \"" + args_[i].text + "\" (" +
                usage_ + ")");
}

bool Step::nonNegative(std::size_t i, const char* what, double& out) {
    if (!number(i, what, out)) return false;
    if (out >= 0) return true;
    return fail(std::string(what) + " must not be negative, found " + args_[i].text);
}

bool Step::target(std::size_t i, Resolved& out) {
    std::string why;
    if (resolver().object(args_[i].text, out, why)) return true;
    return fail(why);
}

bool Step::field(std::size_t i, FieldSlot& out) {
    Target t;
    std::string why;
    // Whichever of the two calls fails has put its reason in why.
    if (Target::parse(args_[i].text, t, why) && resolver().field(t, out, why)) return true;
    return fail(why);
}

bool Step::fail(std::string why) {
    error_ = std::move(why);
    return false;
}

// The expected text must not be empty, because isMismatch() and failed() recognise a mismatch by
// it.
bool Step::mismatch(std::string expected, std::string found) {
    expected_ = std::move(expected);
    found_ = std::move(found);
    return false;
}

}  // namespace triform
