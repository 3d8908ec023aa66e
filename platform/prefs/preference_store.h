#pragma once
// The preference store: integers and floats by exact key, kept in one file under the user's
// data folder. Sections: what a value is; when writes reach the disk; how a save is made; what
// happens to a damaged file. The file's text format is described in preference_file.h.
//
// Values. A key is any text of 1 to 255 bytes; a value is a 32-bit signed int or a 32-bit
// float. A write is visible to every later read at once. A read with the other type than the
// one stored returns the default. A write that cannot be kept (empty or overlong key, a NaN or
// infinite float, a new key past 1024 keys) is refused with a "log-error" line and changes
// nothing, so what is in memory is always what the file can hold.
//
// When writes reach the disk. Writing a value equal to the stored one (same type, same bits)
// changes nothing and marks nothing unsaved. At the end of a frame (endOfFrame):
// - if an integer changed in it, or since the last save, the file is written at once: integers
//   are progress (currency, unlocked levels and skins) and a crash must not lose them;
// - if only floats changed (volume sliders move every frame while dragged), the file is written
//   when at least one second of real time has passed since the last write, else the change
//   waits for a later frame; so a drag costs at most one write a second and the last position
//   reaches the disk at most a second (or one flush) late;
// - flush() writes at once whenever anything is unsaved (quit, scene change, pause); the
//   destructor does the same.
// Real time that runs backwards or is not a number counts as "a second has passed".
// After a failed write, endOfFrame tries again once a second of real time has passed; the
// failure is logged once until a write works again (a full disk must not flood the log), the
// values stay in memory and dirty() stays true.
//
// How a save is made. The whole file is written to FILE.tmp in the same folder and flushed to
// the disk; then FILE, if present, is renamed to FILE.bak (the previous good copy) and the
// folder is flushed; then FILE.tmp is renamed to FILE and the folder is flushed again. A crash
// at any point leaves either FILE whole
// (old or new), or (between the two renames) no FILE and the old version whole in FILE.bak,
// which opening then uses. FILE.tmp is never read.
//
// A damaged or unreadable file. Opening reads FILE; if it is missing, FILE.bak is read instead.
// A file that cannot be read or that fails the checks of preference_file.h is renamed to
// FILE.damaged-N (N the first free number; nothing is deleted or overwritten), one "log-error"
// line names it, says what was wrong and where, where it was kept and what is used instead
// ("using the previous good copy FILE.bak" or "using defaults"), and the store goes on from
// FILE.bak or empty. If a damaged file cannot be moved aside, saving stays off for this run so
// that it is not overwritten. Nothing is thrown out of this class; the folder must exist.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "platform/base/journal.h"
#include "platform/prefs/file_system.h"
#include "platform/prefs/preference_file.h"

namespace triform {

class PreferenceStore {
public:
    /// Opens `file` (or starts empty when neither it nor its .bak exist). Problems go to
    /// `journal` (kept by reference; it must outlive the store). `fs` null means the real disk.
    PreferenceStore(std::filesystem::path file, Journal& journal,
                    std::unique_ptr<FileSystem> fs = nullptr);
    /// Writes anything unsaved, like flush().
    ~PreferenceStore();
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    /// The int stored under `key`, or `defaultValue` when none is (or a float is).
    std::int32_t getInt(std::string_view key, std::int32_t defaultValue) const;
    /// The float stored under `key`, or `defaultValue` when none is (or an int is).
    float getFloat(std::string_view key, float defaultValue) const;
    /// Stores an int; reaches the disk at the end of this frame.
    void setInt(std::string_view key, std::int32_t value);
    /// Stores a finite float; reaches the disk within a second of real time, or at flush().
    void setFloat(std::string_view key, float value);
    /// True when anything (of either type) is stored under `key`.
    bool has(std::string_view key) const;
    /// The stored value as written (int or float), or nullopt when never written.
    std::optional<PreferenceValue> raw(std::string_view key) const;
    /// Called by the frame loop at the end of every frame with the real time in seconds.
    void endOfFrame(double realTimeSeconds);
    /// Writes now if anything is unsaved (application quit, scene change, pause).
    void flush();
    /// True while some change has not reached the disk.
    bool dirty() const { return intUnsaved_ || floatUnsaved_; }
    /// The file the values are kept in. Valid as long as the store.
    const std::filesystem::path& file() const { return file_; }

private:
    /// What opening found in one file.
    struct Loaded {
        enum class State { good, missing, bad } state = State::missing;
        PreferenceEntries entries;
        std::string problem;  ///< "is damaged (...)" or "is unreadable (...)" when bad
    };

    void open();
    Loaded load(const std::filesystem::path& path);
    /// Renames a bad file to PATH.damaged-N; returns the words for the log line.
    std::string keepAside(const std::filesystem::path& path);
    void store(std::string_view key, PreferenceValue value);
    void save();
    /// The steps of one save; returns which step failed and why, or nullopt.
    std::optional<std::string> writeFile();
    /// Has the folder's entries on the disk.
    FileError syncFolder();
    bool aSecondHasPassed(double now) const;
    void logErrorNoThrow(std::string_view text) noexcept;

    std::filesystem::path file_;
    std::filesystem::path backup_;
    std::filesystem::path temporary_;
    Journal& journal_;
    std::unique_ptr<FileSystem> fs_;
    PreferenceEntries values_;
    bool intUnsaved_ = false;
    bool floatUnsaved_ = false;
    bool savingOff_ = false;             ///< a damaged file could not be moved aside
    bool saveFailing_ = false;           ///< the last save failed (and it was logged)
    std::optional<double> now_;          ///< real time of the latest endOfFrame
    std::optional<double> lastAttempt_;  ///< real time of the last save attempt
};

}  // namespace triform
