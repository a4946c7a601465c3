#pragma once

#include "core/discovery/directory/ADObject.h"
#include "core/os/Directory.h"
#include "core/os/SrvLookup.h"

#include <functional>
#include <span>
#include <string>
#include <vector>

namespace ostrel::discovery {

// "lab.example" -> "DC=lab,DC=example".
[[nodiscard]] std::string DomainToBaseDn(std::string_view domain);

// The domain controllers an SRV answer for `domain` names, best first: lowest priority, then
// highest weight. The answer can come from anyone on the path, so a target is taken only when it
// is a host name inside the domain (it ends with "." + domain, any case) made of letters,
// digits, "-" and "_" between single dots: no name elsewhere, and no raw label bytes ("/",
// ":", "@", "?") that would change the URL the directory connects to.
[[nodiscard]] std::vector<std::string> DomainControllersOf(std::span<const std::uint8_t> answer,
                                                           std::string_view domain);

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

  // Told the server before every connection that sends a password, so that the user sees
  // where it goes (the command line prints it, the dialog shows it).
  std::function<void(const std::string& server)> ServerChosen;

  // The server that a refresh connects to: Server when set, else the best domain controller
  // of the domain's service records (DomainControllersOf), else the domain's own name.
  [[nodiscard]] std::string ChooseServer();

  void RefreshDomain(const os::TCancelCounter* cancel = nullptr);
  void RefreshComputers(const os::TCancelCounter* cancel = nullptr);
  void RefreshUsers(const os::TCancelCounter* cancel = nullptr);
  void RefreshGroups(const os::TCancelCounter* cancel = nullptr);
  void Clear();

  [[nodiscard]] const TADObject& Domain() const { return FDomain; }
  [[nodiscard]] const std::vector<TADObject>& Computers() const { return FComps; }
  [[nodiscard]] const std::vector<TADObject>& Users() const { return FUsers; }
  [[nodiscard]] const std::vector<TADObject>& Groups() const { return FGroups; }
  // Why the last refresh read only part of the directory (os::IDirectory::SearchNoting);
  // empty when it read everything.
  [[nodiscard]] const std::string& Stopped() const { return FStopped; }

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
  std::string FStopped;
};

} // namespace ostrel::discovery
