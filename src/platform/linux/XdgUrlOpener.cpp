#include "platform/linux/XdgUrlOpener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <thread>

extern char** environ; // NOLINT(readability-identifier-naming): POSIX name

namespace ostrel::platform::linux_os {

void TXdgUrlOpener::OpenUrl(const std::string& url) {
  // Started without a shell: the URL is one argument and can never become a command.
  std::string program = "xdg-open";
  std::string argument = url;
  char* argv[] = {program.data(), argument.data(), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0)
    return;
  // Reap the child off the caller's thread so it never lingers as a zombie.
  std::thread([pid] {
    int status = 0;
    waitpid(pid, &status, 0);
  }).detach();
}

} // namespace ostrel::platform::linux_os
