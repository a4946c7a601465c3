#include "core/discovery/NetworkNeighborhood.h"
#include "core/discovery/NeighborhoodScan.h"
#include "core/discovery/NetworkWorkgroup.h"

#include "core/discovery/FakeNeighborhoodTransport.h"
#include "core/os/NeighborhoodTransport.h"

#include "core/probes/ProbeFakes.h"

#include <gtest/gtest.h>

namespace ostrel::discovery {
namespace {

using test::Lab;

TEST(NetworkWorkgroupTest, SplitsDisplayNames) {
  struct TCase {
    std::string_view Display, Name, Description;
  };
  const std::string longName(300, 'n');
  for (const TCase& c : {TCase{"Office printer (PRN01)", "PRN01", "Office printer"},
                         TCase{"FILESERVER", "FILESERVER", ""}, TCase{"(ONLY)", "ONLY", ""},
                         TCase{"Box (no closing", "no closing", "Box"},
                         TCase{"A (B) (C)", "B) (C", "A"}, TCase{"", "", ""}}) {
    SCOPED_TRACE(c.Display);
    const auto split = SplitDisplayName(c.Display);
    EXPECT_EQ(split.Name, c.Name);
    EXPECT_EQ(split.Description, c.Description);
  }
  EXPECT_EQ(SplitDisplayName("x (" + longName + ")").Name.size(), 255U);
  EXPECT_EQ(SplitDisplayName(longName).Name.size(), 255U);
}

TEST(NetworkWorkgroupTest, MergesByAddressWithNamesByProtocolRank) {
  const std::vector<TNeighborSighting> sightings = {
      {Lab(20), "nas", "Media share", "", TNeighborSource::Mdns},
      {Lab(10), "", "UPnP/1.0", "", TNeighborSource::Ssdp},
      {Lab(20), "NAS01", "", "WG", TNeighborSource::NetBIOS},
      {Lab(20), "", "Ignored: lower rank than mDNS", "", TNeighborSource::Ssdp},
      {net::TIPv4{}, "nas01", "Main file server", "WG", TNeighborSource::ServerList},
      {net::TIPv4{}, "OFFLINE", "Known only to the browser", "WG", TNeighborSource::ServerList},
      {net::TIPv4{}, "offline", "", "WG", TNeighborSource::ServerList},
      {net::TIPv4{}, "", "no name", "", TNeighborSource::ServerList},
  };
  const TNetworkWorkgroups merged = MergeSightings(sightings);
  ASSERT_EQ(merged.size(), 3U);
  EXPECT_EQ(merged[0].Addresses, std::vector<net::TIPv4>{Lab(10)});
  EXPECT_EQ(merged[0].Name, "");
  EXPECT_EQ(merged[0].Description, "UPnP/1.0");
  EXPECT_EQ(merged[1].Addresses, std::vector<net::TIPv4>{Lab(20)});
  EXPECT_EQ(merged[1].Name, "NAS01");
  EXPECT_EQ(merged[1].Description, "Main file server"); // the browse list's comment ranks first
  EXPECT_EQ(merged[1].Workgroup, "WG");
  EXPECT_EQ(SourceNames(merged[1].Sources), "mdns,ssdp,netbios,browse");
  EXPECT_TRUE(merged[2].Addresses.empty());
  EXPECT_EQ(merged[2].Name, "OFFLINE");
  EXPECT_EQ(merged[2].Description, "Known only to the browser");
}

TEST(NetworkNeighborhoodTest, RefreshReplacesTheListOrFailsWithTheProgramsError) {
  bool fail = false;
  TNetworkNeighborhood neighborhood([&]() -> TNetworkWorkgroups {
    if (fail)
      throw os::EDiscoveryError("the network interface 'eth9' has no IPv4 address");
    TNetworkWorkgroup printer;
    printer.Name = "PRN01";
    return {printer};
  });
  neighborhood.Add("stale");
  neighborhood.Refresh();
  ASSERT_EQ(neighborhood.Count(), 1U);
  EXPECT_EQ(neighborhood.GetWorkgroupByName("prn01").Name, "PRN01");
  EXPECT_EQ(neighborhood.GetWorkgroupByName("nothing").Name, "");

  fail = true;
  try {
    neighborhood.Refresh();
    FAIL() << "no error";
  } catch (const ECannotFindNetwork& error) {
    EXPECT_STREQ(error.what(), "Cannot find network neiborhood");
    EXPECT_EQ(error.Reason(), "the network interface 'eth9' has no IPv4 address");
  }
  EXPECT_EQ(neighborhood.Count(), 0U); // no stale entries survive a failed refresh
}

TEST(NetworkNeighborhoodTest, ListUpkeep) {
  TNetworkNeighborhood neighborhood([] { return TNetworkWorkgroups{}; });
  EXPECT_EQ(neighborhood.Add("B"), 0U);
  neighborhood.Insert(0, "A");
  neighborhood.Insert(99, "C");
  neighborhood.Delete(99);
  std::vector<std::string> names = {"old"};
  neighborhood.ListComputers(names);
  EXPECT_EQ(names, (std::vector<std::string>{"A", "B", "C"}));
  neighborhood.Delete(1);
  neighborhood.ListComputers(names);
  EXPECT_EQ(names, (std::vector<std::string>{"A", "C"}));
  EXPECT_THROW((void)neighborhood.GetWorkgroup(2), std::out_of_range);
  neighborhood.Clear();
  EXPECT_EQ(neighborhood.Count(), 0U);
}

TEST(NeighborhoodScanTest, PutsBareRecordsAndListsTheirAddresses) {
  devices::TDeviceList list;
  model::TNetObject known;
  known.IPv4 = Lab(11);
  known.IPv4Address = "192.0.2.11";
  known.Name = "old name";
  known.OS = "old OS";
  known.Desc = "typed in by hand";
  known.MACAddress = "00-11-22-33-44-55";
  std::int64_t count = 0;
  list.AddDevice(-1, known, false, count);

  ostrel::test::TFakeResolver resolver;
  resolver.Names["TWOHOMED"] = {ostrel::test::TFakeResolver::V4(192, 0, 2, 40),
                                ostrel::test::TFakeResolver::V4(192, 0, 2, 41)};
  TNetworkWorkgroups entries(4);
  entries[0].Name = "LABPC01";
  entries[0].Description = "Lab; first floor";
  entries[0].Addresses = {Lab(11)};
  entries[1].Name = "TWOHOMED"; // known by name only: resolved
  entries[2].Name = "NOWHERE";  // does not resolve: adds nothing
  entries[3].Addresses = {Lab(33)};

  std::vector<std::int64_t> counts;
  const auto addresses =
      PutNeighborhoodDevices(entries, list, resolver, [&](std::int64_t n) { counts.push_back(n); });
  EXPECT_EQ(addresses,
            (std::vector<std::string>{"192.0.2.11", "192.0.2.40", "192.0.2.41", "192.0.2.33"}));
  EXPECT_EQ(counts, (std::vector<std::int64_t>{1, 2, 3, 4}));
  const auto devices = list.Snapshot();
  ASSERT_EQ(devices.size(), 4U);
  // The bare record only fills what the known device lacks: what was typed in or found by a
  // scan stays.
  EXPECT_EQ(devices[0].MachineName, "LABPC01");
  EXPECT_EQ(devices[0].Desc, "typed in by hand");
  EXPECT_EQ(devices[0].Name, "old name");
  EXPECT_EQ(devices[0].OS, "old OS");
  EXPECT_EQ(devices[0].MACAddress, "00-11-22-33-44-55");
  EXPECT_TRUE(devices[0].Modified);
  EXPECT_EQ(devices[1].Desc, "");
  EXPECT_EQ(devices[1].MachineName, "TWOHOMED");
  EXPECT_EQ(devices[2].MachineName, "TWOHOMED");
  EXPECT_EQ(devices[2].IPv4Address, "192.0.2.41");
  EXPECT_EQ(devices[3].IPv4, Lab(33));
}

TEST(NeighborhoodScanTest, FinishText) {
  EXPECT_EQ(NeighborhoodScanFinishedText(3'723'000),
            "Network Neighborhood scan finished (01:02:03)");
}

} // namespace
} // namespace ostrel::discovery
