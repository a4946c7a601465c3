#pragma once

#include "core/model/DateTime.h"
#include "core/net/IPv4.h"
#include "core/net/IPv6.h"

#include <cstdint>
#include <string>

namespace ostrel::model {

// One device, as every source produces it and every view reads it. Copied by value. A
// default-constructed record is the empty record of ClearNetObject: the four probe times are -1
// ("no answer"), everything else zero or empty.
struct TNetObject {
  TDateTime Timestamp;           // local time at which a scan task last finished with this device
  net::TIPv4 IPv4;               // the key by which records are matched
  net::TIPv6 IPv6;               // first IPv6 address found for the device's name
  std::string Name;              // NetBIOS name, else reverse-DNS name, else SNMP or WMI name
  std::string MachineName;       // computer name reported by the host itself, upper case
  std::string Domain;            // NetBIOS domain or workgroup, LAN group, or WMI domain
  std::string User;              // logged-on user names, comma separated
  std::string OS;                // operating-system name
  std::string IPv4Address;       // dotted text; in a comma list the first item reaches the host
  std::string IPv6Address;       // IPv6 texts joined by ", "
  std::string MACAddress;        // six upper-case hexadecimal pairs joined by "-"
  std::string MACVendor;         // vendor of the network card
  std::string Desc;              // server comment or SNMP system description
  std::string Model;             // computer model
  std::string BIOS;              // BIOS name and version
  std::string CPU;               // processor name
  std::string UUID;              // system UUID
  std::string IDNumber;          // identifying (serial) number
  bool SNMP = false;             // the SNMP agent answered
  bool WMI = false;              // a WMI connection succeeded
  bool ALive = false;            // the host gave a sign of life in the last scan
  std::int32_t PingTime = -1;    // ICMP round trip in ms
  std::int64_t ARPTime = -1;     // ARP round trip in ms; 0 when the MAC came from a cache
  std::int64_t NBTime = -1;      // NetBIOS node-status round trip in ms
  std::int64_t PSTime = -1;      // duration of the TCP port probe in ms
  std::int64_t ElapsedTime = 0;  // duration of the whole per-host task in ms
  TDateTime RemoteTime;          // the host's clock in local time when it was read
  std::int64_t SystemUpTime = 0; // ms since the host started
  bool Modified = false;         // added or changed by a scan since the list was last saved
  bool Flag = false;             // carried along by the merge, read by nothing else
  std::uint32_t Flags = 0;       // server-type bits (see ServerTypeToStr)
  std::uint8_t CPUCount = 0;
  std::uint32_t CPUFreq = 0; // MHz
  std::int64_t Memory = 0;   // MB
  TDateTime InstallDate;     // values up to kMinInstallDate count as unknown
  std::string TCPPorts;      // open ports in probe order, joined by ","
  std::string Contact;       // SNMP system contact
  std::string Location;      // SNMP system location
  std::string Vendor;        // manufacturer of the computer

  friend bool operator==(const TNetObject&, const TNetObject&) = default;
};

// Install dates up to this day count (1982-02-18) are placeholders of the reporting host.
inline constexpr double kMinInstallDate = 30000.0;

// Empties a record: texts empty, numbers 0, flags false, addresses zero, and PingTime, ARPTime,
// NBTime and PSTime -1.
void ClearNetObject(TNetObject& record);

} // namespace ostrel::model
