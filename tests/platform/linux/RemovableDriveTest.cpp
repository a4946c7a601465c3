#include "platform/linux/RemovableDrive.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace ostrel::platform::linux_os {
namespace {

namespace fs = std::filesystem;

// A small sysfs tree in a temporary directory, laid out as the kernel lays out /sys.
class RemovableDriveTest : public testing::Test {
protected:
  void SetUp() override {
    FRoot =
        fs::temp_directory_path() / ("ostrel-sysfs-" + std::to_string(getpid()) + "-" +
                                     testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(FRoot);
    fs::create_directories(FRoot / "dev" / "block");
  }
  void TearDown() override { fs::remove_all(FRoot); }

  // Creates the disk directory at devicePath (below devices/) with its removable flag and,
  // when scsiType is not empty, device/type.
  fs::path AddDisk(const std::string& devicePath, const char* removable,
                   const std::string& scsiType = "") {
    const fs::path disk = FRoot / "devices" / devicePath;
    fs::create_directories(disk);
    Write(disk / "removable", removable);
    if (!scsiType.empty()) {
      fs::create_directories(disk / "device");
      Write(disk / "device" / "type", scsiType);
    }
    return disk;
  }
  static fs::path AddPartition(const fs::path& disk, const std::string& name) {
    fs::create_directories(disk / name);
    Write(disk / name / "partition", "1");
    return disk / name;
  }
  // Links dev/block/MAJ:MIN to a device directory with a relative link, as sysfs does.
  void Link(const std::string& number, const fs::path& target) {
    fs::create_directory_symlink(fs::relative(target, FRoot / "dev" / "block"),
                                 FRoot / "dev" / "block" / number);
  }
  static void Write(const fs::path& file, const std::string& text) {
    std::ofstream(file) << text << "\n";
  }

  fs::path FRoot;
};

TEST_F(RemovableDriveTest, DescribesDisksFromSysfs) {
  const fs::path stick = AddDisk(
      "pci0000:00/0000:00:14.0/usb2/2-1/2-1:1.0/host6/target6:0:0/6:0:0:0/block/sdb", "1", "0");
  Link("8:17", AddPartition(stick, "sdb1"));
  Link("8:16", stick);
  const fs::path sata =
      AddDisk("pci0000:00/0000:00:17.0/ata1/host0/target0:0:0/0:0:0:0/block/sda", "0", "0");
  Link("8:2", AddPartition(sata, "sda2"));
  const fs::path usbDisk = AddDisk(
      "pci0000:00/0000:00:14.0/usb3/3-2/3-2:1.0/host7/target7:0:0/7:0:0:0/block/sdc", "0", "0");
  Link("8:33", AddPartition(usbDisk, "sdc1"));
  const fs::path dvd =
      AddDisk("pci0000:00/0000:00:17.0/ata2/host1/target1:0:0/1:0:0:0/block/sr0", "1", "5");
  Link("11:0", dvd);
  const fs::path usbDvd = AddDisk(
      "pci0000:00/0000:00:14.0/usb1/1-4/1-4:1.0/host8/target8:0:0/8:0:0:0/block/sdd", "1", "5");
  Link("8:48", usbDvd);
  const fs::path nvme = AddDisk("pci0000:00/0000:00:1d.0/0000:3d:00.0/nvme/nvme0/nvme0n1", "0");
  Link("259:1", AddPartition(nvme, "nvme0n1p1"));
  // A volume named like a bus node but not on one.
  const fs::path misleading = AddDisk("virtual/block/usbdata", "0");
  Link("252:7", misleading);

  struct TCase {
    unsigned Major, Minor;
    os::TDriveInfo Info;
  };
  const TCase cases[] = {
      {8, 17, {true, false, true}},    {8, 16, {true, false, true}},
      {8, 2, {false, false, false}},   {8, 33, {false, false, true}},
      {11, 0, {true, true, false}},    {8, 48, {true, true, true}},
      {259, 1, {false, false, false}}, {252, 7, {false, false, false}},
  };
  const TRemovableDrive drives(FRoot);
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.Major) + ":" + std::to_string(c.Minor));
    const auto info = drives.GetBlockDeviceInfo(c.Major, c.Minor);
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(info->Removable, c.Info.Removable);
    EXPECT_EQ(info->Optical, c.Info.Optical);
    EXPECT_EQ(info->OnUsbBus, c.Info.OnUsbBus);
  }
  EXPECT_FALSE(drives.GetBlockDeviceInfo(0, 44).has_value());
}

TEST_F(RemovableDriveTest, StackedVolumesAreDescribedByTheDiskBeneath) {
  const fs::path stick = AddDisk(
      "pci0000:00/0000:00:14.0/usb2/2-1/2-1:1.0/host6/target6:0:0/6:0:0:0/block/sdb", "1", "0");
  const fs::path part = AddPartition(stick, "sdb1");
  const fs::path crypt = AddDisk("virtual/block/dm-0", "0");
  fs::create_directories(crypt / "slaves");
  fs::create_directory_symlink(part, crypt / "slaves" / "sdb1");
  const fs::path volume = AddDisk("virtual/block/dm-1", "0");
  fs::create_directories(volume / "slaves");
  fs::create_directory_symlink(crypt, volume / "slaves" / "dm-0");
  Link("253:1", volume);
  // Two devices that name each other must not loop.
  const fs::path loopA = AddDisk("virtual/block/dm-2", "0");
  const fs::path loopB = AddDisk("virtual/block/dm-3", "0");
  fs::create_directories(loopA / "slaves");
  fs::create_directories(loopB / "slaves");
  fs::create_directory_symlink(loopB, loopA / "slaves" / "dm-3");
  fs::create_directory_symlink(loopA, loopB / "slaves" / "dm-2");
  Link("253:2", loopA);

  const TRemovableDrive drives(FRoot);
  const auto info = drives.GetBlockDeviceInfo(253, 1);
  ASSERT_TRUE(info.has_value());
  EXPECT_TRUE(info->Removable);
  EXPECT_TRUE(info->OnUsbBus);
  const auto looped = drives.GetBlockDeviceInfo(253, 2);
  ASSERT_TRUE(looped.has_value());
  EXPECT_FALSE(looped->OnUsbBus);
}

TEST_F(RemovableDriveTest, FindsTheDeviceOfAFile) {
  const fs::path file = FRoot / "Ostrel";
  Write(file, "program");
  struct stat status {};
  ASSERT_EQ(stat(file.c_str(), &status), 0);
  const TRemovableDrive drives(FRoot, FRoot / "exe");
  EXPECT_FALSE(drives.GetDriveInfo(file.string()).has_value());

  const fs::path stick = AddDisk("pci0000:00/0000:00:14.0/usb2/2-1/block/sdb", "1");
  Link(std::to_string(major(status.st_dev)) + ":" + std::to_string(minor(status.st_dev)),
       AddPartition(stick, "sdb1"));
  const auto info = drives.GetDriveInfo(file.string());
  ASSERT_TRUE(info.has_value());
  EXPECT_TRUE(info->Removable);
  EXPECT_FALSE(drives.GetDriveInfo((FRoot / "missing").string()).has_value());

  EXPECT_EQ(drives.GetAppPath(), "");
  fs::create_symlink(file, FRoot / "exe");
  EXPECT_EQ(drives.GetAppPath(), file.string());
}

TEST(RemovableDriveSystemTest, NamesTheRunningProgram) {
  const TRemovableDrive drives;
  const std::string path = drives.GetAppPath();
  EXPECT_NE(path.find("ostrel_platform_linux_tests"), std::string::npos) << path;
}

} // namespace
} // namespace ostrel::platform::linux_os
