#pragma once

#include "core/io/SafeFile.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string_view>
#include <sys/types.h>

namespace ostrel::settings {

// Writes one chunk to a file descriptor like ::write: bytes written, or -1 with errno set.
using TChunkWriter = io::TChunkWriter;

// Replaces `path` with `content` so that a crash or a failed write at any moment leaves either
// the old file or the complete new one: the content goes to a temporary file in the same folder,
// is flushed to disk and then renamed over the target (io::ReplaceFile: a symbolic link is
// followed, owner and group are kept). The new file gets the permissions `mode`.
// Raises ESettingsFile with the reason; the temporary file is removed then. `writer` replaces
// ::write (tests use it to fail midway).
void WriteFileAtomically(const std::filesystem::path& path, std::string_view content,
                         mode_t mode = 0600, const TChunkWriter& writer = {});

// Creates the folder and its missing parents; folders made here get the permissions `mode`.
// Raises ESettingsFile when a folder cannot be made.
void CreateFolderChain(const std::filesystem::path& folder, mode_t mode = 0700);

} // namespace ostrel::settings
