#include "platform/linux/DefaultDomain.h"

#include "core/discovery/directory/ADObject.h"

#include <fstream>
#include <iterator>

namespace ostrel::platform::linux_os {

namespace {
std::string ReadAll(const char* path) {
  std::ifstream file(path);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}
} // namespace

std::string ReadDefaultDirectoryDomain() {
  return discovery::DefaultDirectoryDomain(
      ReadAll("/etc/krb5.conf"), ReadAll("/etc/sssd/sssd.conf"), ReadAll("/etc/resolv.conf"));
}

} // namespace ostrel::platform::linux_os
