#pragma once
// After a folder of saves has been flushed: on the desktop the disk has it and nothing more is
// done (save_sync_desktop.cpp); in the browser the saves live in memory over IndexedDB, and
// the page is asked to copy the folder there (save_sync_web.cpp). Each file is copied whole,
// so IndexedDB holds the state of one flush or of the next, never half a file.

#include <filesystem>

namespace triform {

/// Hands `folder`, just flushed, on to the platform's lasting storage; never throws.
void afterFolderFlushed(const std::filesystem::path& folder) noexcept;

}  // namespace triform
