#pragma once

#include "core/settings/LayoutManagerINIStorage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace ostrel::gui {

// A settings file in a fresh temporary folder, removed after the test.
class TLayoutTestFolder : public testing::Test {
protected:
  void SetUp() override {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "ostrel-layout-manager-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    FFolder = pattern;
    FStorage = std::make_shared<settings::TLayoutManagerINIStorage>(FileName());
  }
  void TearDown() override {
    FStorage.reset();
    std::filesystem::remove_all(FFolder);
  }

  [[nodiscard]] std::filesystem::path FileName() const { return FFolder / "Ostrel.ini"; }

  [[nodiscard]] std::string FileText() const {
    std::ifstream in(FileName());
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  void WriteFileText(const std::string& text) const {
    std::ofstream out(FileName(), std::ios::trunc);
    out << text;
  }

  // The lines of one section as the storage reads them ("name=value").
  [[nodiscard]] std::vector<std::string> SectionLines(const std::string& section) const {
    settings::TLayoutManagerINIStorage reader(FileName());
    std::vector<std::string> lines;
    reader.ReadSection(section, lines);
    return lines;
  }

  std::filesystem::path FFolder;
  std::shared_ptr<settings::TLayoutManagerINIStorage> FStorage;
};

} // namespace ostrel::gui
