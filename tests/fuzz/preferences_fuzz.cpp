// The preference file on any bytes. The parser either refuses the text or gives entries that
// format back to a text it reads as the same entries; the store opened on such a file goes on
// with usable values whatever the file holds.

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/prefs/preference_file.h"
#include "platform/prefs/preference_store.h"
#include "tests/fuzz/fuzz_files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace triform;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const PreferenceFile::Parsed parsed = PreferenceFile::parse(text);
    if (parsed.problem.empty()) {
        const PreferenceFile::Parsed again =
            PreferenceFile::parse(PreferenceFile::format(parsed.entries));
        if (!again.problem.empty() || again.entries != parsed.entries) std::abort();
    } else if (!parsed.entries.empty()) {
        std::abort();  // a damaged file is used whole or not at all
    }
    // The store on the same bytes: reads, keeps a damaged file aside, never writes (nothing
    // is changed, so nothing is saved).
    const std::filesystem::path folder = fuzz::scratch() / "prefs";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    fuzz::writeFile(folder / "preferences.txt", text);
    Journal journal;
    PreferenceStore store(folder / "preferences.txt", journal);
    (void)store.getInt("XP", 0);
    (void)store.getFloat("MusicValue", 1.0F);
    return 0;
}
