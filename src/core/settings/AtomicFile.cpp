#include "core/settings/AtomicFile.h"

#include "core/io/SafeFile.h"
#include "core/settings/SettingsErrors.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fmt/format.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace ostrel::settings {
void WriteFileAtomically(const std::filesystem::path& path, std::string_view content, mode_t mode,
                         const TChunkWriter& writer) {
  io::TReplaceOptions options;
  options.Mode = mode;
  options.Writer = writer;
  try {
    io::ReplaceFile(path, content, options);
  } catch (const io::EFileError& error) {
    throw ESettingsFile(
        fmt::format("Cannot write the settings file '{}': {}", path.string(), error.Reason()));
  }
}

void CreateFolderChain(const std::filesystem::path& folder, mode_t mode) {
  if (folder.empty()) {
    return;
  }
  std::error_code error;
  if (std::filesystem::is_directory(folder, error)) {
    return;
  }
  if (folder.has_parent_path() && folder.parent_path() != folder) {
    CreateFolderChain(folder.parent_path(), mode);
  }
  if (::mkdir(folder.c_str(), mode) != 0 && errno != EEXIST) {
    throw ESettingsFile(fmt::format("Cannot create the settings folder '{}': {}", folder.string(),
                                    std::strerror(errno)));
  }
}

} // namespace ostrel::settings
