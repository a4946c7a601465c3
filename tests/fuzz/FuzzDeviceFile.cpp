// Device-list files (CSV): byte-order marks and code pages, quoting, header aliases, numbers.
// Property: the text form is stable: what is read, written and read again writes the same text.
#include "FuzzSupport.h"
#include "core/devices/CsvFields.h"
#include "core/devices/DeviceFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace ostrel;
  const std::string text = devices::DecodeDeviceFileBytes(fuzz::AsText(data, size));
  std::vector<model::TNetObject> devices;
  try {
    devices = devices::ParseDeviceFile(text, 256);
  } catch (const devices::EDeviceFileError&) {
    return 0; // more devices than the cap: refused with an error
  }
  const std::string written = devices::FormatDeviceFile(devices);
  const auto again = devices::ParseDeviceFile(devices::DecodeDeviceFileBytes(written), 256);
  fuzz::Check(again.size() == devices.size(), "every written device reads back");
  fuzz::Check(devices::FormatDeviceFile(again) == written, "the written form is stable");
  for (std::size_t i = 0; i < devices.size(); ++i) {
    fuzz::Check(again[i].Name == devices[i].Name, "texts read back as they were");
    fuzz::Check(again[i].Desc == devices[i].Desc, "texts read back as they were");
    fuzz::Check(again[i].PingTime == devices[i].PingTime, "probe times read back");
  }
  // The field routines of the machine journal on the same text.
  const int index = devices::FindFieldIndex(text, "IPv4", ';');
  (void)devices::GetField(text, index, ';');
  (void)devices::SplitRecords(text.substr(0, 4096), ';');
  return 0;
}
