// An SNMP walk against an agent whose every answer is fuzzed: each step's reply is the next
// piece of the input (a two-byte length, then the datagram). The walk must end within its row
// and byte limits, keep its rows in increasing order under the root, and map them to an
// explorer column without loss.
#include "FuzzSupport.h"
#include "core/explorer/snmp/SnmpTable.h"
#include "core/remote/SnmpQuery.h"

#include <algorithm>

namespace {

class TScriptedAgent final : public ostrel::os::ISnmpTransport {
public:
  explicit TScriptedAgent(std::span<const std::uint8_t> script) : FScript(script) {}
  std::vector<std::uint8_t>
  Exchange(ostrel::net::TIPv4, std::uint16_t, const std::vector<std::uint8_t>&,
           const std::function<bool(std::span<const std::uint8_t>)>& accept,
           std::chrono::milliseconds) override {
    if (FScript.size() < 2)
      return {};
    const std::size_t length =
        std::min<std::size_t>((std::size_t{FScript[0]} << 8 | FScript[1]), FScript.size() - 2);
    const auto reply = FScript.subspan(2, length);
    FScript = FScript.subspan(2 + length);
    return accept(reply) ? std::vector<std::uint8_t>(reply.begin(), reply.end())
                         : std::vector<std::uint8_t>{};
  }

private:
  std::span<const std::uint8_t> FScript;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace ostrel;
  const probes::TOid root = {1, 3, 6, 1, 2, 1, 25, 4, 2, 1, 2};
  remote::TSnmpWalkLimits limits;
  limits.MaxRows = 64;
  limits.MaxBytes = 256 * 1024;
  {
    TScriptedAgent agent(fuzz::AsBytes(data, size));
    const remote::TSnmpQuery query(agent, std::chrono::milliseconds(10), [] { return 7; });
    const auto walk = query.Walk(net::TIPv4{0x7F000001}, 161, root, "public", limits);
    fuzz::Check(walk.Rows.size() <= limits.MaxRows, "the row limit holds");
    std::size_t bytes = 0;
    const probes::TOid* last = &root;
    for (const auto& row : walk.Rows) {
      fuzz::Check(probes::IsOidUnder(row.Name, root), "every row lies under the root");
      fuzz::Check(std::lexicographical_compare(last->begin(), last->end(), row.Name.begin(),
                                               row.Name.end()),
                  "rows come in increasing order");
      last = &row.Name;
      bytes += row.Value.Bytes.size();
    }
    fuzz::Check(bytes <= limits.MaxBytes + 65536, "the byte limit holds within one answer");
  }
  TScriptedAgent agent(fuzz::AsBytes(data, size));
  const remote::TSnmpQuery query(agent, std::chrono::milliseconds(10), [] { return 7; });
  explorer::TSnmpColumn column;
  (void)explorer::ReadSnmpColumn(query, "127.0.0.1", "1.3.6.1.2.1.25.4.2.1.2", "public", column);
  fuzz::Check(column.size() <= remote::kSnmpMaxWalkRows, "the column stays within the walk");
  return 0;
}
