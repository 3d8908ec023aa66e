// Values read back exactly as written, in the same run and after reopening; writes that the
// file could not hold are refused with a message; the file is the documented text.

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>

#include "file_helpers.h"
#include "store_helpers.h"
#include "tests/support/temp_folder.h"

namespace triform::test {
namespace {

// Stores values through one PreferenceStore, then reads them from the same store, from a second
// one opened on the same file, or as raw bytes. Closing a store saves it, which some tests rely on
// instead of calling flush. Values are compared by type and bit pattern where exactness matters,
// and refused writes are checked through the journal as well as through the values left behind.
bool sameBits(const std::optional<PreferenceValue>& a, const PreferenceValue& b) {
    // A missing value or a different type is a mismatch. Checking the index first also keeps the
    // std::get calls below from throwing.
    if (!a || a->index() != b.index()) return false;
    if (const auto* i = std::get_if<std::int32_t>(&*a)) return *i == std::get<std::int32_t>(b);
    // Comparing floats with == would accept 0.0 for -0.0; their bits differ in the sign, so a lost
    // sign is caught.
    return std::bit_cast<std::uint32_t>(std::get<float>(*a)) ==
           std::bit_cast<std::uint32_t>(std::get<float>(b));
}

TEST(PreferenceStoreValues, EdgeValuesAndOddKeysReadBackExactlyAfterReopening) {
    // The integers are the two ends of the 32-bit range. The odd keys hold bytes that would break
    // a line of text if written as they are: spaces, a percent sign, line ends, a zero byte. The
    // last key gives its length, 10, or it would end at "nul".
    const PreferenceEntries written{
        {"XP", std::numeric_limits<std::int32_t>::max()},
        {"unlockLevel", std::numeric_limits<std::int32_t>::min()},
        {"MusicValue", 0.4F},
        {"FXValue", 0.1F},
        {"minus zero", -0.0F},
        {"smallest", std::numeric_limits<float>::denorm_min()},
        {"largest", std::numeric_limits<float>::max()},
        {"lowest", std::numeric_limits<float>::lowest()},
        {"100%", 1},
        {"two\nlines\tand\x7f", 2},
        {"caf\xc3\xa9 \xe6\x81\x90\xe7\xab\x9c", 3},
        {std::string(PreferenceFile::kMaxKeyBytes, 'k'), 4},
        {std::string("nul\0inside", 10), 5},
    };
    TempFolder folder;
    // Shared by both stores, so the check for no errors after reopening covers the writing run as
    // well.
    Journal journal;
    {
        // No flush follows: leaving this block is what puts the values on the disk.
        PreferenceStore store(folder / "prefs.txt", journal);
        storeAll(store, written);
        for (const auto& [key, value] : written) {
            SCOPED_TRACE("before saving: " + PreferenceFile::encodeKey(key));
            EXPECT_TRUE(sameBits(store.raw(key), value));
        }
    }
    PreferenceStore reopened(folder / "prefs.txt", journal);
    EXPECT_TRUE(errorLines(journal).empty());
    for (const auto& [key, value] : written) {
        SCOPED_TRACE("after reopening: " + PreferenceFile::encodeKey(key));
        EXPECT_TRUE(sameBits(reopened.raw(key), value));
    }
}

TEST(PreferenceStoreValues, ReadsWithTheOtherTypeOrAnUnknownKeyGiveTheDefault) {
    TempFolder folder;
    Journal journal;
    PreferenceStore store(folder / "prefs.txt", journal);
    store.setInt("XP", 300);
    store.setFloat("MusicValue", 0.25F);
    // The stored 300 is not converted to 300.0; a read with the wrong type acts as if the key were
    // absent.
    EXPECT_EQ(store.getFloat("XP", 0.5F), 0.5F);
    EXPECT_EQ(store.getInt("MusicValue", 7), 7);
    EXPECT_EQ(store.getInt("xp", 1), 1);  // keys are case-sensitive
    EXPECT_FALSE(store.raw("unLockRobot1").has_value());
    // Writing the other type replaces the value and its type.
    store.setFloat("XP", 2.5F);
    EXPECT_EQ(store.getInt("XP", -1), -1);
    EXPECT_TRUE(sameBits(store.raw("XP"), PreferenceValue(2.5F)));
}

TEST(PreferenceStoreValues, WritesTheFileCannotHoldAreRefusedWithAMessage) {
    struct Refused {
        std::string name;
        std::function<void(PreferenceStore&)> write;
        std::string message;
    };
    // One byte over the limit, 256 in all; the test above stores a key of exactly 255.
    const std::string longKey(PreferenceFile::kMaxKeyBytes + 1, 'k');
    const std::vector<Refused> cases{
        {"empty key", [](PreferenceStore& s) { s.setInt("", 1); },
         "log-error preferences: not stored: the key is empty"},
        {"overlong key", [&](PreferenceStore& s) { s.setFloat(longKey, 1.0F); },
         "log-error preferences: not stored: the key '" + std::string(40, 'k') +
             "...' is longer than 255 bytes"},
        {"NaN", [](PreferenceStore& s) { s.setFloat("MusicValue", std::nanf("")); },
         "log-error preferences: \"MusicValue\" not stored: nan is not a finite number"},
        {"infinity",
         [](PreferenceStore& s) {
             s.setFloat("FX Value", -std::numeric_limits<float>::infinity());
         },
         "log-error preferences: \"FX%20Value\" not stored: -inf is not a finite number"},
    };
    for (const Refused& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        Journal journal;
        PreferenceStore store(folder / "prefs.txt", journal);
        store.setFloat("MusicValue", 0.5F);
        // Leaves the store with nothing to save, so the later dirty check can only be tripped by
        // the refused write.
        store.flush();
        c.write(store);
        EXPECT_EQ(errorLines(journal), std::vector<std::string>{c.message});
        EXPECT_FALSE(store.dirty());
        EXPECT_FALSE(store.has("") || store.has(longKey) || store.has("FX Value"));
        // Matters most in the NaN row, which targets this very key: the refused write must leave
        // the old value in place.
        EXPECT_EQ(store.getFloat("MusicValue", 0.0F), 0.5F);
    }
}

TEST(PreferenceStoreValues, KeysPastTheMostAFileHoldsAreRefusedButStoredOnesStillChange) {
    TempFolder folder;
    Journal journal;
    PreferenceStore store(folder / "prefs.txt", journal);
    // Fills the store to the limit with k0 to k1023, 1024 keys.
    for (std::size_t i = 0; i < PreferenceFile::kMaxEntries; ++i)
        store.setInt("k" + std::to_string(i), 1);
    EXPECT_TRUE(errorLines(journal).empty());
    store.setInt("one too many", 1);
    // Changing a stored key adds no entry, so it must pass even when the store is full.
    store.setInt("k0", 2);
    EXPECT_EQ(errorLines(journal),
              std::vector<std::string>{"log-error preferences: \"one%20too%20many\" not stored: "
                                       "there are 1024 keys already, the most a file holds"});
    EXPECT_FALSE(store.has("one too many"));
    store.flush();
    // A fresh journal, because the first one already holds the refusal.
    Journal other;
    PreferenceStore reopened(folder / "prefs.txt", other);
    EXPECT_TRUE(errorLines(other).empty());
    EXPECT_EQ(reopened.getInt("k0", 0), 2);
    EXPECT_EQ(reopened.getInt("k1023", 0), 1);
}

TEST(PreferenceStoreValues, TheFileIsTheDocumentedText) {
    TempFolder folder;
    Journal journal;
    {
        PreferenceStore store(folder / "prefs.txt", journal);
        // Stored in a different order from the expected file, which lists keys by byte value: F,
        // M, X, then lowercase u. The space and percent sign come out as %20 and %25, since a bare
        // space separates the fields of a line.
        store.setInt("XP", 300);
        store.setFloat("MusicValue", 0.4F);
        store.setInt("unLockRobot1", 1);
        store.setFloat("FX Value%", -0.0F);
    }
    // The checksum is the standard CRC-32, so any common tool can check it by hand.
    EXPECT_EQ(readBytes(folder / "prefs.txt"),
              "triform-prefs 1\n"
              "f FX%20Value%25 -0\n"
              "f MusicValue 0.4\n"
              "i XP 300\n"
              "i unLockRobot1 1\n"
              "crc32 82284338\n");
    // The temporary file must have been renamed to the final name, not left beside it.
    EXPECT_FALSE(std::filesystem::exists(folder / "prefs.txt.tmp"));
}

}  // namespace
}  // namespace triform::test
