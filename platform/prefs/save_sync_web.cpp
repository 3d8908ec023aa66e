#include <emscripten/emscripten.h>

#include "platform/prefs/save_sync.h"

namespace triform {

// The page (web/pre.js) defines Module.triformSyncSaves; under node there is none and the
// files are already on the disk.
void afterFolderFlushed(const std::filesystem::path&) noexcept {
    // clang-format off
    EM_ASM({ if (Module["triformSyncSaves"]) Module["triformSyncSaves"](); });
    // clang-format on
}

}  // namespace triform
