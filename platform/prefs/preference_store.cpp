/*
 * Keeps typed values in memory and mirrors them to one file through the file system object. The
 * constructor loads the file or its backup and sets bad ones aside; after that, getters and
 * setters work on values_ without touching the disk. store raises one of two unsaved flags, and
 * endOfFrame, flush and the destructor lead from those to save, which runs writeFile and clears
 * the flags only on success. savingOff_ and saveFailing_ decide whether and how soon a save is
 * tried.
 */
#include "platform/prefs/preference_store.h"

#include <cmath>
#include <cstring>

#include "platform/prefs/posix_file_system.h"

namespace triform {

namespace {

constexpr double kFloatWriteInterval = 1.0;  // seconds of real time between float-only writes
constexpr int kMostDamagedCopies = 1000;

std::filesystem::path withSuffix(const std::filesystem::path& file, std::string_view suffix) {
    std::filesystem::path out = file;
    out += suffix;
    return out;
}

// The float's bits (memcpy: the web build's libc++ has no std::bit_cast).
std::uint32_t bitsOf(float f) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}

// Floats are compared by bits, so 0.0 and -0.0 count as different and the change is saved, where
// == would drop it. Int 1 and float 1.0 differ by index, so a change of type counts too.
bool sameValue(const PreferenceValue& a, const PreferenceValue& b) {
    if (a.index() != b.index()) return false;
    if (const auto* i = std::get_if<std::int32_t>(&a)) return *i == std::get<std::int32_t>(b);
    return bitsOf(std::get<float>(a)) == bitsOf(std::get<float>(b));
}

std::string quoted(std::string_view key) {
    return "\"" + PreferenceFile::encodeKey(key) + "\"";
}

}  // namespace

PreferenceStore::PreferenceStore(std::filesystem::path file, Journal& journal,
                                 std::unique_ptr<FileSystem> fs)
    : file_(std::move(file)), journal_(journal), fs_(std::move(fs)) {
    try {
        if (!fs_) fs_ = std::make_unique<PosixFileSystem>();
        backup_ = withSuffix(file_, ".bak");
        temporary_ = withSuffix(file_, ".tmp");
        open();
    } catch (...) {
        // Only running out of memory gets here; the file system reports problems as texts.
        values_.clear();
        // Without this, a later save could replace a file that was never read with the few values
        // set in this run.
        savingOff_ = true;
        logErrorNoThrow("preferences file could not be opened; using defaults, saving is off");
    }
}

PreferenceStore::~PreferenceStore() {
    flush();
}

// Tries the main file, then the backup, and builds one log message along the way. A bad main file
// is moved aside before any save can happen; otherwise writeFile would rename it over the good
// .bak. Values taken from the backup are not marked unsaved, so the main file comes back only with
// the first save after a change.
void PreferenceStore::open() {
    Loaded main = load(file_);
    if (main.state == Loaded::State::good) {
        values_ = std::move(main.entries);
        return;
    }
    std::string message = "preferences file " + file_.string();
    if (main.state == Loaded::State::bad) {
        message += " " + main.problem + "; " + keepAside(file_);
    } else {
        message += " is missing";
    }

    Loaded backup = load(backup_);
    if (backup.state == Loaded::State::good) {
        values_ = std::move(backup.entries);
        message += "; using the previous good copy " + backup_.string();
        // A missing main file next to a good copy is what a crash between the two renames of a
        // save leaves behind: nothing was lost, so it is no error.
        if (main.state == Loaded::State::bad) {
            logErrorNoThrow(message);
        } else {
            journal_.log(message);
        }
        return;
    }
    if (backup.state == Loaded::State::bad) {
        message += "; the previous good copy " + backup_.string() + " " + backup.problem + "; " +
                   keepAside(backup_);
    } else if (main.state == Loaded::State::missing) {
        return;  // a first run: nothing stored yet
    }
    logErrorNoThrow(message + "; using defaults");
}

PreferenceStore::Loaded PreferenceStore::load(const std::filesystem::path& path) {
    Loaded out;
    FileRead read = fs_->readFile(path, PreferenceFile::kMaxFileBytes);
    if (read.status == FileRead::Status::missing) return out;
    out.state = Loaded::State::bad;
    if (read.status == FileRead::Status::failed) {
        out.problem = "is unreadable (" + read.error + ")";
        return out;
    }
    PreferenceFile::Parsed parsed = PreferenceFile::parse(read.bytes);
    if (!parsed.problem.empty()) {
        out.problem = "is damaged (" + parsed.problem + ")";
        return out;
    }
    out.state = Loaded::State::good;
    out.entries = std::move(parsed.entries);
    return out;
}

// Numbers are tried from 1 up, so with .damaged-1 and .damaged-2 present the file goes to
// .damaged-3. Each path is tested first because a POSIX rename replaces an existing target. The
// backup gets its own series, such as FILE.bak.damaged-1.
std::string PreferenceStore::keepAside(const std::filesystem::path& path) {
    for (int n = 1; n <= kMostDamagedCopies; ++n) {
        std::filesystem::path aside = withSuffix(path, ".damaged-" + std::to_string(n));
        std::string whyUnknown;
        const bool taken = fs_->exists(aside, whyUnknown);
        if (!whyUnknown.empty()) {
            savingOff_ = true;
            return "could not keep it aside as " + aside.string() + " (" + whyUnknown +
                   "), so saving is off for this run";
        }
        if (taken) continue;
        if (FileError error = fs_->rename(path, aside)) {
            savingOff_ = true;
            return "could not keep it aside as " + aside.string() + " (" + *error +
                   "), so saving is off for this run";
        }
        return "kept aside as " + aside.string();
    }
    savingOff_ = true;
    return "could not keep it aside (" + std::to_string(kMostDamagedCopies) +
           " damaged copies are there already), so saving is off for this run";
}

// The map's std::less<> lets find take a string_view without building a std::string. get_if gives
// null for the other type, so a stored float is never converted to an int here.
std::int32_t PreferenceStore::getInt(std::string_view key, std::int32_t defaultValue) const {
    auto found = values_.find(key);
    if (found == values_.end()) return defaultValue;
    const auto* value = std::get_if<std::int32_t>(&found->second);
    return value != nullptr ? *value : defaultValue;
}

float PreferenceStore::getFloat(std::string_view key, float defaultValue) const {
    auto found = values_.find(key);
    if (found == values_.end()) return defaultValue;
    const auto* value = std::get_if<float>(&found->second);
    return value != nullptr ? *value : defaultValue;
}

bool PreferenceStore::has(std::string_view key) const {
    return values_.contains(key);
}

std::optional<PreferenceValue> PreferenceStore::raw(std::string_view key) const {
    auto found = values_.find(key);
    if (found == values_.end()) return std::nullopt;
    return found->second;
}

void PreferenceStore::setInt(std::string_view key, std::int32_t value) {
    store(key, value);
}

void PreferenceStore::setFloat(std::string_view key, float value) {
    store(key, value);
}

void PreferenceStore::store(std::string_view key, PreferenceValue value) {
    try {
        if (const auto* f = std::get_if<float>(&value); f != nullptr && !std::isfinite(*f)) {
            logErrorNoThrow("preferences: " + quoted(key) + " not stored: " + std::to_string(*f) +
                            " is not a finite number");
            return;
        }
        auto found = values_.find(key);
        if (found != values_.end()) {
            if (sameValue(found->second, value)) return;
            found->second = value;
        } else {
            // Only new keys need these two checks: a key in the map passed them in an earlier call
            // or in parseEntry, so overwriting still works with 1024 keys stored.
            if (std::string problem = PreferenceFile::keyProblem(key); !problem.empty()) {
                logErrorNoThrow("preferences: not stored: " + problem);
                return;
            }
            if (values_.size() >= PreferenceFile::kMaxEntries) {
                logErrorNoThrow("preferences: " + quoted(key) + " not stored: there are " +
                                std::to_string(PreferenceFile::kMaxEntries) +
                                " keys already, the most a file holds");
                return;
            }
            values_.emplace(key, value);
        }
        (std::holds_alternative<std::int32_t>(value) ? intUnsaved_ : floatUnsaved_) = true;
    } catch (...) {
        logErrorNoThrow("preferences: a value was not stored: out of memory");
    }
}

// The range test is negated so that NaN, for which both comparisons are false, counts as passed.
// With the last attempt at 10.0, a time of 10.4 gives false, while 11.0 and 9.0 give true.
bool PreferenceStore::aSecondHasPassed(double now) const {
    if (!lastAttempt_) return true;
    double elapsed = now - *lastAttempt_;
    return !(elapsed >= 0.0 && elapsed < kFloatWriteInterval);
}

void PreferenceStore::endOfFrame(double realTimeSeconds) {
    // Recorded even when nothing is unsaved, because flush has no clock of its own and save stamps
    // its attempt with this time.
    now_ = realTimeSeconds;
    if (!dirty()) return;
    // An integer skips the wait unless the last save failed. After a write at 10.0, a float
    // changed at 10.3 waits, but an integer changed at 10.5 writes the whole file, float included.
    bool due = (intUnsaved_ && !saveFailing_) || aSecondHasPassed(realTimeSeconds);
    if (due) save();
}

void PreferenceStore::flush() {
    if (dirty()) save();
}

// When saving is off the unsaved flags stay set, so dirty() keeps reporting the changes.
void PreferenceStore::save() {
    if (savingOff_) return;  // said so when the damaged file could not be moved aside
    // Set before the write, so a failed attempt also counts towards the one-second spacing.
    lastAttempt_ = now_;
    try {
        if (std::optional<std::string> failure = writeFile()) {
            if (!saveFailing_) {
                saveFailing_ = true;
                logErrorNoThrow("preferences could not be saved to " + file_.string() + " (" +
                                *failure +
                                "); the values are kept in memory and saving will be retried");
            }
            return;
        }
        intUnsaved_ = false;
        floatUnsaved_ = false;
        if (saveFailing_) {
            saveFailing_ = false;
            journal_.log("preferences saved to " + file_.string() + " again");
        }
    } catch (...) {
        logErrorNoThrow("preferences could not be saved (out of memory); saving will be retried");
    }
}

std::optional<std::string> PreferenceStore::writeFile() {
    std::string text = PreferenceFile::format(values_);
    if (FileError error = fs_->writeFileDurably(temporary_, text)) {
        fs_->remove(temporary_);  // do not leave a half file taking up space
        return "writing " + temporary_.string() + ": " + *error;
    }
    std::string whyUnknown;  // then the rename below fails and says why
    if (fs_->exists(file_, whyUnknown)) {
        if (FileError error = fs_->rename(file_, backup_))
            return "renaming it to " + backup_.string() + ": " + *error;
        // The old version must be on the disk as .bak before the new one takes its name: a
        // power cut must not keep the second rename and lose the first.
        if (FileError error = syncFolder()) return "flushing its folder: " + *error;
    }
    // Should this fail, the old version exists only as .bak; the next attempt finds no main file,
    // skips the first rename and so keeps that copy.
    if (FileError error = fs_->rename(temporary_, file_))
        return "renaming " + temporary_.string() + " to it: " + *error;
    if (FileError error = syncFolder()) return "flushing its folder: " + *error;
    return std::nullopt;
}

FileError PreferenceStore::syncFolder() {
    // A bare file name such as "prefs.txt" has an empty parent path, which stands for the current
    // folder.
    const std::filesystem::path folder = file_.parent_path();
    return fs_->syncFolder(folder.empty() ? "." : folder);
}

// Guards the journal call only. The caller builds its text first, and that can throw, so the catch
// blocks that call this pass plain literals.
void PreferenceStore::logErrorNoThrow(std::string_view text) noexcept {
    try {
        journal_.logError(text);
    } catch (...) {
        // Nothing more can be done when even the log cannot take a line.
    }
}

}  // namespace triform
