// What hosts say about themselves in the deep scan: user-hive names read as SIDs, CIM date-times,
// OS and processor texts, and WMI answers ("Name=Value" lines, objects separated by an empty
// line) given to every query of the deep stage.
#include "FuzzSupport.h"
#include "TextWmiServices.h"

#include "core/model/NetObject.h"
#include "core/remote/RegistryProbes.h"
#include "core/remote/SystemText.h"
#include "core/scan/DeepScan.h"

#include <string>

namespace {

using namespace ostrel;

using fuzz::TTextServices;

bool HasDoubleBlank(const std::string& text) {
  return text.find("  ") != std::string::npos;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = fuzz::AsText(data, size);
  if (const auto sid = remote::UserHiveSid(text))
    fuzz::Check(sid->starts_with("S-1-") && sid->size() <= 4 + 10 * 9 + 9, "SID text");
  if (const auto date = scan::CimDateTimeToDateTime(text))
    fuzz::Check(date->IsValid(), "CIM date-time is a valid date");
  const std::string os = remote::ShortenOSName(text);
  fuzz::Check(!HasDoubleBlank(os) && os.size() <= text.size(), "short OS name");
  const std::string cpu = remote::CleanCPUName(text);
  fuzz::Check(!HasDoubleBlank(cpu) && cpu.size() <= text.size(), "clean processor name");

  TTextServices services(text);
  model::TNetObject device;
  device.IPv4Address = "10.0.0.7";
  scan::ReadWmiFacts(services, device);
  fuzz::Check(device.Memory >= 0, "memory is never negative");
  return 0;
}
