#pragma once

#include "core/Error.h"
#include "core/os/Cancel.h"

#include <string>
#include <utility>
#include <vector>

namespace ostrel::os {

// How to reach and log on to a directory server.
struct TDirectoryConnection {
  std::string Host;     // a domain controller's name (certificates are checked against it)
  bool Ldaps = false;   // LDAP over TLS on 636; otherwise StartTLS on 389 (never plain text)
  std::string CaFile;   // a CA certificate to trust besides the system's (a lab's own CA)
  std::string User;     // "user@domain", "DOMAIN\\user" or a DN; empty: SASL GSSAPI (Kerberos)
  std::string Password; // with User: a simple bind over the protected connection
};

// One entry with its attributes' raw values (texts, or bytes for SIDs and GUIDs).
struct TDirectoryEntry {
  std::string Dn;
  std::vector<std::pair<std::string, std::vector<std::string>>> Attributes;
};

// Raised with a message in plain words: the server cannot be reached, the certificate does not
// verify, the user name or password is wrong, the search failed.
class EDirectoryError : public EOstrelError {
public:
  using EOstrelError::EOstrelError;
};

// Searches a directory over LDAP, whole subtree, every page (paged results) until the end.
// Thread-safe; each call connects, binds, searches and disconnects.
class IDirectory {
public:
  virtual ~IDirectory() = default;
  virtual std::vector<TDirectoryEntry> Search(const TDirectoryConnection& connection,
                                              const std::string& base, const std::string& filter,
                                              const std::vector<std::string>& attributes,
                                              const TCancelCounter* cancel) = 0;
  // The same, telling in `stopped` why the search ended before the directory's end (a limit of
  // the whole search or a cancel; the entries read so far come back), empty when it was read
  // whole.
  virtual std::vector<TDirectoryEntry>
  SearchNoting(const TDirectoryConnection& connection, const std::string& base,
               const std::string& filter, const std::vector<std::string>& attributes,
               const TCancelCounter* cancel, std::string& stopped) {
    stopped.clear();
    return Search(connection, base, filter, attributes, cancel);
  }
};

} // namespace ostrel::os
