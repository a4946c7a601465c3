#pragma once

#include <string>
#include <string_view>
#include <vector>

// The one source of the programs' usage texts: --help prints it, and the build turns it into the
// manual pages and the shell completions, so the three never disagree.
namespace ostrel::docs {

struct THelpOption {
  std::string_view Names;    // "-iL, --input-list" or "--json"
  std::string_view Argument; // "FILE", or empty for a switch
  std::string_view Text;
  // What the argument completes to in a shell: "file", or empty for free text.
  std::string_view Completion = {};
};

struct THelpCommand {
  std::string_view Name;
  std::string_view Synopsis;    // arguments after the name
  std::string_view Summary;     // one line for the command list
  std::string_view Description; // paragraphs separated by blank lines; may be empty
  std::vector<THelpOption> Options;
  bool FileArguments = false; // the positional arguments are file names
};

struct THelpSection {
  std::string_view Title; // upper case, as manual pages title them
  std::string_view Text;  // paragraphs separated by blank lines
};

struct THelpProgram {
  std::string_view Name;
  std::string_view Synopsis; // lines of the usage, each after the program name
  std::string_view Summary;  // the manual page's one-line description
  std::string_view Description;
  std::vector<THelpOption> Options;   // options of the program itself
  std::vector<THelpCommand> Commands; // empty for a program without commands
  std::vector<THelpSection> Sections; // closing sections (EXIT STATUS, FILES, ...)
  std::string_view SeeAlso;           // "ostrel-cli(1)"
};

// ostrel --help
[[nodiscard]] std::string FormatUsage(const THelpProgram& program);
// ostrel-cli COMMAND --help
[[nodiscard]] std::string FormatCommandUsage(const THelpProgram& program,
                                             const THelpCommand& command);
// A troff manual page (man(7) macros), section 1.
[[nodiscard]] std::string FormatManPage(const THelpProgram& program, std::string_view version,
                                        std::string_view date);
[[nodiscard]] std::string FormatBashCompletion(const THelpProgram& program);
[[nodiscard]] std::string FormatZshCompletion(const THelpProgram& program);

// The window program's usage.
[[nodiscard]] const THelpProgram& GuiProgramHelp();

} // namespace ostrel::docs
