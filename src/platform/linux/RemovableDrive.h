#pragma once

#include "core/os/RemovableDrive.h"

#include <filesystem>

namespace ostrel::platform::linux_os {

// Describes drives from sysfs: /sys/dev/block/MAJ:MIN of the file's device, resolved to the whole
// disk (through device-mapper slaves too), its "removable" flag, SCSI type 5 or an "sr" name for
// optical drives, and a "usbN" bus node on its device path.
class TRemovableDrive final : public os::IRemovableDrive {
public:
  explicit TRemovableDrive(std::filesystem::path sysfsRoot = "/sys",
                           std::filesystem::path selfExe = "/proc/self/exe");

  [[nodiscard]] std::string GetAppPath() const override;
  [[nodiscard]] std::optional<os::TDriveInfo> GetDriveInfo(const std::string& path) const override;
  // The drive of a block device number; nullopt when sysfs has no such block device.
  [[nodiscard]] std::optional<os::TDriveInfo> GetBlockDeviceInfo(unsigned major,
                                                                 unsigned minor) const;

private:
  std::filesystem::path FSysfsRoot;
  std::filesystem::path FSelfExe;
};

} // namespace ostrel::platform::linux_os
