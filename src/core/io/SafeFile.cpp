#include "core/io/SafeFile.h"

#include <fmt/format.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace ostrel::io {
namespace {

constexpr int kMaxLinks = 40;

std::string StepText(EFileError::TStep step) {
  switch (step) {
  case EFileError::TStep::Open:
    return "open";
  case EFileError::TStep::Read:
    return "read";
  case EFileError::TStep::TooLarge:
    return "read";
  case EFileError::TStep::Create:
    return "create";
  case EFileError::TStep::Write:
    return "write";
  case EFileError::TStep::Replace:
    return "replace";
  }
  return "use";
}

// Closes a descriptor and removes a temporary file unless told otherwise.
class TTemporaryFile {
public:
  TTemporaryFile() = default;
  TTemporaryFile(const TTemporaryFile&) = delete;
  TTemporaryFile& operator=(const TTemporaryFile&) = delete;
  ~TTemporaryFile() {
    if (FFd >= 0)
      ::close(FFd);
    if (!FName.empty())
      ::unlink(FName.c_str());
  }

  // A new file with a name nobody uses, created with `mode` less the umask.
  void Create(const std::filesystem::path& folder, const std::string& base, mode_t mode) {
    static std::atomic<unsigned> counter{0};
    std::random_device entropy;
    static constexpr char kLetters[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
      std::string suffix;
      unsigned bits = entropy() ^ (counter.fetch_add(1) * 2654435761U);
      for (int i = 0; i < 6; ++i) {
        suffix += kLetters[bits % 62];
        bits = bits / 62 + entropy();
      }
      const std::string name = (folder / ("." + base + "." + suffix)).string();
      const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
      if (fd >= 0) {
        FFd = fd;
        FName = name;
        return;
      }
      if (errno != EEXIST)
        throw EFileError(EFileError::TStep::Create, errno);
    }
    throw EFileError(EFileError::TStep::Create, EEXIST);
  }

  [[nodiscard]] int Fd() const { return FFd; }
  [[nodiscard]] const std::string& Name() const { return FName; }

  // Closes the descriptor; raises on a failed close (NFS reports write errors there).
  void Close() {
    const int fd = FFd;
    FFd = -1;
    if (::close(fd) != 0)
      throw EFileError(EFileError::TStep::Write, errno);
  }
  // The file now has its final name: nothing to remove.
  void Keep() { FName.clear(); }

private:
  int FFd = -1;
  std::string FName;
};

void WriteAll(int fd, std::string_view content, const TChunkWriter& writer) {
  std::size_t done = 0;
  while (done < content.size()) {
    const ssize_t written = writer ? writer(fd, content.data() + done, content.size() - done)
                                   : ::write(fd, content.data() + done, content.size() - done);
    if (written < 0 && errno == EINTR)
      continue;
    if (written <= 0)
      throw EFileError(EFileError::TStep::Write, written < 0 ? errno : EIO);
    done += static_cast<std::size_t>(written);
  }
}

void SyncFolder(const std::filesystem::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

// Writes into the existing file itself: keeps owner, group, mode and hard links.
void WriteInPlace(const std::filesystem::path& target, std::string_view content,
                  const TReplaceOptions& options) {
  const int fd = ::open(target.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0)
    throw EFileError(EFileError::TStep::Open, errno);
  try {
    WriteAll(fd, content, options.Writer);
    if (::fsync(fd) != 0)
      throw EFileError(EFileError::TStep::Write, errno);
  } catch (...) {
    ::close(fd);
    throw;
  }
  if (::close(fd) != 0)
    throw EFileError(EFileError::TStep::Write, errno);
}

} // namespace

EFileError::EFileError(TStep step, int error)
    : EOstrelError(fmt::format("Cannot {} the file: {}", StepText(step),
                               step == TStep::TooLarge ? "it is too large" : std::strerror(error))),
      FStep(step), FError(error) {}

std::string EFileError::Reason() const {
  if (FStep == TStep::TooLarge)
    return "The file is larger than this program reads.";
  return std::strerror(FError);
}

std::string ReadFileLimited(const std::filesystem::path& path, std::size_t limit) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    throw EFileError(EFileError::TStep::Open, errno);
  std::string bytes;
  try {
    struct stat info {};
    if (::fstat(fd, &info) != 0)
      throw EFileError(EFileError::TStep::Read, errno);
    if (S_ISDIR(info.st_mode))
      throw EFileError(EFileError::TStep::Read, EISDIR);
    if (S_ISREG(info.st_mode) && static_cast<std::uintmax_t>(info.st_size) > limit)
      throw EFileError(EFileError::TStep::TooLarge, EFBIG);
    if (S_ISREG(info.st_mode))
      bytes.reserve(static_cast<std::size_t>(info.st_size));
    char buffer[65536];
    for (;;) {
      const ssize_t count = ::read(fd, buffer, sizeof buffer);
      if (count < 0 && errno == EINTR)
        continue;
      if (count < 0)
        throw EFileError(EFileError::TStep::Read, errno);
      if (count == 0)
        break;
      // A file that grows while it is read, or a device without end, stops at the limit.
      if (bytes.size() + static_cast<std::size_t>(count) > limit)
        throw EFileError(EFileError::TStep::TooLarge, EFBIG);
      bytes.append(buffer, static_cast<std::size_t>(count));
    }
  } catch (...) {
    ::close(fd);
    throw;
  }
  ::close(fd);
  return bytes;
}

std::filesystem::path FollowLinks(const std::filesystem::path& path) {
  std::filesystem::path current = path;
  for (int links = 0; links <= kMaxLinks; ++links) {
    struct stat info {};
    if (::lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
      return current;
    std::error_code error;
    const std::filesystem::path target = std::filesystem::read_symlink(current, error);
    if (error)
      throw EFileError(EFileError::TStep::Open, error.value());
    current = target.is_absolute() ? target : current.parent_path() / target;
  }
  throw EFileError(EFileError::TStep::Open, ELOOP);
}

void ReplaceFile(const std::filesystem::path& path, std::string_view content,
                 const TReplaceOptions& options) {
  const std::filesystem::path target = FollowLinks(path);
  const std::filesystem::path folder =
      target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
  struct stat previous {};
  const bool exists = ::stat(target.c_str(), &previous) == 0;
  if (exists && !S_ISREG(previous.st_mode))
    throw EFileError(EFileError::TStep::Replace, S_ISDIR(previous.st_mode) ? EISDIR : EINVAL);

  TTemporaryFile temporary;
  temporary.Create(folder, target.filename().string(), options.Mode.value_or(0666));
  if (options.Mode) {
    if (::fchmod(temporary.Fd(), *options.Mode) != 0)
      throw EFileError(EFileError::TStep::Create, errno);
  }
  if (exists) {
    if (options.KeepOwner && (previous.st_uid != ::geteuid() || previous.st_gid != ::getegid()) &&
        ::fchown(temporary.Fd(), previous.st_uid, previous.st_gid) != 0) {
      // We may not give the new file that owner: replacing the file would take it over.
      temporary.Close();
      WriteInPlace(target, content, options);
      return;
    }
    // After the owner: changing the owner may clear set-user-ID bits.
    if (!options.Mode && ::fchmod(temporary.Fd(), previous.st_mode & 07777) != 0)
      throw EFileError(EFileError::TStep::Create, errno);
  }
  WriteAll(temporary.Fd(), content, options.Writer);
  if (::fsync(temporary.Fd()) != 0)
    throw EFileError(EFileError::TStep::Write, errno);
  temporary.Close();
  if (::rename(temporary.Name().c_str(), target.c_str()) != 0)
    throw EFileError(EFileError::TStep::Replace, errno);
  temporary.Keep();
  SyncFolder(folder);
}

} // namespace ostrel::io
