#pragma once

#include "core/refdata/ThreadStringList.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace ostrel::refdata {

// The vendor and port tables, unpacked once from the embedded resources "IEEEOUI" and "PN" and
// read-only afterwards. One instance belongs to the application context; lookups are thread-safe.
class TReferenceTables {
public:
  // Throws EDataResourceError when a resource is missing or damaged.
  TReferenceTables();

  // The vendor of the network card whose MAC text ("00-50-56-C0-00-08") starts with a key of the
  // vendor table: the first 8 characters are looked up as they are, ignoring case. An empty or
  // all-zero MAC (not known) has no vendor.
  std::string VendorOf(std::string_view mac) const;

  // The service description of a port number; empty when the table has none (ports inside a
  // range line such as "6000-6063" find nothing).
  std::string PortName(std::uint16_t port) const;

  const TThreadStringList& OUIList() const { return FOUIList; }
  const TThreadStringList& PortList() const { return FPortList; }

private:
  TThreadStringList FOUIList;
  TThreadStringList FPortList;
};

} // namespace ostrel::refdata
