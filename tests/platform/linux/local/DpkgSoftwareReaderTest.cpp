#include "platform/linux/local/DpkgSoftwareReader.h"
#include "CommandOutput.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace ostrel::platform::linux_os {
namespace {

void SetModificationTime(const std::filesystem::path& file, std::time_t seconds) {
  const timespec times[2] = {{seconds, 0}, {seconds, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
}

// Install dates come from the file lists, the plain one or the architecture-qualified one.
TEST(DpkgSoftwareReaderTest, ReadsADatabaseWithItsInstallDates) {
  const auto root =
      std::filesystem::temp_directory_path() / ("ostrel-dpkg-" + std::to_string(::getpid()));
  std::filesystem::remove_all(root);
  std::filesystem::create_directories(root / "info");
  std::ofstream(root / "status") << "Package: editor\n"
                                    "Status: install ok installed\n"
                                    "Maintainer: Jane Doe <jane@example.org>\n"
                                    "Architecture: amd64\n"
                                    "Version: 2:9.0-1\n"
                                    "\n"
                                    "Package: libthing\n"
                                    "Status: install ok installed\n"
                                    "Maintainer: Libs Team <libs@example.org>\n"
                                    "Architecture: i386\n"
                                    "Multi-Arch: same\n"
                                    "Version: 1.2\n"
                                    "\n"
                                    "Package: removed\n"
                                    "Status: deinstall ok config-files\n"
                                    "Version: 0.1\n";
  std::ofstream(root / "info" / "editor.list") << "/usr/bin/editor\n";
  std::ofstream(root / "info" / "libthing:i386.list") << "/usr/lib/libthing.so.1\n";
  SetModificationTime(root / "info" / "editor.list", 1615800000); // 2021-03-15 09:20 UTC
  SetModificationTime(root / "info" / "libthing:i386.list", 1600000000);

  TDpkgSoftwareReader reader(root.string());
  os::TSoftware software;
  ASSERT_EQ(reader.GetSoftware("", software), 0U);
  const auto at = [](std::time_t seconds) {
    return model::TDateTime::FromTimePoint(std::chrono::system_clock::from_time_t(seconds));
  };
  const os::TSoftware expected = {{"editor", "2:9.0-1", "Jane Doe", at(1615800000)},
                                  {"libthing:i386", "1.2", "Libs Team", at(1600000000)}};
  EXPECT_EQ(software, expected);

  std::filesystem::remove(root / "info" / "editor.list");
  ASSERT_EQ(reader.GetSoftware("", software), 0U);
  ASSERT_EQ(software.size(), 2U);
  EXPECT_EQ(software[0].InstallDate, model::TDateTime{}); // no file list: no date

  EXPECT_EQ(reader.GetSoftware("server1", software), 50U);
  std::filesystem::remove_all(root);
  EXPECT_EQ(reader.GetSoftware("", software), 2U);
  EXPECT_TRUE(software.empty());
}

TEST(DpkgSoftwareReaderTest, AgreesWithDpkgQueryOnThisMachine) {
  if (::access("/var/lib/dpkg/status", R_OK) != 0)
    GTEST_SKIP() << "this machine has no dpkg database";
  std::set<std::string> queried; // "name version" of the installed packages
  std::istringstream lines(testing::CommandOutput(
      "dpkg-query -W -f='${db:Status-Abbrev}\\t${binary:Package}\\t${Version}\\n'"));
  std::string line;
  while (std::getline(lines, line)) {
    const std::size_t tab = line.find('\t');
    if (tab == std::string::npos || line.size() < 2 || line[1] != 'i')
      continue;
    std::string rest = line.substr(tab + 1);
    std::replace(rest.begin(), rest.end(), '\t', ' ');
    queried.insert(rest);
  }
  ASSERT_FALSE(queried.empty());

  TDpkgSoftwareReader reader;
  os::TSoftware software;
  ASSERT_EQ(reader.GetSoftware("", software), 0U);
  std::set<std::string> read;
  std::size_t dated = 0;
  for (const auto& package : software) {
    read.insert(package.Name + " " + package.Version);
    dated += package.InstallDate == model::TDateTime{} ? 0 : 1;
  }
  EXPECT_EQ(read, queried);
  EXPECT_EQ(dated, software.size()) << "every installed package has a file list";
}

} // namespace
} // namespace ostrel::platform::linux_os
