// Neighbourhood sightings as the browses report them (every field from the network), merged by
// address and put into the device list: a record the list already holds keeps every field it
// has; only empty ones are filled.
#include "FuzzSupport.h"
#include "core/devices/DeviceList.h"
#include "core/discovery/NeighborhoodScan.h"
#include "core/discovery/NetworkWorkgroup.h"
#include "core/os/Resolver.h"

namespace {

class TNoResolver final : public ostrel::os::IResolver {
public:
  std::vector<ostrel::os::TResolvedAddress> ResolveName(const std::string&,
                                                        ostrel::os::TAddressFamily) override {
    return {};
  }
  std::string NameOfAddress(const ostrel::os::TResolvedAddress&, bool) override { return {}; }
};

// Reads the input as sightings: a source byte, an address byte (10.0.0.x, 0 for none), then
// three texts each ended by a NUL.
std::vector<ostrel::discovery::TNeighborSighting> Sightings(std::string_view text) {
  using namespace ostrel;
  std::vector<discovery::TNeighborSighting> sightings;
  const auto field = [&text] {
    const auto end = text.find('\0');
    std::string value(text.substr(0, end));
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    return value;
  };
  while (text.size() >= 2 && sightings.size() < 256) {
    discovery::TNeighborSighting sighting;
    sighting.Source = static_cast<discovery::TNeighborSource>(1 << (text[0] & 0x03));
    const auto last = static_cast<std::uint8_t>(text[1]);
    sighting.Address = last == 0 ? net::TIPv4{} : net::TIPv4::FromOctets(10, 0, 0, last);
    text.remove_prefix(2);
    sighting.Name = field();
    sighting.Description = field();
    sighting.Workgroup = field();
    sightings.push_back(std::move(sighting));
  }
  return sightings;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace ostrel;
  const auto merged = discovery::MergeSightings(Sightings(fuzz::AsText(data, size)));
  devices::TDeviceList list;
  model::TNetObject known;
  known.IPv4 = net::TIPv4::FromOctets(10, 0, 0, 7);
  known.IPv4Address = "10.0.0.7";
  known.MachineName = "KNOWN";
  known.MACAddress = "00-11-22-33-44-55";
  known.OS = "typed OS";
  std::int64_t count = 0;
  list.AddDevice(-1, known, false, count);
  TNoResolver resolver;
  (void)discovery::PutNeighborhoodDevices(merged, list, resolver);
  model::TNetObject after;
  fuzz::Check(list.FindObject(known.IPv4, after), "the known record stays listed");
  fuzz::Check(after.MachineName == known.MachineName && after.MACAddress == known.MACAddress &&
                  after.OS == known.OS,
              "a bare record never replaces a field the list holds");
  return 0;
}
