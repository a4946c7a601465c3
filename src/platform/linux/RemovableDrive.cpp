#include "platform/linux/RemovableDrive.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <fstream>
#include <string>
#include <system_error>
#include <utility>

namespace ostrel::platform::linux_os {

namespace {

namespace fs = std::filesystem;

// First line of a small sysfs attribute, without the newline; empty when it cannot be read.
std::string ReadAttribute(const fs::path& file) {
  std::ifstream stream(file);
  std::string line;
  std::getline(stream, line);
  while (!line.empty() && (line.back() == '\n' || line.back() == ' ' || line.back() == '\r')) {
    line.pop_back();
  }
  return line;
}

bool HasUsbBusNode(const fs::path& devicePath) {
  for (const fs::path& part : devicePath) {
    const std::string name = part.string();
    if (name.size() > 3 && name.starts_with("usb") &&
        name.find_first_not_of("0123456789", 3) == std::string::npos) {
      return true;
    }
  }
  return false;
}

// The first device below a device-mapper or md device, if any.
std::optional<fs::path> FirstSlave(const fs::path& disk) {
  std::error_code error;
  fs::directory_iterator it(disk / "slaves", error);
  if (error || it == fs::directory_iterator()) {
    return std::nullopt;
  }
  fs::path slave = fs::canonical(it->path(), error);
  if (error) {
    return std::nullopt;
  }
  return slave;
}

} // namespace

TRemovableDrive::TRemovableDrive(std::filesystem::path sysfsRoot, std::filesystem::path selfExe)
    : FSysfsRoot(std::move(sysfsRoot)), FSelfExe(std::move(selfExe)) {}

std::string TRemovableDrive::GetAppPath() const {
  std::error_code error;
  const fs::path target = fs::read_symlink(FSelfExe, error);
  return error ? std::string() : target.string();
}

std::optional<os::TDriveInfo> TRemovableDrive::GetDriveInfo(const std::string& path) const {
  struct stat status {};
  if (stat(path.c_str(), &status) != 0) {
    return std::nullopt;
  }
  return GetBlockDeviceInfo(major(status.st_dev), minor(status.st_dev));
}

std::optional<os::TDriveInfo> TRemovableDrive::GetBlockDeviceInfo(unsigned major,
                                                                  unsigned minor) const {
  std::error_code error;
  const fs::path link =
      FSysfsRoot / "dev" / "block" / (std::to_string(major) + ":" + std::to_string(minor));
  fs::path disk = fs::canonical(link, error);
  if (error) {
    return std::nullopt;
  }
  // Stacked devices (encrypted or logical volumes) are described by the disk beneath them;
  // the depth bound guards against a looping tree.
  for (int depth = 0; depth < 8; ++depth) {
    if (fs::exists(disk / "partition", error)) {
      disk = disk.parent_path();
    }
    const std::optional<fs::path> slave = FirstSlave(disk);
    if (!slave) {
      break;
    }
    disk = *slave;
  }
  os::TDriveInfo info;
  const std::string name = disk.filename().string();
  info.Optical = name.starts_with("sr") || ReadAttribute(disk / "device" / "type") == "5";
  info.Removable = ReadAttribute(disk / "removable") == "1";
  const fs::path root = fs::canonical(FSysfsRoot, error);
  info.OnUsbBus = HasUsbBusNode(error ? disk : disk.lexically_relative(root));
  return info;
}

} // namespace ostrel::platform::linux_os
