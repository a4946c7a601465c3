#pragma once

#include <optional>
#include <string>

namespace ostrel::os {

// What the system reports about the drive that holds a file.
struct TDriveInfo {
  bool Removable = false; // the drive reports removable media
  bool Optical = false;   // an optical (CD/DVD/BD) drive
  bool OnUsbBus = false;  // its storage device is attached through USB

  friend constexpr bool operator==(TDriveInfo, TDriveInfo) = default;
};

// Tells where the program runs from, so that settings can travel with a portable copy.
class IRemovableDrive {
public:
  virtual ~IRemovableDrive() = default;
  // The path of the running program file; empty when the system does not tell.
  [[nodiscard]] virtual std::string GetAppPath() const = 0;
  // The drive holding the file at path; nullopt when it is not on a block device the system
  // describes (network and virtual file systems, a missing file).
  [[nodiscard]] virtual std::optional<TDriveInfo> GetDriveInfo(const std::string& path) const = 0;
};

} // namespace ostrel::os
