// What hosts say about themselves in the deep scan: user-hive names read as SIDs, CIM date-times,
// OS and processor texts, and WMI answers ("Name=Value" lines, objects separated by an empty
// line) given to every query of the deep stage.
#include "FuzzSupport.h"

#include "core/model/NetObject.h"
#include "core/remote/RegistryProbes.h"
#include "core/remote/SystemText.h"
#include "core/scan/DeepScan.h"

#include <string>

namespace {

using namespace ostrel;

class TTextServices final : public os::IWmiServices {
public:
  explicit TTextServices(std::string_view text) {
    os::TInstanceProperties object;
    std::size_t start = 0;
    while (start <= text.size()) {
      const std::size_t end = std::min(text.find('\n', start), text.size());
      const std::string_view line = text.substr(start, end - start);
      if (line.empty()) {
        if (!object.empty())
          FObjects.push_back(std::move(object));
        object.clear();
      } else {
        const std::size_t equals = line.find('=');
        object.push_back({std::string(line.substr(0, equals)),
                          equals == std::string_view::npos ? std::string()
                                                           : std::string(line.substr(equals + 1))});
      }
      start = end + 1;
    }
    if (!object.empty())
      FObjects.push_back(std::move(object));
  }
  os::TInstances ExecQuery(const std::string&) override { return FObjects; }
  os::TInstances InstancesOf(const std::string&) override { return FObjects; }
  os::TInstanceProperties ExecMethod(const std::string&, const os::TInstanceProperties&,
                                     const std::string& method,
                                     const std::vector<os::TMethodArgument>&) override {
    throw os::EWmiError("no method " + method + " here");
  }

private:
  os::TInstances FObjects;
};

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
