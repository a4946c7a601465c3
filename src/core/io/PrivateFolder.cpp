#include "core/io/PrivateFolder.h"

#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

namespace ostrel::io {

std::optional<std::string> UserOnlyFolder(const std::string& parent, const std::string& name) {
  if (parent.empty() || name.empty() || name.find('/') != std::string::npos)
    return std::nullopt;
  const std::string path = parent + "/" + name;
  if (::mkdir(path.c_str(), S_IRWXU) != 0 && errno != EEXIST)
    return std::nullopt;
  struct stat status {};
  if (::lstat(path.c_str(), &status) != 0 || !S_ISDIR(status.st_mode) ||
      status.st_uid != ::geteuid() || (status.st_mode & (S_IRWXG | S_IRWXO)) != 0)
    return std::nullopt;
  return path;
}

} // namespace ostrel::io
