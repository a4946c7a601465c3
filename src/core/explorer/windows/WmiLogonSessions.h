#pragma once

#include "core/os/Wmi.h"

#include <cstdint>
#include <map>
#include <string>

namespace ostrel::explorer::windows {

// The account of a logon session as Win32_LoggedOnUser names it.
struct TLogonAccount {
  std::string Name;
  std::string Domain;
  std::string Sid; // when the account is named only by its SID
};

// Who is behind the logon sessions and processes of a host, read with two enumerations (the
// associations Win32_LoggedOnUser and Win32_SessionProcess) instead of one call per process.
struct TLogonSessions {
  std::map<std::string, TLogonAccount> Accounts;  // logon identifier -> account
  std::map<std::uint32_t, std::string> Processes; // process identifier -> logon identifier

  // The account a process runs as; null when unknown.
  [[nodiscard]] const TLogonAccount* ProcessAccount(std::uint32_t pid) const;
};

// Reads both associations; one that cannot be read leaves its map empty. Associations whose
// references do not parse are skipped.
[[nodiscard]] TLogonSessions ReadLogonSessions(os::IWmiServices& wmi);

} // namespace ostrel::explorer::windows
