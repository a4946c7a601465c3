#pragma once

#include "core/Error.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace ostrel::io {

// A file operation that failed: the system's error number and the step that failed. Callers
// turn it into the message of their own error class.
class EFileError : public EOstrelError {
public:
  enum class TStep { Open, Read, TooLarge, Create, Write, Replace };
  EFileError(TStep step, int error);
  [[nodiscard]] TStep Step() const { return FStep; }
  [[nodiscard]] int Error() const { return FError; }
  // The system's reason; for TooLarge a sentence about the limit.
  [[nodiscard]] std::string Reason() const;

private:
  TStep FStep;
  int FError;
};

// Reads a whole regular file, at most `limit` bytes: a larger file (or a device that never ends)
// raises EFileError with step TooLarge before more than limit + 1 bytes are held; a folder raises
// Read with EISDIR.
[[nodiscard]] std::string ReadFileLimited(const std::filesystem::path& path, std::size_t limit);

// Writes one chunk like ::write: bytes written, or -1 with errno set. Tests fail midway with it.
using TChunkWriter = std::function<ssize_t(int fd, const char* data, std::size_t size)>;

struct TReplaceOptions {
  // The permissions of the written file. Empty: an existing file keeps its own, a new one gets
  // 0666 less the process's umask.
  std::optional<mode_t> Mode;
  // An existing file keeps its owner and group. Where the process may not give a new file that
  // owner (another user's file in a folder we may write), the content is written into the
  // existing file in place instead: that keeps owner, group, mode and links, but is not atomic.
  bool KeepOwner = true;
  TChunkWriter Writer; // empty: ::write
};

// Replaces the file at `path` with `content` so that a failure at any moment leaves either the
// old file or the complete new one. A symbolic link is followed: its final target is replaced and
// the link stays a link. The content goes to a hidden temporary file (".NAME.XXXXXX") in the
// target's folder, is flushed, renamed over the target, and the folder is flushed so that the new
// name survives a power cut. On failure the temporary file is removed and EFileError raised.
void ReplaceFile(const std::filesystem::path& path, std::string_view content,
                 const TReplaceOptions& options = {});

// The file a path names after following symbolic links (also a dangling link's target, which
// then need not exist). Relative link texts count from the link's folder. More than 40 links
// raise EFileError (ELOOP).
[[nodiscard]] std::filesystem::path FollowLinks(const std::filesystem::path& path);

} // namespace ostrel::io
