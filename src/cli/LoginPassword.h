#pragma once

#include <functional>
#include <iosfwd>
#include <optional>
#include <string>

namespace ostrel::cli {

// The environment variable that holds the password of --user (it may be empty).
inline constexpr const char* kPasswordVariable = "OSTREL_PASSWORD";

// The password of a login given on the command line: the variable's value when it is set,
// else what `prompt` reads when standard input is a terminal, else nothing. Never an argument:
// those are visible to every user of the machine.
[[nodiscard]] std::optional<std::string>
LoginPassword(const char* variable, bool stdinTerminal,
              const std::function<std::optional<std::string>()>& prompt);

// Where a command gets the password of an account ("DOMAIN\\user" or "user"); empty when there is
// none. Tests hand in their own.
using TPasswordSource = std::function<std::optional<std::string>(const std::string& account)>;

// OSTREL_PASSWORD when it is set, else a no-echo prompt on standard error when standard input is
// a terminal, else nothing.
[[nodiscard]] TPasswordSource StandardPasswordSource(std::ostream& err);

// Asks for the password on standard error and reads one line from standard input with echo
// off; empty when reading fails (end of input).
[[nodiscard]] std::optional<std::string> PromptPasswordNoEcho(std::ostream& err,
                                                              const std::string& user);

} // namespace ostrel::cli
