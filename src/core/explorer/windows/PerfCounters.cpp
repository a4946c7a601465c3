#include "core/explorer/windows/PerfCounters.h"

#include "core/explorer/CounterTypes.h"
#include "core/explorer/windows/WmiReaderSupport.h"
#include "core/os/StatusCodes.h"
#include "core/remote/SystemMessage.h"
#include "core/remote/Wmi.h"
#include "core/settings/SameText.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <memory>
#include <thread>

namespace ostrel::explorer {

namespace {

using ostrel::os::kAccessDenied;
using ostrel::os::kInvalidParameter;
using ostrel::os::kServerUnavailable;

bool IsWord(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
  });
}

std::optional<double> NumberOf(std::string_view text) {
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size())
    return std::nullopt;
  return value;
}

const std::string* Find(const os::TInstanceProperties& object, std::string_view name) {
  for (const auto& property : object)
    if (settings::SameText(property.Name, name))
      return &property.Value;
  return nullptr;
}

// The Name of an object of a class with instances; empty for the single object of a class
// without them.
std::string InstanceName(const os::TInstanceProperties& object) {
  const std::string* name = Find(object, "Name");
  return name == nullptr || *name == "NULL" ? std::string() : *name;
}

// The object's class, or empty for a name a query cannot hold.
std::string ClassOf(const std::string& object) {
  return IsWord(object) ? std::string(kPerfClassPrefix) + object : std::string();
}

std::vector<std::string> ListedClasses(os::IWmiServices& services) {
  std::vector<std::string> classes;
  try {
    for (const auto& object : services.ExecQuery(
             "select * from meta_class where __CLASS like 'Win32_PerfFormattedData[_]%'")) {
      const std::string* name = Find(object, "__CLASS");
      if (name != nullptr && name->size() > kPerfClassPrefix.size() &&
          settings::SameText(std::string_view(*name).substr(0, kPerfClassPrefix.size()),
                             kPerfClassPrefix) &&
          IsWord(*name))
        classes.push_back(*name);
    }
  } catch (const os::EWmiError&) {
    classes.clear(); // the host does not answer schema queries
  }
  if (classes.empty())
    classes = CommonPerfClasses();
  return classes;
}

} // namespace

const std::vector<std::string>& CommonPerfClasses() {
  static const std::vector<std::string> kClasses = {
      "Win32_PerfFormattedData_PerfOS_Processor",
      "Win32_PerfFormattedData_PerfOS_Memory",
      "Win32_PerfFormattedData_PerfOS_System",
      "Win32_PerfFormattedData_PerfOS_PagingFile",
      "Win32_PerfFormattedData_PerfOS_Cache",
      "Win32_PerfFormattedData_PerfOS_Objects",
      "Win32_PerfFormattedData_PerfDisk_PhysicalDisk",
      "Win32_PerfFormattedData_PerfDisk_LogicalDisk",
      "Win32_PerfFormattedData_PerfProc_Process",
      "Win32_PerfFormattedData_Tcpip_NetworkInterface",
      "Win32_PerfFormattedData_Tcpip_IPv4",
      "Win32_PerfFormattedData_Tcpip_TCPv4",
      "Win32_PerfFormattedData_Tcpip_UDPv4",
      "Win32_PerfFormattedData_PerfNet_Server",
      "Win32_PerfFormattedData_PerfNet_Redirector",
  };
  return kClasses;
}

std::vector<std::string> PerfCounterNames(const os::TInstanceProperties& object) {
  static constexpr std::array<std::string_view, 3> kNotCounters = {"Name", "Caption",
                                                                   "Description"};
  std::vector<std::string> names;
  for (const auto& property : object) {
    const std::string_view name = property.Name;
    const bool skipped =
        std::any_of(kNotCounters.begin(), kNotCounters.end(),
                    [&](std::string_view other) { return settings::SameText(name, other); }) ||
        name.starts_with("Frequency_") || name.starts_with("Timestamp_");
    if (!skipped && (NumberOf(property.Value) || property.Value == "NULL"))
      names.push_back(property.Name);
  }
  return names;
}

std::uint32_t TWmiPerfCounters::EnumObjects(const std::string& host, os::TCounters& objects) {
  objects.clear();
  try {
    auto services = windows::OpenCimv2(FLocator, host);
    for (const auto& className : ListedClasses(*services)) {
      os::TCounterRecord record;
      record.Name = className.substr(kPerfClassPrefix.size());
      try {
        const auto instances = services->ExecQuery("select * from " + className);
        if (!instances.empty())
          for (auto& name : PerfCounterNames(instances.front()))
            record.Items.push_back({std::move(name)});
        record.InstanceCount = static_cast<std::uint32_t>(
            std::count_if(instances.begin(), instances.end(),
                          [](const auto& object) { return !InstanceName(object).empty(); }));
      } catch (const os::EWmiError&) {
        continue; // a class of the common list this host does not have
      }
      objects.push_back(std::move(record));
    }
    return 0;
  } catch (const os::EWmiError& error) {
    return windows::WmiOpenStatus(error);
  }
}

std::uint32_t TWmiPerfCounters::EnumObjectItems(const std::string& host, const std::string& object,
                                                std::vector<std::string>& counters,
                                                std::vector<std::string>& instances) {
  counters.clear();
  instances.clear();
  const std::string className = ClassOf(object);
  if (className.empty())
    return kInvalidParameter;
  os::TInstances objects;
  if (const auto status = Read(host, "select * from " + className, false, objects); status != 0)
    return status;
  if (!objects.empty())
    counters = PerfCounterNames(objects.front());
  for (const auto& item : objects)
    if (auto name = InstanceName(item); !name.empty())
      instances.push_back(std::move(name));
  return 0;
}

std::uint32_t TWmiPerfCounters::Sample(const std::string& host, const std::string& object,
                                       const std::string& counter,
                                       const std::vector<std::string>& instances,
                                       os::TCounterSample& sample) {
  sample = {};
  const std::string className = ClassOf(object);
  if (className.empty() || !IsWord(counter))
    return kInvalidParameter;
  os::TInstances objects;
  if (const auto status =
          Read(host, "select Name," + counter + " from " + className, true, objects);
      status != 0)
    return status;
  if (!objects.empty() && Find(objects.front(), counter) == nullptr)
    return kPdhNoCounter;
  sample.CounterType = perf::kCounterLargeRawcount;
  sample.Explanation = "The value of " + counter + " in the host's " + className + ".";
  const auto valueOf = [&](const os::TInstanceProperties& item) -> std::optional<double> {
    const std::string* value = Find(item, counter);
    return value == nullptr ? std::nullopt : NumberOf(*value);
  };
  if (instances.empty()) {
    sample.Values.push_back(objects.empty() ? std::nullopt : valueOf(objects.front()));
    return 0;
  }
  for (const auto& instance : instances) {
    const auto found = std::find_if(objects.begin(), objects.end(), [&](const auto& item) {
      return settings::SameText(InstanceName(item), instance);
    });
    sample.Values.push_back(found == objects.end() ? std::nullopt : valueOf(*found));
  }
  return 0;
}

std::uint32_t TWmiPerfCounters::Read(const std::string& host, const std::string& wql, bool twice,
                                     os::TInstances& objects) {
  std::unique_ptr<os::IWmiServices> services;
  try {
    services = windows::OpenCimv2(FLocator, host);
  } catch (const os::EWmiError& error) {
    return windows::WmiOpenStatus(error);
  }
  try {
    if (twice) {
      (void)services->ExecQuery(wql);
      std::this_thread::sleep_for(FInterval);
    }
    objects = services->ExecQuery(wql);
    return 0;
  } catch (const os::EWmiError&) {
    return kPdhNoObject;
  }
}

std::string TWmiPerfCounters::ErrorText(std::uint32_t status) const {
  if (status == kPdhNoObject)
    return "The specified object was not found on the computer.";
  if (status == kPdhNoCounter)
    return "The specified counter could not be found.";
  return remote::SystemMessageText(status);
}

} // namespace ostrel::explorer
