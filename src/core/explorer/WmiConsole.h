#pragma once

#include "core/model/Cred.h"
#include "core/os/Wmi.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace ostrel::explorer {

// The console's preset queries, in the order the query box lists them.
inline constexpr std::array<std::string_view, 17> kWmiPresetQueries = {
    "select Name, Version from Win32_BIOS",
    "select Name,CSDVersion,InstallDate from Win32_OperatingSystem",
    "select Name,Domain,Model from Win32_ComputerSystem",
    "select Name,MaxClockSpeed from Win32_Processor",
    "select Product,Version,Manufacturer from Win32_BaseBoard",
    "select Caption,Description,MACAddress,IPAddress,IPSubnet,DHCPServer from "
    "Win32_NetworkAdapterConfiguration where IPEnabled=True",
    "select Caption,ProcessID,SessionID,Commandline,WorkingSetSize from Win32_Process",
    "select Name,Version,Vendor,Installdate from Win32_Product",
    "select Description,FixComments,HotFixID,ServicePackInEffect,InstalledOn from "
    "Win32_QuickFixEngineering where HotfixID<>'File 1'",
    "select DeviceID,Description,FileSystem,Size,FreeSpace,VolumeSerialNumber from "
    "Win32_LogicalDisk",
    "select Caption,MediaType,Size from Win32_DiskDrive",
    "select Name,Description from Win32_CDROMDrive",
    "select Name,Manufacturer from Win32_SoundDevice",
    "select Name,VideoProcessor,AdapterDACType,AdapterRAM,VideoModeDescription from "
    "Win32_VideoController",
    "select Name,SlotDesignation from Win32_SystemSlot",
    "select * from Win32_NTLogEvent",
    "select * from Win32_PhysicalMemory",
};

// What one console run gave.
struct TWmiConsoleResult {
  bool Connected = false;
  std::uint32_t Status = 0; // 5 (access denied) when no connection was made
  os::TInstances Instances; // empty when the query failed or returned nothing
  std::string User;         // the user of the connection made; empty: the caller's own rights
};

// Runs one console query against `host` in root\CIMV2. Connects first with the caller's own
// rights; then, when the typed credential is active, with it alone; otherwise with each
// enabled stored credential in order; the first connection made is used. A text that does not
// start with "select" is a class name whose own instances are listed. A failing query gives no
// objects. Never raises.
[[nodiscard]] TWmiConsoleResult RunWmiConsole(os::IWmiLocator& locator, const std::string& host,
                                              const std::string& query, const model::TCred& typed,
                                              const model::TCreds& stored);

// The status line after a run: "%d item(s)" with the number of objects, or the system's text
// for the status when no connection was made.
[[nodiscard]] std::string WmiConsoleStatusText(const TWmiConsoleResult& result);

} // namespace ostrel::explorer
