#include "cli/LoginPassword.h"

#include <cstdlib>
#include <iostream>
#include <termios.h>
#include <unistd.h>

namespace ostrel::cli {

namespace {

// Turns the terminal's echo off for its lifetime.
class TEchoOff {
public:
  TEchoOff() {
    if (::tcgetattr(STDIN_FILENO, &FSaved) != 0)
      return;
    termios quiet = FSaved;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    FActive = ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet) == 0;
  }
  ~TEchoOff() {
    if (FActive)
      ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &FSaved);
  }
  TEchoOff(const TEchoOff&) = delete;
  TEchoOff& operator=(const TEchoOff&) = delete;

private:
  termios FSaved{};
  bool FActive = false;
};

} // namespace

std::optional<std::string>
LoginPassword(const char* variable, bool stdinTerminal,
              const std::function<std::optional<std::string>()>& prompt) {
  if (variable != nullptr)
    return std::string(variable);
  if (stdinTerminal && prompt)
    return prompt();
  return std::nullopt;
}

std::optional<std::string> PromptPasswordNoEcho(std::ostream& err, const std::string& user) {
  err << "Password for " << user << ": " << std::flush;
  std::string line;
  bool read = false;
  {
    const TEchoOff echoOff;
    read = static_cast<bool>(std::getline(std::cin, line));
  }
  err << '\n';
  if (!read)
    return std::nullopt;
  return line;
}

TPasswordSource StandardPasswordSource(std::ostream& err) {
  return [&err](const std::string& account) {
    return LoginPassword(std::getenv(kPasswordVariable), ::isatty(STDIN_FILENO) == 1,
                         [&] { return PromptPasswordNoEcho(err, account); });
  };
}

} // namespace ostrel::cli
