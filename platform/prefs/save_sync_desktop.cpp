/*
 * Does nothing after a folder flush, as no further copy is needed.
 */
#include "platform/prefs/save_sync.h"

namespace triform {

void afterFolderFlushed(const std::filesystem::path&) noexcept {}

}  // namespace triform
