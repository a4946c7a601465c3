#include "core/model/RemovableAppDrive.h"

namespace ostrel::model {

bool IsRemovableDrive(const os::TDriveInfo& info) {
  return !info.Optical && (info.Removable || info.OnUsbBus);
}

bool IsRemovableAppDrive(const os::IRemovableDrive& drives) {
  const std::string path = drives.GetAppPath();
  if (path.empty()) {
    return false;
  }
  const std::optional<os::TDriveInfo> info = drives.GetDriveInfo(path);
  return info.has_value() && IsRemovableDrive(*info);
}

} // namespace ostrel::model
