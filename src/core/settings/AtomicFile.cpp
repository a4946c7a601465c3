#include "core/settings/AtomicFile.h"

#include "core/settings/SettingsErrors.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fmt/format.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace ostrel::settings {
namespace {

[[noreturn]] void FailWrite(const std::filesystem::path& path, int error) {
  throw ESettingsFile(
      fmt::format("Cannot write the settings file '{}': {}", path.string(), std::strerror(error)));
}

} // namespace

void WriteFileAtomically(const std::filesystem::path& path, std::string_view content, mode_t mode,
                         const TChunkWriter& writer) {
  const std::filesystem::path folder =
      path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
  std::string temporary = (folder / ("." + path.filename().string() + ".XXXXXX")).string();
  const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) {
    FailWrite(path, errno);
  }
  auto fail = [&](int error) {
    ::close(fd);
    ::unlink(temporary.c_str());
    FailWrite(path, error);
  };
  if (::fchmod(fd, mode) != 0) {
    fail(errno);
  }
  std::size_t done = 0;
  while (done < content.size()) {
    const ssize_t written = writer ? writer(fd, content.data() + done, content.size() - done)
                                   : ::write(fd, content.data() + done, content.size() - done);
    if (written < 0 && errno == EINTR) {
      continue;
    }
    if (written <= 0) {
      fail(written < 0 ? errno : EIO);
    }
    done += static_cast<std::size_t>(written);
  }
  if (::fsync(fd) != 0) {
    fail(errno);
  }
  if (::close(fd) != 0) {
    const int error = errno;
    ::unlink(temporary.c_str());
    FailWrite(path, error);
  }
  if (::rename(temporary.c_str(), path.c_str()) != 0) {
    const int error = errno;
    ::unlink(temporary.c_str());
    FailWrite(path, error);
  }
  // The rename itself lives in the folder: flush that too, so the new name survives a power cut.
  const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folderFd >= 0) {
    ::fsync(folderFd);
    ::close(folderFd);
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
