#include "core/settings/PrefsValues.h"

#include "core/settings/ValueEncoding.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ostrel::settings {
namespace {

bool ReadBool(const TLayoutManagerValues& values, const char* name, bool defaultValue) {
  const TLayoutManagerVariant value = values.GetValueByName(name);
  if (const bool* flag = std::get_if<bool>(&value)) {
    return *flag;
  }
  if (const std::int64_t* number = std::get_if<std::int64_t>(&value)) {
    return *number != 0;
  }
  if (const std::string* text = std::get_if<std::string>(&value)) {
    return TextToBoolean(*text, defaultValue);
  }
  return defaultValue;
}

// The stored integer clamped to the range; the default when the value is no number.
template <typename TField>
TField ReadNumber(const TLayoutManagerValues& values, const char* name, TField defaultValue,
                  TNumberRange range) {
  const TLayoutManagerVariant value = values.GetValueByName(name);
  std::optional<std::int64_t> number;
  if (const std::int64_t* stored = std::get_if<std::int64_t>(&value)) {
    number = *stored;
  } else if (const std::string* text = std::get_if<std::string>(&value)) {
    number = ParseInteger(*text);
  } else if (const double* real = std::get_if<double>(&value)) {
    if (std::isfinite(*real)) {
      number = static_cast<std::int64_t>(
          std::clamp(*real, static_cast<double>(range.Low), static_cast<double>(range.High)));
    }
  }
  if (!number) {
    return defaultValue;
  }
  return static_cast<TField>(std::clamp(*number, range.Low, range.High));
}

std::string ReadText(const TLayoutManagerValues& values, const char* name) {
  return VariantToText(values.GetValueByName(name));
}

} // namespace

std::vector<std::string> ProtectedPrefsValueNames() {
  return {kCredsValueName, kVTAPIKeyValueName};
}

void RegisterPrefsValues(TLayoutManagerValues& values, const std::string& keyText) {
  const model::TPrefs defaults;
  const TPrefsPanelSizes sizes;
  values.AddItem("ICMP", defaults.ICMP);
  values.AddItem("NB", defaults.NetBIOS);
  values.AddItem("ARP", defaults.ARP);
  values.AddItem("IPv6", defaults.IPv6);
  values.AddItem("PortScan", defaults.PortScan);
  values.AddItem("ScanTimeout", std::int64_t{defaults.ThreadTimeout});
  values.AddItem("PingTimeout", std::int64_t{defaults.PingTimeout});
  values.AddItem("PingRetries", std::int64_t{defaults.PingRetries});
  values.AddItem("Port", defaults.Port);
  values.AddItem("ThreadNumber", std::int64_t{defaults.ThreadNumber});
  values.AddItem("CheckUpdate", defaults.CheckUpdateAtStartup);
  values.AddItem("DeepScan", defaults.Extra);
  values.AddItem("SNMP", defaults.SNMP);
  values.AddItem("WMI", defaults.WMI);
  values.AddItem("Registry", defaults.REGISTRY);
  values.AddItem("Perf", defaults.PERF);
  values.AddItem("AD", defaults.AD);
  values.AddItem("OnlyLive", defaults.OnlyLive);
  values.AddItem(kCredsValueName, std::string(), keyText);
  values.AddItem("CH", sizes.ChartHeight);
  values.AddItem("DIW", sizes.InspectorWidth);
  values.AddItem(kVTAPIKeyValueName, std::string(), keyText);
  values.AddItem("VTHost", defaults.VTHost);
  values.AddItem("ExtIPURL", defaults.ExtIPURL);
}

void PrefsToValues(const model::TPrefs& prefs, const TPrefsPanelSizes& sizes,
                   TLayoutManagerValues& values) {
  values.SetValueByName("ICMP", prefs.ICMP);
  values.SetValueByName("NB", prefs.NetBIOS);
  values.SetValueByName("ARP", prefs.ARP);
  values.SetValueByName("IPv6", prefs.IPv6);
  values.SetValueByName("PortScan", prefs.PortScan);
  values.SetValueByName("ScanTimeout", std::int64_t{prefs.ThreadTimeout});
  values.SetValueByName("PingTimeout", std::int64_t{prefs.PingTimeout});
  values.SetValueByName("PingRetries", std::int64_t{prefs.PingRetries});
  values.SetValueByName("Port", prefs.Port);
  values.SetValueByName("ThreadNumber", std::int64_t{prefs.ThreadNumber});
  values.SetValueByName("CheckUpdate", prefs.CheckUpdateAtStartup);
  values.SetValueByName("DeepScan", prefs.Extra);
  values.SetValueByName("SNMP", prefs.SNMP);
  values.SetValueByName("WMI", prefs.WMI);
  values.SetValueByName("REGISTRY", prefs.REGISTRY);
  values.SetValueByName("PERF", prefs.PERF);
  values.SetValueByName("AD", prefs.AD);
  values.SetValueByName("OnlyLive", prefs.OnlyLive);
  values.SetValueByName(kCredsValueName, model::CredsToStr(prefs));
  values.SetValueByName("CH", sizes.ChartHeight);
  values.SetValueByName("DIW", sizes.InspectorWidth);
  values.SetValueByName(kVTAPIKeyValueName, prefs.VTAPIKey);
  values.SetValueByName("VTHost", prefs.VTHost);
  values.SetValueByName("ExtIPURL", prefs.ExtIPURL);
}

void ValuesToPrefs(const TLayoutManagerValues& values, bool layoutReadOnly, model::TPrefs& prefs,
                   TPrefsPanelSizes& sizes, bool netBIOSUnavailable) {
  const model::TPrefs defaults;
  const TPrefsPanelSizes defaultSizes;
  prefs.Persistent = !layoutReadOnly;
  prefs.ICMP = ReadBool(values, "ICMP", defaults.ICMP);
  prefs.NetBIOS = ReadBool(values, "NB", defaults.NetBIOS);
  prefs.ARP = ReadBool(values, "ARP", defaults.ARP);
  prefs.IPv6 = ReadBool(values, "IPv6", defaults.IPv6);
  prefs.PortScan = ReadBool(values, "PortScan", defaults.PortScan);
  prefs.ThreadTimeout =
      ReadNumber(values, "ScanTimeout", defaults.ThreadTimeout, kScanTimeoutRange);
  prefs.PingTimeout = ReadNumber(values, "PingTimeout", defaults.PingTimeout, kPingTimeoutRange);
  prefs.PingRetries = ReadNumber(values, "PingRetries", defaults.PingRetries, kPingRetriesRange);
  prefs.ThreadNumber =
      ReadNumber(values, "ThreadNumber", defaults.ThreadNumber, kThreadNumberRange);
  prefs.CheckUpdateAtStartup = ReadBool(values, "CheckUpdate", defaults.CheckUpdateAtStartup);
  prefs.Extra = ReadBool(values, "DeepScan", defaults.Extra);
  prefs.SNMP = ReadBool(values, "SNMP", defaults.SNMP);
  prefs.WMI = ReadBool(values, "WMI", defaults.WMI);
  prefs.REGISTRY = ReadBool(values, "REGISTRY", defaults.REGISTRY);
  prefs.PERF = ReadBool(values, "PERF", defaults.PERF);
  prefs.AD = ReadBool(values, "AD", defaults.AD);
  prefs.OnlyLive = ReadBool(values, "OnlyLive", defaults.OnlyLive);
  if (netBIOSUnavailable) {
    prefs.NetBIOS = false;
  }
  prefs.Port = ReadText(values, "Port");
  prefs.VTAPIKey = ReadText(values, kVTAPIKeyValueName);
  prefs.VTHost = ReadText(values, "VTHost");
  prefs.ExtIPURL = ReadText(values, "ExtIPURL");
  if (prefs.VTHost.empty())
    prefs.VTHost = defaults.VTHost;
  if (prefs.ExtIPURL.empty())
    prefs.ExtIPURL = defaults.ExtIPURL;
  sizes.InspectorWidth = ReadNumber(values, "DIW", defaultSizes.InspectorWidth, kPanelSizeRange);
  sizes.ChartHeight = ReadNumber(values, "CH", defaultSizes.ChartHeight, kPanelSizeRange);
  model::StrToCreds(prefs, ReadText(values, kCredsValueName));
}

} // namespace ostrel::settings
