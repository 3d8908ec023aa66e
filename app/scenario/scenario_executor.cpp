/*
 * Walks a script line by line, finds the table entry each command names, and runs it through a
 * Step that carries the arguments and collects any failure. lookup() serves both check(), which
 * goes over the script without running it, and run(), which stops at the first line that fails.
 * Play mode narrates journal lines through a listener as they arrive, while verbose mode prints
 * them after each command; play wins when both are set. Failure reports go back to the caller as
 * text.
 */
#include "app/scenario/scenario_executor.h"

#include <algorithm>
#include <exception>

#include "app/scenario/commands.h"
#include "app/scenario/expectations.h"
#include "app/scenario/step.h"

namespace triform {

namespace {

constexpr std::size_t kJournalTail = 20;

// Edit distance, for "did you mean".
std::size_t distance(const std::string& a, const std::string& b) {
    // One row of the edit table is kept and updated in place. When row[j] is computed, it still
    // holds the value for one character less of `a`, row[j - 1] is already new, and `diag` saves
    // the old row[j - 1]. "tpa" against "tap" gives 2.
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diag = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t up = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diag + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diag = up;
        }
    }
    return row[b.size()];
}

std::string suggestion(const std::string& word, const std::vector<CommandEntry>& entries) {
    std::string best;
    // Starting at 3 limits suggestions to names at most two edits away; on a tie the earlier entry
    // stays.
    std::size_t bestD = 3;
    for (const CommandEntry& c : entries) {
        const std::size_t d = distance(word, c.name);
        if (d < bestD) {
            bestD = d;
            best = c.name;
        }
    }
    return best.empty() ? "" : " (did you mean \"" + best + "\"?)";
}

}  // namespace

const CommandEntry* ScenarioExecutor::lookup(const ScriptLine& line, std::size_t& firstArg,
                                             std::string& error) {
    const std::string& head = line.words[0].text;
    const CommandEntry* entry = nullptr;
    if (head == "expect" && !line.words[0].quoted) {
        if (line.words.size() < 2) {
            error = "\"expect\" needs what to expect (see triform --help)";
            return nullptr;
        }
        const std::string& what = line.words[1].text;
        entry = Expectations::find(what);
        if (!entry) {
            error = "unknown expectation \"expect " + what + "\"" +
                    suggestion(what, Expectations::all());
            return nullptr;
        }
        // For CLASS.FIELD the word after "expect" is itself the first argument, so arguments start
        // at 1; for other expectations that word names the entry and they start at 2.
        firstArg = std::string_view(entry->name) == "CLASS.FIELD" ? 1 : 2;
    } else {
        entry = line.words[0].quoted ? nullptr : Commands::find(head);
        if (!entry) {
            error = "unknown command \"" + head + "\"" + suggestion(head, Commands::all());
            return nullptr;
        }
        firstArg = 1;
    }
    // An empty `subwords` means no fixed word is required. Otherwise the first argument must equal
    // one of the choices between the bars: with "on|off" and the word "off", the first pass
    // compares "on", the second "off" and accepts. firstArg is not advanced, so the word still
    // counts as an argument.
    if (*entry->subwords) {
        const std::string sub =
            firstArg < line.words.size() ? line.words[firstArg].text : std::string();
        std::string_view options = entry->subwords;
        bool ok = false;
        while (!options.empty()) {
            const auto bar = options.find('|');
            ok = ok || options.substr(0, bar) == sub;
            options = bar == std::string_view::npos ? std::string_view() : options.substr(bar + 1);
        }
        if (!ok) {
            error =
                (sub.empty() ? std::string("a word is missing") : "unknown word \"" + sub + "\"") +
                ": write " + entry->usage;
            return nullptr;
        }
    }
    return entry;
}

std::string ScenarioExecutor::header(const std::string& file, const ScriptLine& line) {
    return file + ":" + std::to_string(line.number) + ": " + line.text + "\n";
}

std::string ScenarioExecutor::journalTail(const ScenarioJournal& journal) {
    const std::vector<std::string> tail = journal.tail(kJournalTail);
    std::string s = "  last " + std::to_string(tail.size()) + " journal lines";
    if (journal.size() > tail.size()) s += " (of " + std::to_string(journal.size()) + ")";
    s += tail.empty() ? ": none\n" : ":\n";
    for (const std::string& l : tail) s += "    " + l + "\n";
    return s;
}

bool ScenarioExecutor::check(const Script& script, const std::string& file, std::string& report) {
    for (const ScriptLine& line : script.lines()) {
        // Lines without words name no command; run() treats them as comments.
        if (line.words.empty()) continue;
        std::size_t first = 0;
        std::string why;
        if (!lookup(line, first, why)) {
            report = header(file, line) + "  error: " + why + "\n";
            return false;
        }
    }
    return true;
}

bool ScenarioExecutor::run(const Script& script, const std::string& file, ScenarioSession& session,
                           std::string& report) {
    ScenarioJournal& journal = session.journal();
    // What the start wrote before the first command (a damaged settings file) is shown as the
    // lines of any command are.
    if (options_.play)
        for (const std::string& l : journal.lines()) narrator_.journalLine(session.gameTime(), l);
    else if (options_.verbose && journal.size() > 0)
        out_ << file << ": (start)\n";
    if (options_.verbose && !options_.play)
        for (const std::string& l : journal.lines()) out_ << "      | " << l << "\n";
    // The listener hears only lines added from now on, which is why the existing ones were
    // narrated above. It refers to this executor and the session, so both returns below remove it.
    if (options_.play)
        journal.setListener([this, &session](const std::string& l) {
            narrator_.journalLine(session.gameTime(), l);
        });
    for (const ScriptLine& line : script.lines()) {
        if (line.words.empty()) {
            if (options_.play) narrator_.narration(line.comment);
            continue;
        }
        std::size_t first = 0;
        std::string why;
        const CommandEntry* entry = lookup(line, first, why);
        if (options_.verbose && !options_.play)
            out_ << file << ":" << line.number << ": " << line.text << "\n";
        // Remembered so that verbose output can print just the lines this command adds, even when
        // it fails.
        const std::size_t before = journal.size();
        // A Step is built even for an unknown command, so that lookup errors reach the report by
        // the same route as other failures.
        Step step(session, line, first, entry ? entry->usage : "");
        if (options_.play)
            step.setNarrator([this, &session](const std::string& what) {
                narrator_.action(session.gameTime(), what);
            });
        bool ok = false;
        if (!entry) {
            step.fail(why);
        } else {
            try {
                // Arguments are expanded first; if that fails, the command is not run. An
                // exception from either becomes a step failure, so the report is still written and
                // the listener removed.
                ok = step.expandArguments() && entry->run(step);
            } catch (const std::exception& e) {
                step.fail(std::string("internal error: ") + e.what());
            } catch (...) {
                step.fail("internal error");
            }
        }
        if (options_.verbose && !options_.play)
            for (std::size_t i = before; i < journal.size(); ++i)
                out_ << "      | " << journal.lines()[i] << "\n";
        if (ok) continue;
        report = header(file, line);
        if (step.isMismatch())
            report += "  expected: " + step.expected() + "\n  found: " + step.found() + "\n";
        else
            report += "  error: " +
                      (step.error().empty() ? std::string("the command failed") : step.error()) +
                      "\n";
        report += journalTail(journal);
        journal.setListener({});
        return false;
    }
    journal.setListener({});
    return true;
}

}  // namespace triform
