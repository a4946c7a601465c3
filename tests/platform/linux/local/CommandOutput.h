#pragma once

#include <cstdio>
#include <memory>
#include <string>

namespace ostrel::platform::linux_os::testing {

// What a shell command prints on its standard output; empty when it does not run. The tests
// compare the readers with the system's own tools (ps, dpkg-query, getent, id).
inline std::string CommandOutput(const std::string& command) {
  std::string output;
  const std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
  if (!pipe)
    return output;
  char buffer[4096];
  while (const std::size_t got = std::fread(buffer, 1, sizeof buffer, pipe.get()))
    output.append(buffer, got);
  return output;
}

} // namespace ostrel::platform::linux_os::testing
