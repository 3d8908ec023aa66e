#pragma once
// The play-through's voice: journal lines turned into short sentences a person can read, each
// with the game time ("[ 12.40 s] scene GamePlay is now active"), the player's actions, and
// the script's comments as narration.

#include <ostream>
#include <string>

namespace triform {

class PlayNarrator {
public:
    /// Writes to `out` (kept by reference; it must outlive the narrator).
    explicit PlayNarrator(std::ostream& out) : out_(out) {}

    /// The sentence for one journal line (the line itself when its form is unknown).
    static std::string sentence(const std::string& journalLine);

    /// A journal line written at `gameTime` seconds.
    void journalLine(double gameTime, const std::string& line);
    /// Something the player did.
    void action(double gameTime, const std::string& what);
    /// A comment of the script, printed as narration.
    void narration(const std::string& comment);

private:
    void stamped(double gameTime, const std::string& text);

    std::ostream& out_;
    bool afterNarration_ = false;
};

}  // namespace triform
