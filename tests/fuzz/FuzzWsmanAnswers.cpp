// Answers of WS-Management services: SOAP envelopes with enumerations, objects and faults, and
// the date-time and interval texts inside them.
#include "FuzzSupport.h"
#include "core/remote/WsmanXml.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace ostrel;
  using namespace ostrel::remote;
  const std::string_view body = fuzz::AsText(data, size);
  try {
    const TWsmanAnswer answer = ParseWsmanAnswer(body);
    for (const auto& object : answer.Objects) {
      const auto properties = FormatWsmanObject(object);
      fuzz::Check(properties.size() == object.Properties.size(), "one text per property");
      for (const auto& property : object.Properties)
        fuzz::Check(!property.Values.empty(), "a property holds at least one value");
    }
  } catch (const os::EWmiError& error) {
    fuzz::Check(error.what()[0] != '\0', "errors have a text");
  }
  (void)WsmanFaultText(body);
  (void)WsmanFaultCode(body);
  const std::string_view head = body.substr(0, 64);
  const std::string date = CimDatetime(head);
  fuzz::Check(date == head || date.size() == 25, "a converted date-time has the CIM length");
  const std::string interval = CimInterval(head);
  fuzz::Check(interval == head || interval.size() == 25, "a converted interval has the CIM length");
  return 0;
}
