#pragma once

#include "core/os/Directory.h"

namespace ostrel::platform::linux_os {

// IDirectory over OpenLDAP's libldap: StartTLS or LDAPS with the certificate checked against
// the system's CAs (and the connection's own CA file), simple bind or SASL GSSAPI, and the
// paged-results control (RFC 2696) so that large domains are read whole.
class TLdapDirectory final : public os::IDirectory {
public:
  static constexpr int kPageSize = 100; // entries per page; a lab of 300 computers reads 4 pages
  static constexpr int kTimeoutSeconds = 10;

  std::vector<os::TDirectoryEntry> Search(const os::TDirectoryConnection& connection,
                                          const std::string& base, const std::string& filter,
                                          const std::vector<std::string>& attributes,
                                          const os::TCancelCounter* cancel) override;
  // Reads page after page within discovery::TDirectoryLimits.
  std::vector<os::TDirectoryEntry> SearchNoting(const os::TDirectoryConnection& connection,
                                                const std::string& base, const std::string& filter,
                                                const std::vector<std::string>& attributes,
                                                const os::TCancelCounter* cancel,
                                                std::string& stopped) override;
};

} // namespace ostrel::platform::linux_os
