#pragma once

#include "core/discovery/directory/ADObject.h"
#include "core/os/Directory.h"
#include "core/os/SrvLookup.h"

#include <span>
#include <string>
#include <vector>

namespace ostrel::discovery {

// "lab.example" -> "DC=lab,DC=example".
[[nodiscard]] std::string DomainToBaseDn(std::string_view domain);

// The domain controllers an SRV answer names, best first: lowest priority, then highest weight.
[[nodiscard]] std::vector<std::string> DomainControllersOf(std::span<const std::uint8_t> answer);

// A directory entry as an object: binary SIDs and GUIDs as their texts, times and numbers as
// the directory wrote them, one property per value.
[[nodiscard]] TADObject EntryToObject(const os::TDirectoryEntry& entry, TADObjectType type);

// The directory reader: the domain object, its computers, users and groups. A failure to reach
// or log on to the directory raises os::EDirectoryError and leaves the lists as they were.
class TVarlo_AD { // NOLINT(readability-identifier-naming): the reader's established name
public:
  explicit TVarlo_AD(os::IDirectory& directory) : FDirectory(directory) {}

  // The domain to read ("lab.example"), the server to ask (empty: the domain's own name, whose
  // address records name its domain controllers), the credentials (both empty: Kerberos).
  std::string ADDatabase;
  std::string Server;
  std::string User;
  std::string Password;
  std::string CaFile;
  bool Ldaps = false;
  // Finds the domain controllers (_ldap._tcp.dc._msdcs.DOMAIN) when no server is set.
  os::ISrvLookup* Locator = nullptr;

  void RefreshDomain(const os::TCancelCounter* cancel = nullptr);
  void RefreshComputers(const os::TCancelCounter* cancel = nullptr);
  void RefreshUsers(const os::TCancelCounter* cancel = nullptr);
  void RefreshGroups(const os::TCancelCounter* cancel = nullptr);
  void Clear();

  [[nodiscard]] const TADObject& Domain() const { return FDomain; }
  [[nodiscard]] const std::vector<TADObject>& Computers() const { return FComps; }
  [[nodiscard]] const std::vector<TADObject>& Users() const { return FUsers; }
  [[nodiscard]] const std::vector<TADObject>& Groups() const { return FGroups; }

private:
  // "CORP\user" with no domain set: the part before "\" becomes the domain.
  void ResolveDomain();
  std::vector<TADObject> Read(const std::string& filter, TADObjectType type,
                              const std::vector<std::string>& attributes,
                              const os::TCancelCounter* cancel);

  os::IDirectory& FDirectory;
  TADObject FDomain;
  std::vector<TADObject> FComps;
  std::vector<TADObject> FUsers;
  std::vector<TADObject> FGroups;
};

} // namespace ostrel::discovery
