#include "core/explorer/SystemNames.h"

#include <fmt/format.h>

#include <array>
#include <string_view>

namespace ostrel::explorer {

namespace {

template <std::size_t N>
std::string TextAt(const std::array<std::string_view, N>& texts, std::int64_t index) {
  if (index < 0 || index >= static_cast<std::int64_t>(N))
    return {};
  return std::string(texts[static_cast<std::size_t>(index)]);
}

} // namespace

std::string StartTypeText(std::uint32_t startType) {
  static constexpr std::array<std::string_view, 5> kTexts = {"Boot", "System", "Automatic",
                                                             "Manual", "Disabled"};
  return TextAt(kTexts, startType);
}

std::string ServiceStateText(std::uint32_t state) {
  static constexpr std::array<std::string_view, 7> kTexts = {
      "Stopped",          "Start/Pending", "Stop/Pending", "Running",
      "Continue/Pending", "Pause/Pending", "Paused"};
  return TextAt(kTexts, static_cast<std::int64_t>(state) - 1);
}

os::TServiceType ServiceTypeFromValue(std::uint32_t value) {
  using enum os::TServiceType;
  switch (value) {
  case 1:
    return svcKernelDriver;
  case 2:
    return svcFileSystemDriver;
  case 4:
    return svcAdapter;
  case 8:
    return svcRecognizerDriver;
  case 16:
    return svcOwnProcess;
  case 32:
    return svcSharedProcess;
  case 256:
    return svcDesktopInteractiveProcess;
  case 272:
    return svcOwnInteractiveProcess;
  case 288:
    return svcShareInteractiveProcess;
  default:
    return svcUnknown;
  }
}

std::string ServiceTypeText(os::TServiceType type) {
  static constexpr std::array<std::string_view, 10> kTexts = {"Unknown",
                                                              "Kernel Driver",
                                                              "File System Driver",
                                                              "Adapter",
                                                              "Recognizer Driver",
                                                              "Own Process",
                                                              "Shared Process",
                                                              "Desktop Interactive Process",
                                                              "Own Interactive Process",
                                                              "Share Interactive Process"};
  const std::string text = TextAt(kTexts, static_cast<std::int64_t>(type));
  return text.empty() ? std::string(kTexts[0]) : text;
}

std::string TerminalStateText(std::int32_t state) {
  static constexpr std::array<std::string_view, 10> kTexts = {
      "Active", "Connected", "ConnectQuery", "Shadow", "Disconnected",
      "Idle",   "Listen",    "Reset",        "Down",   "Init"};
  return TextAt(kTexts, state);
}

std::string GetOSNameFromBuild(std::int32_t build) {
  // The first matching row wins, so the exact builds come before the ranges around them.
  if (build == 0)
    return {};
  if (build >= 1 && build <= 499)
    return fmt::format("Non-Windows ({})", build);
  switch (build) {
  case 528:
    return "Windows NT 3.1";
  case 807:
    return "Windows NT 3.5";
  case 1357:
    return "Windows NT 3.51";
  case 1381:
    return "Windows NT 4";
  default:
    break;
  }
  if (build >= 500 && build <= 2504)
    return "Windows 2000";
  if (build == 2600)
    return "Windows XP";
  if (build >= 2505 && build <= 5047)
    return "Windows Server 2003";
  switch (build) {
  case 6000:
    return "Windows Vista";
  case 6001:
    return "Windows Vista SP 1 / Windows Server 2008";
  case 6002:
    return "Windows Vista SP 2";
  default:
    break;
  }
  if (build >= 5048 && build <= 7599)
    return "Windows Server 2008";
  if (build == 7600)
    return "Windows 7";
  if (build == 7601 || build == 9200 || build == 9600)
    return "Windows 7 SP 1";
  if (build == 8400)
    return "Windows Home Server 2011";
  if (build >= 7602 && build <= 9999)
    return "Windows 8 / Windows Server 2012";
  if (build >= 10000 && build <= 14392)
    return "Windows 10";
  if (build >= 14393)
    return "Windows 10 / Windows Server 2016";
  return {};
}

std::string SidTypeText(std::uint32_t sidType) {
  static constexpr std::array<std::string_view, 10> kTexts = {
      "SidTypeUser",           "SidTypeGroup",          "SidTypeDomain",  "SidTypeAlias",
      "SidTypeWellKnownGroup", "SidTypeDeletedAccount", "SidTypeInvalid", "SidTypeUnknown",
      "SidTypeComputer",       "SidTypeLabel"};
  return TextAt(kTexts, static_cast<std::int64_t>(sidType) - 1);
}

std::string ShareTypeText(std::uint32_t type) {
  static constexpr std::array<std::string_view, 4> kTexts = {"Disk", "Print", "Device", "IPC"};
  return TextAt(kTexts, type);
}

std::string FilePermissionsText(std::uint32_t mode) {
  static constexpr std::string_view kLetters = "RWCXDAP";
  std::string text(kLetters.size(), '-');
  for (std::size_t bit = 0; bit < kLetters.size(); ++bit)
    if ((mode & (1U << bit)) != 0)
      text[bit] = kLetters[bit];
  return text;
}

} // namespace ostrel::explorer
