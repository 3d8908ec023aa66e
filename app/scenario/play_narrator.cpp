/*
 * Turns raw journal lines into readable sentences and writes them, along with player actions and
 * script comments, to one stream. A journal line is split at spaces, its first word picks the
 * wording, and free text is cut from the original line so that its spacing survives. Journal lines
 * and actions go through stamped(), which also resets the flag that narration() uses to group
 * comments.
 */
#include "app/scenario/play_narrator.h"

#include <cstdio>
#include <vector>

namespace triform {

namespace {

// The words of a journal line, split at each space.
std::vector<std::string> wordsOf(const std::string& line) {
    // Empty words are kept: "a  b" gives "a", "", "b", and an empty line gives one empty word. The
    // result thus has at least one element, which sentence() needs to read w[0].
    std::vector<std::string> w;
    std::size_t i = 0;
    while (i <= line.size()) {
        const auto sp = line.find(' ', i);
        w.push_back(line.substr(i, sp == std::string::npos ? std::string::npos : sp - i));
        if (sp == std::string::npos) break;
        i = sp + 1;
    }
    return w;
}

// Skips `words` spaces and returns what follows, inner spaces included: 2 on "scene load Main
// Menu" gives "Main Menu". With too few spaces the result is empty.
std::string rest(const std::string& line, std::size_t words) {
    std::size_t at = 0;
    for (std::size_t i = 0; i < words; ++i) {
        at = line.find(' ', at);
        if (at == std::string::npos) return {};
        ++at;
    }
    return line.substr(at);
}

std::string adnet(const std::vector<std::string>& w, const std::string& line) {
    const std::string& op = w.size() > 1 ? w[1] : std::string();
    if (op == "start") return "the ad network starts (app " + rest(line, 2) + ")";
    // The sentences below read w[2] and w[3], so a shorter line is returned as it is; "start" is
    // handled above because it needs no kind or unit.
    if (w.size() < 4) return line;
    const std::string& kind = w[2];
    const std::string& unit = w[3];
    if (op == "load")
        return "the ad network loads a " + kind + " ad for " + unit +
               (w.size() > 4 && w[4] == "personalised" ? " (personalised)" : " (not personalised)");
    if (op == "loaded") return "the " + kind + " ad " + unit + " is ready";
    if (op == "failed") return "no " + kind + " ad came for " + unit;
    if (op == "show") return "the " + kind + " ad " + unit + " is on screen";
    if (op == "hide") return "the " + kind + " ad " + unit + " is hidden";
    if (op == "destroy") return "the " + kind + " ad " + unit + " is removed";
    if (op == "closed") return "the " + kind + " ad " + unit + " is closed";
    if (op == "rewarded") return "the player earns the reward: " + rest(line, 2);
    return line;
}

}  // namespace

std::string PlayNarrator::sentence(const std::string& line) {
    const std::vector<std::string> w = wordsOf(line);
    const std::string& head = w[0];
    if (head == "log") return "log: " + rest(line, 1);
    if (head == "log-error") return "error: " + rest(line, 1);
    if (head == "analytics") return "analytics: " + rest(line, 1);
    if (head == "ad") return "ad: " + rest(line, 1);
    if (head == "adnet") return adnet(w, line);
    if (head == "url") return "a link opens: " + rest(line, 1);
    if (head == "quit") return "the game asks to quit";
    if (head == "remote" && w.size() == 2 && w[1] == "fetch")
        return "the remote configuration is fetched";
    if (head == "remote" && w.size() == 2 && w[1] == "activate")
        return "the remote configuration is activated";
    if (head == "scene" && w.size() >= 3) {
        const std::string name = rest(line, 2);
        if (w[1] == "load") return "scene " + name + " is requested";
        if (w[1] == "load-async")
            return "scene " + name + " is requested, to load in the background";
        if (w[1] == "load-index") return "the scene at build index " + name + " is requested";
        if (w[1] == "active") return "scene " + name + " is now active";
    }
    return line;
}

void PlayNarrator::stamped(double gameTime, const std::string& text) {
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "[%6.2f s] ", gameTime);
    out_ << stamp << text << '\n';
    afterNarration_ = false;
}

void PlayNarrator::journalLine(double gameTime, const std::string& line) {
    stamped(gameTime, sentence(line));
}

void PlayNarrator::action(double gameTime, const std::string& what) {
    stamped(gameTime, "> " + what);
}

void PlayNarrator::narration(const std::string& comment) {
    // A blank line sets narration apart from stamped lines, but consecutive comments stay together
    // as one block.
    if (!afterNarration_) out_ << '\n';
    out_ << comment << '\n';
    afterNarration_ = true;
}

}  // namespace triform
