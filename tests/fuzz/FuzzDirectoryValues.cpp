// Directory attribute values (SIDs, GUIDs, times, large integers from an LDAP server).
#include "FuzzSupport.h"
#include "core/discovery/directory/DirectoryValues.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace ostrel;
  const auto bytes = fuzz::AsBytes(data, size);
  const auto text = fuzz::AsText(data, size);
  if (const auto sid = discovery::SidToText(bytes))
    fuzz::Check(sid->starts_with("S-1-"), "a SID text");
  if (const auto guid = discovery::GuidToText(bytes))
    fuzz::Check(guid->size() == 38, "a GUID text");
  if (const auto time = discovery::ReadGeneralizedTime(text))
    fuzz::Check(time->IsValid(), "a valid date");
  if (const auto number = discovery::ReadLargeInteger(text))
    if (const auto fileTime = discovery::FileTimeToDateTime(*number))
      fuzz::Check(fileTime->IsValid(), "a valid FILETIME date");
  (void)discovery::MemorySizeToMB(text);
  return 0;
}
