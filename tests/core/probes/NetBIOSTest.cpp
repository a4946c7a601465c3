#include "core/probes/NetBIOS.h"

#include "NodeStatusBuilder.h"
#include "ProbeFakes.h"

#include <gtest/gtest.h>

namespace ostrel::probes {
namespace {

TAdapterStatus Status(std::vector<std::pair<std::string, std::uint8_t>> names) {
  TAdapterStatus status;
  status.RevMajor = kNodeStatusRevision;
  status.AdapterAddress = {0x00, 0x1a, 0x2b, 0x3c, 0x4d, 0x5e};
  for (const auto& [text, flags] : names) {
    TNodeName entry;
    entry.Name.fill(' ');
    for (std::size_t i = 0; i < text.size() && i < 16; ++i)
      entry.Name[i] = static_cast<std::uint8_t>(text[i]);
    entry.Flags = flags;
    status.Names.push_back(entry);
  }
  return status;
}

TEST(NetBIOSTest, ReadsMachineDomainAndUser) {
  struct TCase {
    const char* Name;
    TAdapterStatus Status;
    const char* Machine;
    const char* Domain;
    const char* User;
  };
  const std::vector<TCase> cases = {
      {"classic", Status({{"PC01", 0x04}, {"WORKGROUP", 0x84}, {"USER1", 0x00}}), "PC01",
       "WORKGROUP", "USER1"},
      {"user equal to machine is skipped",
       Status({{"PC01", 0x04}, {"pc01", 0x00}, {"ALICE", 0x00}}), "PC01", "", "ALICE"},
      {"registered or duplicate names are no users",
       Status({{"PC01", 0x04}, {"BOB", 0x06}, {"CAROL", 0x05}, {"DAVE", 0x00}}), "PC01", "",
       "DAVE"},
      {"first qualifying name wins",
       Status({{"GRP1", 0x84}, {"GRP2", 0x84}, {"PC1", 0x04}, {"PC2", 0x04}}), "PC1", "GRP1", ""},
      {"machine needs flags 0x04 exactly", Status({{"PC01", 0x05}, {"PC02", 0x04}}), "PC02", "",
       ""},
      {"no names still gives the MAC", Status({}), "", "", ""},
  };
  for (const auto& testCase : cases) {
    SCOPED_TRACE(testCase.Name);
    const auto info = ReadNetBIOSInfo(testCase.Status);
    EXPECT_EQ(info.MachineName, testCase.Machine);
    EXPECT_EQ(info.Domain, testCase.Domain);
    EXPECT_EQ(info.User, testCase.User);
    EXPECT_EQ(info.MAC, "00-1A-2B-3C-4D-5E");
  }
}

// What nmbd answers: every active name registered, the alias JSMITH among them.
TEST(NetBIOSTest, MessengerNameNamesTheUserWhenEveryNameIsRegistered) {
  auto withSuffix = [](const char* text, std::uint8_t suffix, std::uint8_t flags) {
    TNodeName entry;
    entry.Name.fill(' ');
    for (std::size_t i = 0; text[i] != 0; ++i)
      entry.Name[i] = static_cast<std::uint8_t>(text[i]);
    entry.Name[15] = suffix;
    entry.Flags = flags;
    return entry;
  };
  TAdapterStatus status;
  status.RevMajor = kNodeStatusRevision;
  status.Names = {withSuffix("LABPC01", 0x00, 0x04), withSuffix("LABPC01", 0x03, 0x04),
                  withSuffix("LABPC01", 0x20, 0x04), withSuffix("JSMITH", 0x00, 0x04),
                  withSuffix("JSMITH", 0x03, 0x04),  withSuffix("LABGROUP", 0x00, 0x84),
                  withSuffix("LABGROUP", 0x1E, 0x84)};
  auto info = ReadNetBIOSInfo(status);
  EXPECT_EQ(info.MachineName, "LABPC01");
  EXPECT_EQ(info.Domain, "LABGROUP");
  EXPECT_EQ(info.User, "JSMITH");

  // A master browser lists the special browse name, which names no workgroup, before its own.
  TNodeName browse = withSuffix("\x01\x02__MSBROWSE__\x02", 0x01, 0x84);
  status.Names = {withSuffix("LABFILES", 0x00, 0x04), browse, withSuffix("LABGROUP", 0x00, 0x84),
                  withSuffix("LABGROUP", 0x1D, 0x04)};
  info = ReadNetBIOSInfo(status);
  EXPECT_EQ(info.MachineName, "LABFILES");
  EXPECT_EQ(info.Domain, "LABGROUP");
  status.Names = {browse};
  EXPECT_EQ(ReadNetBIOSInfo(status).Domain, "");

  // A group messenger-like name, or only the machine's own, names no user.
  status.Names = {withSuffix("LABPC01", 0x03, 0x04), withSuffix("TEAM", 0x03, 0x84)};
  info = ReadNetBIOSInfo(status);
  EXPECT_EQ(info.User, "");
}

TEST(NetBIOSTest, ZeroRevisionMeansNoAnswer) {
  auto status = Status({{"PC01", 0x04}});
  status.RevMajor = 0;
  const auto info = ReadNetBIOSInfo(status);
  EXPECT_EQ(info.MachineName, "");
  EXPECT_EQ(info.MAC, "");
}

TEST(NetBIOSTest, ZeroUnitAddressIsKeptForTheCallerToDiscard) {
  auto status = Status({{"PC01", 0x04}});
  status.AdapterAddress = {};
  EXPECT_EQ(ReadNetBIOSInfo(status).MAC, "00-00-00-00-00-00");
}

TEST(NetBIOSTest, NameText) {
  using TName = std::array<std::uint8_t, 16>;
  struct TCase {
    const char* Name;
    TName Raw;
    const char* Expected;
  };
  TName padded{};
  padded.fill(' ');
  padded[0] = 'P';
  padded[1] = 'C';
  padded[15] = 0x20;
  TName browse = {0x01, 0x02, '_', '_', 'M', 'S', 'B',  'R',
                  'O',  'W',  'S', 'E', '_', '_', 0x02, 0x01};
  TName zeros = {'A', 0, 'B', 0, 0, 'C', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  TName suffixKept = {'W', 'W', 'W', ' ', ' ', ' ', ' ', ' ',
                      ' ', ' ', ' ', ' ', ' ', ' ', ' ', 'X'};
  TName oem = {'J', 0x94, 'R', 'G', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', 0x00};
  TName control = {'A', 0x1B, '[', '2', 'J', 'B', ' ', ' ',
                   ' ', ' ',  ' ', ' ', ' ', ' ', ' ', 0x03};
  const std::vector<TCase> cases = {
      {"blank padding and suffix trimmed", padded, "PC"},
      {"control bytes at the ends trimmed", browse, "__MSBROWSE__"},
      {"single zeros skipped, two zeros end", zeros, "AB"},
      {"printable suffix kept", suffixKept, "WWW            X"},
      {"code page 850", oem, "J\xC3\xB6RG"},
      {"inner control bytes escaped", control, "A\\x1B[2JB"},
  };
  for (const auto& testCase : cases) {
    SCOPED_TRACE(testCase.Name);
    EXPECT_EQ(NetBIOSNameToStr(testCase.Raw), testCase.Expected);
  }
}

TEST(NetBIOSTest, QueriesTheAddressAndReadsTheAnswer) {
  ostrel::test::TFakeNodeStatusTransport transport;
  ostrel::test::TFakeResolver resolver;
  transport.Answer = [](const std::vector<std::uint8_t>& request) {
    const auto id = static_cast<std::uint16_t>((request[0] << 8) | request[1]);
    ostrel::test::TNodeStatusBuilder builder(id);
    builder.Add("PC01", 0x00, 0x0400).Add("WORKGROUP", 0x00, 0x8400).Add("USER1", 0x03, 0x0000);
    builder.Unit = {0x00, 0x50, 0x56, 0xAA, 0xBB, 0xCC};
    return builder.Build();
  };
  const auto info = GetNetBIOSInfo("192.168.1.10", transport, resolver);
  EXPECT_EQ(info.MachineName, "PC01");
  EXPECT_EQ(info.Domain, "WORKGROUP");
  EXPECT_EQ(info.User, "USER1");
  EXPECT_EQ(info.MAC, "00-50-56-AA-BB-CC");
  ASSERT_EQ(transport.Asked.size(), 1U);
  EXPECT_EQ(transport.Asked[0], net::TIPv4::FromOctets(192, 168, 1, 10));
  EXPECT_EQ(resolver.ResolveCalls, 0);
}

TEST(NetBIOSTest, TargetsOtherThanAddresses) {
  ostrel::test::TFakeNodeStatusTransport transport;
  ostrel::test::TFakeResolver resolver;
  resolver.Names["fileserver"] = {ostrel::test::TFakeResolver::V4(10, 1, 2, 3)};
  (void)GetNetBIOSAdapterStatus("fileserver", transport, resolver);
  (void)GetNetBIOSAdapterStatus("", transport, resolver);
  const auto unknown = GetNetBIOSAdapterStatus("nosuchhost", transport, resolver);
  ASSERT_EQ(transport.Asked.size(), 2U) << "an unknown name sends nothing";
  EXPECT_EQ(transport.Asked[0], net::TIPv4::FromOctets(10, 1, 2, 3));
  EXPECT_EQ(transport.Asked[1], net::TIPv4::FromOctets(127, 0, 0, 1));
  EXPECT_EQ(unknown.RevMajor, 0);
}

TEST(NetBIOSTest, SilenceOrGarbageGivesEmptyOutputs) {
  ostrel::test::TFakeNodeStatusTransport transport;
  ostrel::test::TFakeResolver resolver;
  const auto silent = GetNetBIOSInfo("10.0.0.1", transport, resolver);
  EXPECT_EQ(silent.MAC, "");
  transport.Answer = [](const std::vector<std::uint8_t>& request) {
    // Right transaction id, but the answer to someone else's question type.
    auto answer =
        ostrel::test::TNodeStatusBuilder(static_cast<std::uint16_t>((request[0] << 8) | request[1]))
            .Add("PC01", 0, 0x0400)
            .Build();
    answer[47] = 0x20; // type NB instead of NBSTAT
    return answer;
  };
  const auto garbage = GetNetBIOSInfo("10.0.0.1", transport, resolver);
  EXPECT_EQ(garbage.MachineName, "");
  EXPECT_EQ(garbage.MAC, "");
}

} // namespace
} // namespace ostrel::probes
