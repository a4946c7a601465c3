#include "core/devices/DeviceFile.h"
#include "core/devices/CsvFields.h"

#include "core/net/IPv4.h"
#include "core/net/IPv6.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace ostrel::devices {
namespace {

namespace fs = std::filesystem;
using model::TNetObject;

const fs::path kData = fs::path(OSTREL_TEST_DATA_DIR) / "devices";

TNetObject FullRecord() {
  TNetObject record;
  model::ClearNetObject(record);
  record.Timestamp.Value = 45292.0;
  record.IPv4 = net::TIPv4::FromOctets(192, 168, 1, 10);
  record.IPv4Address = "192.168.1.10";
  record.IPv6Address = "FE80::1";
  record.IPv6 = net::StrToIPv6("FE80::1");
  record.MACAddress = "00-50-56-C0-00-08";
  record.MACVendor = "VMware, Inc.";
  record.Name = "büro-pc";
  record.MachineName = "BUERO-PC";
  record.Domain = "WORKGROUP";
  record.User = "alice,bob";
  record.OS = "Windows 10 Pro";
  record.InstallDate.Value = 43000.123456789;
  record.Model = "Model \"X\"";
  record.Vendor = "Acme";
  record.BIOS = "BIOS 1.0";
  record.UUID = "4C4C4544-0042";
  record.IDNumber = "SN123";
  record.CPUCount = 4;
  record.CPU = "Celeron";
  record.CPUFreq = 1800;
  record.Memory = 16384;
  record.Flags = 0x80001003U;
  record.SystemUpTime = 5000000000LL;
  record.RemoteTime.Value = 45292.499988426;
  record.Desc = "desk; second floor";
  record.TCPPorts = "139,3389";
  record.Location = "line1\r\nline2";
  record.Contact = "admin@example.org";
  record.PingTime = 1;
  record.ARPTime = 0;
  record.NBTime = 12;
  record.PSTime = 2147483648LL;
  return record;
}

// Not stored in the file: liveness and the scan's own fields.
TNetObject AsRead(TNetObject record) {
  record.ALive = false;
  record.SNMP = false;
  record.WMI = false;
  record.Modified = false;
  record.Flag = false;
  record.ElapsedTime = 0;
  return record;
}

TEST(DeviceFileTest, WritesTheHeaderAndTheFieldFormats) {
  TNetObject record;
  model::ClearNetObject(record);
  record.IPv4Address = "10.0.0.1";
  record.Timestamp.Value = 45292.0;
  record.Desc = "plain text";
  const std::string file = FormatDeviceFile({record});
  EXPECT_EQ(file, std::string(kDeviceFileHeader) + "\r\n" +
                      "45292.000000000;10.0.0.1;;;;;;;;;0.000000000;;;;;;0;;0;0;0;0;0.000000000;"
                      "plain text;;;;-1;-1;-1;-1\r\n");
  EXPECT_EQ(FormatDeviceFile({}), std::string(kDeviceFileHeader) + "\r\n");
}

TEST(DeviceFileTest, SaveAndOpenKeepEveryStoredField) {
  TNetObject second;
  model::ClearNetObject(second);
  second.IPv4Address = "not an address";
  second.Desc = "\"quoted\"";
  second.ALive = true;
  second.Modified = true;
  const std::vector<TNetObject> devices = {FullRecord(), second, TNetObject{}};

  const fs::path path = fs::path(testing::TempDir()) / "roundtrip.csv";
  SaveDeviceFile(path, devices);
  const auto read = LoadDeviceFile(path);
  ASSERT_EQ(read.size(), 3U);
  for (std::size_t i = 0; i < read.size(); ++i) {
    SCOPED_TRACE(i);
    TNetObject expected = AsRead(devices[i]);
    if (i == 2)
      model::ClearNetObject(expected);
    EXPECT_EQ(read[i], expected);
  }
  EXPECT_EQ(read[0].SystemUpTime, 5000000000LL);
  EXPECT_EQ(read[0].PSTime, 2147483648LL);
  EXPECT_EQ(read[0].Flags, 0x80001003U);
  EXPECT_EQ(read[1].IPv4.Value, 0U);
  fs::remove(path);
}

TEST(DeviceFileTest, ValuesWithSeparatorsNoLongerShiftTheFieldsAfterThem) {
  const std::string line = FormatDeviceLine(FullRecord());
  EXPECT_NE(line.find(";\"desk; second floor\";139,3389;"), std::string::npos) << line;
  EXPECT_NE(line.find(";\"Model \"\"X\"\"\";"), std::string::npos) << line;
  EXPECT_NE(line.find(";\"line1\r\nline2\";"), std::string::npos) << line;
  // Texts without those characters are written exactly as before.
  EXPECT_NE(line.find(";VMware, Inc.;büro-pc;BUERO-PC;"), std::string::npos) << line;

  const auto read = ParseDeviceFile(std::string(kDeviceFileHeader) + "\r\n" + line + "\r\n");
  ASSERT_EQ(read.size(), 1U);
  EXPECT_EQ(read[0].Desc, "desk; second floor");
  EXPECT_EQ(read[0].TCPPorts, "139,3389");
  EXPECT_EQ(read[0].Location, "line1\r\nline2");
  EXPECT_EQ(read[0].PSTime, 2147483648LL);
}

TEST(DeviceFileTest, AnOldWindowsFileOpens) {
  const auto read = LoadDeviceFile(kData / "old-format.csv");
  ASSERT_EQ(read.size(), 2U);
  const auto& first = read[0];
  EXPECT_EQ(first.IPv4, net::TIPv4::FromOctets(192, 168, 1, 10));
  EXPECT_EQ(first.User, "Müller");
  EXPECT_EQ(first.Desc, "Café € printer");
  EXPECT_EQ(first.CPUCount, 4);
  EXPECT_EQ(first.CPUFreq, 2400U);
  EXPECT_EQ(first.Memory, 16384);
  EXPECT_EQ(first.Flags, 4099U);
  EXPECT_EQ(first.SystemUpTime, 3000000000LL);
  EXPECT_DOUBLE_EQ(first.Timestamp.Value, 45292.5);
  EXPECT_DOUBLE_EQ(first.InstallDate.Value, 43000.0);
  EXPECT_EQ(first.PingTime, 1);
  EXPECT_EQ(first.ARPTime, 0);
  EXPECT_EQ(first.NBTime, 12);
  EXPECT_EQ(first.PSTime, -1);
  EXPECT_FALSE(first.ALive);
  EXPECT_FALSE(first.Modified);
  // The old writer left ";" in a description, which shifts the later fields of that line.
  const auto& second = read[1];
  EXPECT_EQ(second.Desc, "HP");
  EXPECT_EQ(second.TCPPorts, " floor 2");
  EXPECT_EQ(second.PingTime, -1);
  EXPECT_EQ(second.ARPTime, -1);
  EXPECT_EQ(second.NBTime, 3);
}

TEST(DeviceFileTest, HeaderAliasesMissingFieldsAndMalformedNumbers) {
  const auto other = LoadDeviceFile(kData / "other-source.csv");
  ASSERT_EQ(other.size(), 1U);
  EXPECT_EQ(other[0].IPv4Address, "10.1.1.1");
  EXPECT_EQ(other[0].IPv4, net::TIPv4::FromOctets(10, 1, 1, 1));
  EXPECT_EQ(other[0].MACAddress, "AA-BB-CC-00-11-22");
  EXPECT_EQ(other[0].PingTime, 2);
  EXPECT_EQ(other[0].ARPTime, -1);
  EXPECT_EQ(other[0].Timestamp.Value, 0.0);

  struct TCase {
    const char* Name;
    std::string Text;
    std::function<void(const std::vector<TNetObject>&)> Check;
  };
  const TCase cases[] = {
      {"IPv4 wins over IP Address", "ip address;ipv4\r\n10.0.0.1;10.0.0.2\r\n",
       [](const auto& r) { EXPECT_EQ(r.at(0).IPv4Address, "10.0.0.2"); }},
      {"blank lines are no devices", "IPv4;Name\r\na;b\r\n\r\n \t\r\n;;\r\n\nc;d\r\n",
       [](const auto& r) {
         ASSERT_EQ(r.size(), 2U);
         EXPECT_EQ(r[0].Name, "b");
         EXPECT_EQ(r[1].Name, "d");
       }},
      {"a line with one field of text is a device", "IPv4;Name\r\n;x\r\n",
       [](const auto& r) {
         ASSERT_EQ(r.size(), 1U);
         EXPECT_EQ(r[0].Name, "x");
         EXPECT_EQ(r[0].PingTime, -1);
         EXPECT_EQ(r[0].PSTime, -1);
       }},
      {"malformed numbers read as their defaults",
       "CPUCount;CPUFreq;Memory;Flags;ICMP;NB;Timestamp\r\n300;x;1e3;-1;fast;;4,5\r\n",
       [](const auto& r) {
         EXPECT_EQ(r.at(0).CPUCount, 0);
         EXPECT_EQ(r[0].CPUFreq, 0U);
         EXPECT_EQ(r[0].Memory, 0);
         EXPECT_EQ(r[0].Flags, 0U);
         EXPECT_EQ(r[0].PingTime, -1);
         EXPECT_EQ(r[0].NBTime, -1);
         EXPECT_EQ(r[0].Timestamp.Value, 0.0);
       }},
      {"a short line keeps the defaults", "Name;Memory;PS\r\nonly\r\n",
       [](const auto& r) {
         EXPECT_EQ(r.at(0).Name, "only");
         EXPECT_EQ(r[0].Memory, 0);
         EXPECT_EQ(r[0].PSTime, -1);
       }},
      {"header only", "IPv4;Name\r\n", [](const auto& r) { EXPECT_TRUE(r.empty()); }},
      {"nothing at all", "", [](const auto& r) { EXPECT_TRUE(r.empty()); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    c.Check(ParseDeviceFile(c.Text));
  }
}

// Size and memory: a file of blank lines costs no record per line, a line of
// many separators keeps only the fields the header names, and what one file may load is capped
// with a clear error.
TEST(DeviceFileTest, BlankLinesCostNothingAndTheSizeIsCapped) {
  const std::string header = "IPv4;Name\r\n";
  EXPECT_TRUE(ParseDeviceFile(header + std::string(1'000'000, '\n')).empty());
  EXPECT_TRUE(ParseDeviceFile(header + std::string(1'000'000, ';') + "\r\n").empty());
  const auto wide = ParseDeviceFile(header + "10.0.0.1;pc" + std::string(1'000'000, ';') + "x");
  ASSERT_EQ(wide.size(), 1U);
  EXPECT_EQ(wide[0].Name, "pc");

  std::string three = header;
  for (int i = 0; i < 3; ++i)
    three += "10.0.0." + std::to_string(i) + ";\r\n";
  EXPECT_EQ(ParseDeviceFile(three, 3).size(), 3U);
  try {
    (void)ParseDeviceFile(three, 2);
    FAIL() << "no error";
  } catch (const EDeviceFileError& error) {
    EXPECT_NE(std::string(error.what()).find("more than 2 devices"), std::string::npos);
  }

  // A file longer than the limit is refused before it is read (a sparse file: no disk used).
  const fs::path folder = fs::path(testing::TempDir()) / "ostrel-size-test";
  fs::remove_all(folder);
  fs::create_directories(folder);
  const fs::path big = folder / "big.csv";
  { std::ofstream create(big); }
  fs::resize_file(big, kMaxDeviceFileBytes + 1);
  try {
    (void)LoadDeviceFile(big);
    FAIL() << "no error";
  } catch (const EDeviceFileError& error) {
    const std::string message = error.what();
    EXPECT_NE(message.find("big.csv"), std::string::npos) << message;
    EXPECT_NE(message.find("larger than 128 MiB"), std::string::npos) << message;
  }
  // A device without end stops at the limit too.
  EXPECT_THROW((void)LoadDeviceFile("/dev/zero"), EDeviceFileError);
  fs::remove_all(folder);
}

TEST(DeviceFileTest, ByteOrderMarksAndCodePages) {
  const std::string utf8 = "Name\r\nMüller €\r\n";
  auto utf16 = [](const std::u16string& text, bool bigEndian) {
    std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (const char16_t unit : text) {
      const char high = static_cast<char>(unit >> 8);
      const char low = static_cast<char>(unit & 0xFF);
      bytes += bigEndian ? high : low;
      bytes += bigEndian ? low : high;
    }
    return bytes;
  };
  struct TCase {
    const char* Name;
    std::string Bytes;
    std::string Expected;
  };
  const TCase cases[] = {
      {"UTF-8 without mark", utf8, utf8},
      {"UTF-8 with mark", "\xEF\xBB\xBF" + utf8, utf8},
      {"UTF-16 little-endian", utf16(u"Name\r\nMüller €\r\n", false), utf8},
      {"UTF-16 big-endian", utf16(u"Name\r\nMüller €\r\n", true), utf8},
      {"UTF-16 with a character outside the basic plane", utf16(u"\U0001F600", false),
       "\xF0\x9F\x98\x80"},
      {"Windows-1252 without mark", "Name\r\nM\xFCller \x80\r\n", utf8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(DecodeDeviceFileBytes(c.Bytes), c.Expected);
  }
}

TEST(DeviceFileTest, AFailedSaveLeavesThePreviousFile) {
  const fs::path folder = fs::path(testing::TempDir()) / "ostrel-save-test";
  fs::remove_all(folder);
  fs::create_directories(folder);
  const fs::path path = folder / "list.csv";
  SaveDeviceFile(path, {FullRecord()});
  const auto before = LoadDeviceFile(path);
  fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

  // The target is replaced in one step: a directory in its place makes the rename fail.
  const fs::path blocked = folder / "blocked.csv";
  fs::create_directories(blocked / "inner");
  EXPECT_THROW(SaveDeviceFile(blocked, {FullRecord()}), EDeviceFileError);
  EXPECT_THROW(SaveDeviceFile(folder / "missing" / "list.csv", {}), EDeviceFileError);
  try {
    (void)LoadDeviceFile(folder / "absent.csv");
    FAIL() << "no error";
  } catch (const EDeviceFileError& error) {
    EXPECT_NE(std::string(error.what()).find("absent.csv"), std::string::npos);
  }

  SaveDeviceFile(path, {FullRecord(), FullRecord()});
  EXPECT_EQ(LoadDeviceFile(path).size(), 2U);
  EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read)
      << "a save keeps the file's permissions";
  std::size_t files = 0;
  for (const auto& entry : fs::directory_iterator(folder))
    files += entry.is_regular_file() ? 1U : 0U;
  EXPECT_EQ(files, 1U) << "no temporary file is left behind";
  EXPECT_EQ(before.size(), 1U);
  fs::remove_all(folder);
}

// Saving over a symbolic link writes the link's target and keeps the link;
// the saved file keeps its mode, and no temporary file is left.
TEST(DeviceFileTest, SavingFollowsASymbolicLinkAndKeepsTheMode) {
  const fs::path folder = fs::path(testing::TempDir()) / "ostrel-link-test";
  fs::remove_all(folder);
  fs::create_directories(folder / "lists");
  const fs::path target = folder / "lists" / "office.csv";
  SaveDeviceFile(target, {FullRecord()});
  fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  fs::create_symlink("lists/office.csv", folder / "current.csv");
  SaveDeviceFile(folder / "current.csv", {FullRecord(), FullRecord()});
  EXPECT_TRUE(fs::is_symlink(folder / "current.csv"));
  EXPECT_EQ(LoadDeviceFile(target).size(), 2U);
  EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  std::size_t entries = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder / "lists"))
    ++entries;
  EXPECT_EQ(entries, 1U);
  fs::remove_all(folder);
}

// Text fields a spreadsheet would run as formulas are written with a
// leading apostrophe and read back as they were; numbers (the probe times "-1") and text fields
// that are plain numbers are written as they are.
TEST(DeviceFileTest, FormulaLikeTextIsGuardedAndReadsBackAsItWas) {
  const std::vector<std::string> texts = {"=HYPERLINK(\"http://x\";\"y\")",
                                          "+1+2",
                                          "-2+3",
                                          "@SUM(A1)",
                                          "\tTAB",
                                          "'=already quoted",
                                          "''+two",
                                          "'plain",
                                          "-1",
                                          "+3.5",
                                          "-",
                                          "=",
                                          "a=b"};
  std::vector<TNetObject> records;
  for (const auto& text : texts) {
    TNetObject record;
    model::ClearNetObject(record);
    record.IPv4Address = "10.0.0.1";
    record.Name = text;
    record.Desc = text;
    record.Contact = text;
    records.push_back(record);
  }
  const std::string file = FormatDeviceFile(records);
  EXPECT_NE(file.find(";\"'=HYPERLINK(\"\"http"), std::string::npos) << file;
  EXPECT_NE(file.find(";'@SUM(A1);"), std::string::npos) << file;
  EXPECT_NE(file.find(";''=already quoted;"), std::string::npos) << file;
  EXPECT_NE(file.find(";-1;"), std::string::npos) << "a plain number is not guarded";
  EXPECT_NE(file.find(";-1;-1;-1;-1\r\n"), std::string::npos) << "probe times stay numbers";
  // No written text field starts with a formula character.
  for (const auto& line : SplitRecords(file, ';')) {
    for (const auto& field : line) {
      if (!field.empty() && field != "-1" && field != "+3.5" && field != "-" && field != "=") {
        EXPECT_EQ(std::string("=+@\t").find(field.front()), std::string::npos) << field;
      }
    }
  }
  const auto read = ParseDeviceFile(file);
  ASSERT_EQ(read.size(), texts.size());
  for (std::size_t i = 0; i < texts.size(); ++i) {
    SCOPED_TRACE(texts[i]);
    EXPECT_EQ(read[i].Name, texts[i]);
    EXPECT_EQ(read[i].Desc, texts[i]);
    EXPECT_EQ(read[i].Contact, texts[i]);
    EXPECT_EQ(read[i].PingTime, -1);
  }
}

// Found by fuzzing: a malformed UTF-8 byte in one value (a NetBIOS name from the network, or a
// file marked UTF-8 that is not) made the saved file invalid UTF-8, which the reader then took for
// Windows-1252, garbling every other non-ASCII character of the list.
TEST(DeviceFileTest, AMalformedByteDoesNotGarbleTheRestOfTheFile) {
  TNetObject bad = FullRecord();
  bad.Name = "PC\xFF";
  const auto read = ParseDeviceFile(DecodeDeviceFileBytes(FormatDeviceFile({FullRecord(), bad})));
  ASSERT_EQ(read.size(), 2U);
  EXPECT_EQ(read[0].Name, "b\xC3\xBCro-pc");
  EXPECT_EQ(read[1].Name, "PC\xEF\xBF\xBD");
  EXPECT_EQ(DecodeDeviceFileBytes("\xEF\xBB\xBFName\r\nA\xFF\r\n"), "Name\r\nA\xEF\xBF\xBD\r\n");
}

} // namespace
} // namespace ostrel::devices
