// What a Windows host answers to the device explorer's readers: object paths of associations,
// install dates, and WMI answers ("Name=Value" lines, objects separated by an empty line) given
// to every query and method call of the service, process and session readers.
#include "FuzzSupport.h"
#include "FuzzWmiText.h"

#include "core/explorer/windows/RegistrySoftwareReader.h"
#include "core/explorer/windows/WmiProcessReader.h"
#include "core/explorer/windows/WmiReaderSupport.h"
#include "core/explorer/windows/WmiServiceReader.h"
#include "core/explorer/windows/WmiTerminalSessionReader.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace {

using namespace ostrel;

class TTextLocator final : public os::IWmiLocator {
public:
  explicit TTextLocator(std::string_view text) : FText(text) {}
  std::unique_ptr<os::IWmiServices> ConnectServer(const std::string&, const std::string&,
                                                  const std::string&, const std::string&) override {
    return std::make_unique<fuzz::TTextServices>(FText);
  }

private:
  std::string_view FText;
};

bool IsWord(const std::string& text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
  });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = fuzz::AsText(data, size);
  if (const auto path = explorer::windows::ParseObjectPath(text)) {
    fuzz::Check(IsWord(path->ClassName), "class name is a word");
    for (const auto& [key, value] : path->Keys)
      fuzz::Check(IsWord(key) && value.size() <= text.size(), "keys are words");
  }
  const auto date = explorer::windows::InstallDateFromText(text);
  fuzz::Check(date.Value == 0 || date.IsValid(), "install date is 0 or valid");

  TTextLocator locator(text);
  os::TServices services;
  fuzz::Check(explorer::windows::TWmiServiceReader(locator).GetServices("h", services) == 0,
              "services read");
  for (const auto& service : services)
    fuzz::Check(service.CmdLine.find('"') == std::string::npos, "no quotes in command lines");
  (void)explorer::windows::TWmiServiceReader(locator).ControlService("h", "s",
                                                                     os::TServiceControl::Start);
  os::TProcList processes;
  fuzz::Check(explorer::windows::TWmiProcessReader(locator, {4, std::chrono::seconds(1)})
                      .GetProcesses("h", processes) == 0,
              "processes read");
  os::TTerminalSessions sessions;
  fuzz::Check(
      explorer::windows::TWmiTerminalSessionReader(locator).GetTerminalSessions("h", sessions) == 0,
      "sessions read");
  return 0;
}
