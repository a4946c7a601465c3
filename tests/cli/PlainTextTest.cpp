// C0 and C1 control characters from the network or from files are
// neutralised in every output of ostrel-cli (tables, JSON strings, key=value lines), and day counts
// that are no number do not break the JSON.
#include "cli/PlainText.h"
#include "cli/DeviceTable.h"
#include "core/devices/DeviceFile.h"
#include "support/CliRunner.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

namespace ostrel::cli {
namespace {

// An OSC sequence that retitles the terminal, a bell, a CSI as C1 (U+009B), a raw 8-bit CSI and
// DEL.
const std::string kHostile = "PC\x1B]0;owned\x07\xC2\x9B"
                             "2J\x9B"
                             "5m\x7F"
                             "end";

// Whether the text holds a C0 control other than the line end, DEL, a C1 control, or a byte that is
// no part of valid UTF-8 (which 8-bit terminals may take as C1).
bool HasControls(const std::string& text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto byte = static_cast<unsigned char>(text[i]);
    std::size_t length = byte < 0x80             ? 1
                         : (byte & 0xE0) == 0xC0 ? 2
                         : (byte & 0xF0) == 0xE0 ? 3
                         : (byte & 0xF8) == 0xF0 ? 4
                                                 : 0;
    if (length == 0 || i + length > text.size())
      return true;
    char32_t code = length == 1 ? byte : byte & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80)
        return true;
      code = (code << 6) | (next & 0x3F);
    }
    if ((code < 0x20 && code != '\n') || (code >= 0x7F && code <= 0x9F))
      return true;
    i += length;
  }
  return false;
}

model::TNetObject Hostile() {
  model::TNetObject record;
  model::ClearNetObject(record);
  record.IPv4Address = "10.0.0.1";
  record.Name = kHostile;
  record.OS = "line\r\nbreak";
  record.RemoteTime.Value = std::numeric_limits<double>::quiet_NaN();
  record.InstallDate.Value = std::numeric_limits<double>::infinity();
  return record;
}

TEST(PlainTextTest, TheTableHasNoControlCharacters) {
  std::ostringstream out;
  PrintDeviceTable(out, {Hostile()});
  EXPECT_FALSE(HasControls(out.str())) << out.str();
  EXPECT_NE(out.str().find("PC?]0;owned??2J?5m?end"), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("line  break"), std::string::npos);
}

TEST(PlainTextTest, JsonStringsEscapeEveryControlAndStayValid) {
  std::ostringstream out;
  PrintDeviceJson(out, {Hostile()});
  const std::string json = out.str();
  EXPECT_FALSE(HasControls(json)) << json;
  EXPECT_NE(json.find(R"("Name": "PC\u001b]0;owned\u0007\u009b2J\ufffd5m\u007fend")"),
            std::string::npos)
      << json;
  EXPECT_NE(json.find(R"("RemoteTime": null)"), std::string::npos) << json;
  EXPECT_NE(json.find(R"("InstallDate": null)"), std::string::npos) << json;
}

TEST(PlainTextTest, KeyValueLinesAndErrorsAreNeutralised) {
  EXPECT_EQ(PrintableText(kHostile), "PC?]0;owned??2J?5m?end");
  EXPECT_EQ(PrintableText("caf\xC3\xA9 \xE2\x82\xAC"), "caf\xC3\xA9 \xE2\x82\xAC") << "text stays";
  // The open command prints a file's devices; an error names the file without its controls.
  const auto missing = ostrel::test::RunCliArgs({"open", "/nonexistent/\x1B[31mred.csv"});
  EXPECT_EQ(missing.Code, kExitBadInput);
  EXPECT_FALSE(HasControls(missing.Err)) << missing.Err;
  const auto unknown = ostrel::test::RunCliArgs({"\x1B[2Jwipe"});
  EXPECT_FALSE(HasControls(unknown.Err)) << unknown.Err;

  const std::filesystem::path file =
      std::filesystem::path(testing::TempDir()) / "ostrel-plain-text.csv";
  devices::SaveDeviceFile(file, {Hostile()});
  const auto table = ostrel::test::RunCliArgs({"open", file.string()});
  EXPECT_FALSE(HasControls(table.Out)) << table.Out;
  const auto json = ostrel::test::RunCliArgs({"open", "--json", file.string()});
  EXPECT_FALSE(HasControls(json.Out)) << json.Out;
  std::filesystem::remove(file);
}

} // namespace
} // namespace ostrel::cli
