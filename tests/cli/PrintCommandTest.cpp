#include "core/devices/DeviceFile.h"
#include "support/CliRunner.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

namespace ostrel::cli {
namespace {

namespace fs = std::filesystem;

// The PDF's text as pdftotext reads it; pages are separated by form feeds.
std::string PdfText(const fs::path& pdf) {
  const std::string command = "pdftotext -layout '" + pdf.string() + "' - 2>/dev/null";
  std::unique_ptr<FILE, decltype(&pclose)> pipe(popen(command.c_str(), "r"), pclose);
  std::string text;
  char buffer[4096];
  std::size_t count = 0;
  while (pipe && (count = fread(buffer, 1, sizeof buffer, pipe.get())) > 0)
    text.append(buffer, count);
  return text;
}

std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::stringstream stream(text);
  std::string part;
  while (std::getline(stream, part, separator))
    parts.push_back(part);
  return parts;
}

std::size_t Count(const std::string& text, const std::string& what) {
  std::size_t count = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
    ++count;
  return count;
}

class PrintCommandTest : public ::testing::Test {
protected:
  void SetUp() override {
#ifndef OSTREL_WITH_REPORT
    GTEST_SKIP() << "built without Qt: ostrel-cli print has no report printer here";
#endif
    if (std::system("command -v pdftotext >/dev/null 2>&1") != 0)
      GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    FFolder = fs::temp_directory_path() / ("ostrel-print-" + std::to_string(::getpid()));
    fs::create_directories(FFolder);
  }
  void TearDown() override {
    fs::remove_all(FFolder);
  }

  fs::path FFolder;
};

TEST_F(PrintCommandTest, WritesTheChosenColumnsInFileOrderOverSeveralPages) {
  std::vector<model::TNetObject> devices;
  for (int i = 0; i < 150; ++i) {
    model::TNetObject device;
    // Not in address order: the report keeps the list's order.
    device.IPv4Address = "10.0." + std::to_string(i % 2) + "." + std::to_string(200 - i);
    device.Name = "HOST" + std::to_string(i);
    device.MACVendor = "CardMaker";
    device.Vendor = "BoardMaker";
    device.Desc = "Desc" + std::to_string(i);
    device.Model = i % 3 == 0 ? "" : "Model" + std::to_string(i);
    devices.push_back(device);
  }
  const fs::path csv = FFolder / "list.csv";
  const fs::path pdf = FFolder / "list.pdf";
  devices::SaveDeviceFile(csv, devices);

  const auto run = ostrel::test::RunCliArgs({"print", csv.string(), "--pdf", pdf.string(),
                                             "--title", "Inventory", "--columns",
                                             "Name,Model,NIC Vendor", "--use-description"});
  ASSERT_EQ(run.Code, kExitOk) << run.Err;
  const std::string text = PdfText(pdf);
  ASSERT_FALSE(text.empty());

  const auto pages = Split(text, '\f');
  std::size_t pageCount = 0;
  for (const auto& page : pages)
    pageCount += page.find_first_not_of(" \n") != std::string::npos ? 1 : 0;
  ASSERT_GE(pageCount, 3U);
  EXPECT_EQ(Count(text, "Inventory"), 1U); // the title only on the first page
  for (std::size_t page = 0; page < pageCount; ++page) {
    SCOPED_TRACE(page);
    EXPECT_NE(pages[page].find("NIC Vendor"), std::string::npos);
    EXPECT_NE(pages[page].find("Page " + std::to_string(page + 1)), std::string::npos);
  }
  EXPECT_EQ(text.find("BoardMaker"), std::string::npos); // "Vendor" was not chosen
  EXPECT_EQ(text.find("10.0."), std::string::npos);      // nor "IPv4 Address"
  EXPECT_EQ(Count(text, "CardMaker"), 150U);

  // Rows in the list's order, each on its own line with the model or, without one, the
  // description.
  std::size_t from = 0;
  for (int i = 0; i < 150; ++i) {
    SCOPED_TRACE(i);
    const std::string name = "HOST" + std::to_string(i) + " ";
    const std::size_t at = text.find(name, from);
    ASSERT_NE(at, std::string::npos);
    const std::string line = text.substr(at, text.find('\n', at) - at);
    const std::string model = i % 3 == 0 ? "Desc" + std::to_string(i) : "Model" + std::to_string(i);
    EXPECT_NE(line.find(model), std::string::npos) << line;
    from = at;
  }
}

TEST_F(PrintCommandTest, WithoutTheRuleAnEmptyModelStaysEmpty) {
  model::TNetObject device;
  device.IPv4Address = "192.168.1.5";
  device.Desc = "Office printer";
  devices::SaveDeviceFile(FFolder / "one.csv", {device});
  const auto run = ostrel::test::RunCliArgs({"print", (FFolder / "one.csv").string(), "--pdf",
                                             (FFolder / "one.pdf").string(), "--columns",
                                             "IPv4 Address,Model", "--portrait"});
  ASSERT_EQ(run.Code, kExitOk) << run.Err;
  const std::string text = PdfText(FFolder / "one.pdf");
  EXPECT_NE(text.find("192.168.1.5"), std::string::npos);
  EXPECT_EQ(text.find("Office printer"), std::string::npos);
  EXPECT_NE(text.find("one.csv"), std::string::npos); // the default title
}

TEST_F(PrintCommandTest, BadInputIsRefusedWithAMessage) {
  model::TNetObject device;
  device.IPv4Address = "192.168.1.5";
  devices::SaveDeviceFile(FFolder / "one.csv", {device});
  const std::string csv = (FFolder / "one.csv").string();
  struct TCase {
    std::vector<std::string> Args;
    std::string Message;
  };
  const TCase cases[] = {
      {{"print", csv}, "--pdf OUT.pdf"},
      {{"print", csv, "--pdf"}, "--pdf needs a value"},
      {{"print", csv, "--pdf", (FFolder / "x.pdf").string(), "--columns", "Name,Colour"},
       "'Colour' is not a column"},
      {{"print", (FFolder / "missing.csv").string(), "--pdf", (FFolder / "x.pdf").string()},
       "missing.csv"},
      {{"print", csv, "--pdf", (FFolder / "no" / "such" / "x.pdf").string()}, "Cannot write"},
      {{"print", csv, "--pdf", "x.pdf", "--frobnicate"}, "unknown option"},
  };
  for (const auto& item : cases) {
    SCOPED_TRACE(item.Message);
    const auto run = ostrel::test::RunCliArgs(item.Args);
    EXPECT_EQ(run.Code, kExitBadInput);
    EXPECT_NE(run.Err.find(item.Message), std::string::npos) << run.Err;
  }
}

} // namespace
} // namespace ostrel::cli
