#pragma once
// Small helpers shared by the preference store tests.

#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/journal.h"
#include "platform/prefs/preference_store.h"

namespace triform::test {

/// The "log-error ..." lines of a journal.
inline std::vector<std::string> errorLines(const Journal& journal) {
    std::vector<std::string> out;
    for (const std::string& line : journal.lines())
        if (line.starts_with("log-error ")) out.push_back(line);
    return out;
}

/// What a store holds under each of `keys` (nullopt when nothing), for whole-state comparisons.
using Snapshot = std::map<std::string, std::optional<PreferenceValue>>;

inline Snapshot snapshot(const PreferenceStore& store, const std::vector<std::string>& keys) {
    Snapshot out;
    for (const std::string& key : keys) out[key] = store.raw(key);
    return out;
}

/// The snapshot a store holding exactly `values` gives for `keys`.
inline Snapshot snapshotOf(const PreferenceEntries& values, const std::vector<std::string>& keys) {
    Snapshot out;
    for (const std::string& key : keys) {
        auto found = values.find(key);
        out[key] = found == values.end() ? std::nullopt : std::optional(found->second);
    }
    return out;
}

/// "KEY=int 3 KEY=float 0.5 KEY=none", for failure messages.
inline std::string describe(const Snapshot& shot) {
    std::string out;
    for (const auto& [key, value] : shot) {
        out += key + "=";
        if (!value) {
            out += "none ";
        } else if (const auto* i = std::get_if<std::int32_t>(&*value)) {
            out += "int " + std::to_string(*i) + " ";
        } else {
            out += "float " + std::to_string(std::get<float>(*value)) + " ";
        }
    }
    return out;
}

/// Saves a new "XP" through `store` and checks that a fresh store on its file reads it back
/// without any error: the folder is fit for further saves.
inline void expectLaterSavesWork(PreferenceStore& store) {
    const std::int32_t value = store.getInt("XP", 0) + 1234;
    store.setInt("XP", value);
    store.flush();
    EXPECT_FALSE(store.dirty());
    Journal journal;
    PreferenceStore reopened(store.file(), journal);
    EXPECT_TRUE(errorLines(journal).empty());
    EXPECT_EQ(reopened.getInt("XP", 0), value);
}

inline void storeAll(PreferenceStore& store, const PreferenceEntries& values) {
    for (const auto& [key, value] : values) {
        if (const auto* i = std::get_if<std::int32_t>(&value)) {
            store.setInt(key, *i);
        } else {
            store.setFloat(key, std::get<float>(value));
        }
    }
}

}  // namespace triform::test
