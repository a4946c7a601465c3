#pragma once

#include "core/model/Cred.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace ostrel::model {

// Scan settings. A range scan copies them into every work item, so later edits do not reach a
// running scan. The defaults are those of a fresh installation; the comments name the settings key.
struct TPrefs {
  bool ICMP = true;                 // "ICMP": send ICMP echo to each address
  bool NetBIOS = false;             // "NB": ask each address for its NetBIOS node status
  bool ARP = false;                 // "ARP": ARP every address, not only live ones
  bool IPv6 = false;                // "IPv6": resolve the IPv6 addresses of named hosts
  bool PortScan = false;            // "PortScan": probe the TCP ports of Port
  std::uint32_t PingTimeout = 1000; // "PingTimeout", ms
  std::uint8_t PingRetries = 1;     // "PingRetries"
  std::string Port = "139,3389";    // "Port": comma-separated TCP port numbers
  std::uint8_t ThreadNumber = 50;   // "ThreadNumber": worker threads of the task pool
  // Requests per second of the range sweeps (echo, ARP, node status of a whole range from one
  // socket each); 0 probes every host on its own.
  std::uint32_t SweepRate = 5000;
  bool Extra = true;                 // "DeepScan": query live hosts in depth
  bool SNMP = false;                 // "SNMP": the deep scan includes SNMP
  bool WMI = false;                  // "WMI": the deep scan includes WMI
  bool PERF = false;                 // "PERF": kept and edited only
  bool REGISTRY = false;             // "REGISTRY": the deep scan reads the remote registry
  bool AD = false;                   // "AD": kept and edited only
  bool CheckUpdateAtStartup = false; // "CheckUpdate": kept and edited only
  bool OnlyLive = false;             // "OnlyLive": kept only
  std::uint32_t ThreadTimeout = 300; // "ScanTimeout": kept only
  std::string ADDomain;              // last entered in the directory dialog; not stored
  std::string ADUser;                // not stored
  std::string ADPwd;                 // not stored
  bool ADSetAsked = false;           // not used
  bool ADScan = false;               // not used
  bool Persistent = false;           // settings and layouts are saved; not stored
  std::string VTAPIKey;              // "VTAK": key of the VirusTotal service
  // "VTHost": where the VirusTotal requests go (scheme and host, no path)
  std::string VTHost = "https://www.virustotal.com";
  // "ExtIPURL": the service that tells the external address, answering JSON
  std::string ExtIPURL = "https://ipinfo.io/json";
  TCreds Creds; // "Creds": stored credentials

  friend bool operator==(const TPrefs&, const TPrefs&) = default;
};

// The settings-record forms of the credential text routines.
[[nodiscard]] std::string CredsToStr(const TPrefs& prefs);
void StrToCreds(TPrefs& prefs, std::string_view text);
[[nodiscard]] bool HasEnabledCred(const TPrefs& prefs);

} // namespace ostrel::model
