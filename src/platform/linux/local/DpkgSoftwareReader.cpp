#include "platform/linux/local/DpkgSoftwareReader.h"

#include "core/explorer/DpkgStatus.h"
#include "core/os/StatusCodes.h"
#include "platform/linux/local/LocalFiles.h"

#include <cerrno>
#include <chrono>
#include <sys/stat.h>

namespace ostrel::platform::linux_os {

namespace {

using ostrel::os::kAccessDenied;
using ostrel::os::kFileNotFound;
using ostrel::os::kNotSupported;

model::TDateTime ModificationTime(const std::string& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0)
    return {};
  const auto since = std::chrono::seconds(status.st_mtim.tv_sec) +
                     std::chrono::nanoseconds(status.st_mtim.tv_nsec);
  return model::TDateTime::FromTimePoint(std::chrono::system_clock::time_point(
      std::chrono::duration_cast<std::chrono::system_clock::duration>(since)));
}

} // namespace

std::uint32_t TDpkgSoftwareReader::GetSoftware(const std::string& host, os::TSoftware& software) {
  software.clear();
  if (!host.empty())
    return kNotSupported;
  std::string text;
  if (!ReadWholeFile(FAdminDir + "/status", text))
    return errno == EACCES ? kAccessDenied : kFileNotFound;
  for (const auto& package : explorer::ParseDpkgStatus(text)) {
    os::TSoftwareRecord record;
    record.Name = package.Name;
    record.Version = package.Version;
    record.Company = explorer::MaintainerName(package.Maintainer);
    // A package name never holds "/" (dpkg refuses it), so it stays inside info/.
    if (package.Package.find('/') == std::string::npos &&
        package.Architecture.find('/') == std::string::npos) {
      const std::string info = FAdminDir + "/info/" + package.Package;
      record.InstallDate = ModificationTime(info + ":" + package.Architecture + ".list");
      if (record.InstallDate == model::TDateTime{})
        record.InstallDate = ModificationTime(info + ".list");
    }
    software.push_back(std::move(record));
  }
  return 0;
}

} // namespace ostrel::platform::linux_os
