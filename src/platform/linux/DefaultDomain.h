#pragma once

#include <string>

namespace ostrel::platform::linux_os {

// This machine's directory domain from /etc/krb5.conf, /etc/sssd/sssd.conf and /etc/resolv.conf
// (see DefaultDirectoryDomain); empty when none names one.
[[nodiscard]] std::string ReadDefaultDirectoryDomain();

} // namespace ostrel::platform::linux_os
