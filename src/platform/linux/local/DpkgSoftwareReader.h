#pragma once

#include "core/os/SystemReaders.h"

#include <string>

namespace ostrel::platform::linux_os {

// The software of this machine from dpkg's database: the installed packages of its status file,
// `Company` the maintainer's name, `InstallDate` the time the package's file list (info/PKG.list
// or info/PKG:ARCH.list) was last written, i.e. when it was last installed or upgraded; 0 when
// the list is missing.
class TDpkgSoftwareReader final : public os::ISoftwareReader {
public:
  explicit TDpkgSoftwareReader(std::string adminDir = "/var/lib/dpkg")
      : FAdminDir(std::move(adminDir)) {}
  // 2 when the status file is missing (not a dpkg system), 5 when it may not be read, 50 for a
  // non-empty host.
  std::uint32_t GetSoftware(const std::string& host, os::TSoftware& software) override;

private:
  std::string FAdminDir;
};

} // namespace ostrel::platform::linux_os
