#include "cli/Cli.h"
#include "docs/ProgramHelp.h"
#include "support/CliRunner.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

namespace ostrel::cli {
namespace {

namespace fs = std::filesystem;

// Runs a shell command line and returns what it printed on stdout and stderr.
std::string Shell(const std::string& command) {
  std::string output;
  const std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen((command + " 2>&1").c_str(), "r"),
                                                   ::pclose);
  if (!pipe)
    return "popen failed";
  std::array<char, 4096> buffer{};
  while (std::fgets(buffer.data(), buffer.size(), pipe.get()) != nullptr)
    output += buffer.data();
  return output;
}

fs::path WriteTemp(const std::string& name, const std::string& text) {
  const fs::path path = fs::path(testing::TempDir()) / name;
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

bool HaveTool(const std::string& tool) {
  return Shell("command -v " + tool).find('/') != std::string::npos;
}

TEST(HelpTest, EveryCommandExplainsItsOptionsWithinTheTerminalWidth) {
  for (const auto& command : Commands()) {
    SCOPED_TRACE(std::string(command.Name));
    const auto run = ostrel::test::RunCliArgs({std::string(command.Name), "--help"});
    EXPECT_EQ(run.Code, kExitOk);
    EXPECT_EQ(run.Out.rfind("Usage: ostrel-cli " + std::string(command.Name), 0), 0U) << run.Out;
    for (const auto& option : command.Options)
      EXPECT_NE(run.Out.find(option.Names), std::string::npos) << option.Names;
    std::istringstream lines(run.Out);
    for (std::string line; std::getline(lines, line);)
      EXPECT_LE(line.size(), 80U) << line;
  }
  const auto scan = ostrel::test::RunCliArgs({"scan", "--help"});
  EXPECT_NE(scan.Out.find("192.168.1.0/24"), std::string::npos);
  EXPECT_NE(scan.Out.find("  -iL, --input-list FILE  Read targets from FILE"), std::string::npos)
      << scan.Out;
}

TEST(HelpTest, ManualPagesFormatWithoutWarnings) {
  if (!HaveTool("groff"))
    GTEST_SKIP() << "groff is not installed";
  const docs::THelpProgram cli = CliProgramHelp();
  for (const docs::THelpProgram* program : {&cli, &docs::GuiProgramHelp()}) {
    SCOPED_TRACE(std::string(program->Name));
    const std::string page = docs::FormatManPage(*program, "9.9", "2026-01-02");
    const fs::path file = WriteTemp(std::string(program->Name) + ".1", page);
    // -ww: every warning; -z: no output, only the diagnostics.
    EXPECT_EQ(Shell("groff -man -ww -z " + file.string()), "");
    const std::string text = Shell("groff -man -Tutf8 -P-c -P-b -P-u " + file.string());
    EXPECT_NE(text.find("NAME"), std::string::npos);
    EXPECT_NE(text.find("SYNOPSIS\n       " + std::string(program->Name) + " "), std::string::npos)
        << text;
    for (const auto& command : program->Commands)
      EXPECT_NE(text.find(std::string(command.Name)), std::string::npos) << command.Name;
    fs::remove(file);
  }
  const std::string cliText =
      Shell("groff -man -Tutf8 -P-c -P-b -P-u " +
            WriteTemp("ostrel-cli.1", docs::FormatManPage(cli, "9.9", "2026-01-02")).string());
  // Hyphens and backslashes survive the escaping.
  EXPECT_NE(cliText.find("--input-list"), std::string::npos) << cliText;
  EXPECT_NE(cliText.find("10.0.0-3.1-254"), std::string::npos);
}

// Completes the words as bash would at the end of the line and returns the candidates.
std::string BashComplete(const fs::path& script, const std::string& line) {
  const std::string body =
      "source /usr/share/bash-completion/bash_completion; source " + script.string() +
      "; COMP_LINE='" + line +
      "'; COMP_POINT=${#COMP_LINE}; read -r -a COMP_WORDS <<< \"$COMP_LINE\"; " +
      "[[ $COMP_LINE == *' ' ]] && COMP_WORDS+=(''); COMP_CWORD=$(( ${#COMP_WORDS[@]} - 1 )); " +
      "_ostrel_cli; (( ${#COMPREPLY[@]} )) && printf '%s\\n' \"${COMPREPLY[@]}\"";
  const fs::path file = WriteTemp("complete.bash", body);
  return Shell("cd " + testing::TempDir() + " && bash " + file.string());
}

TEST(HelpTest, BashCompletesCommandsOptionsAndFiles) {
  if (!fs::exists("/usr/share/bash-completion/bash_completion"))
    GTEST_SKIP() << "bash-completion is not installed";
  const fs::path script =
      WriteTemp("ostrel-cli.bash", docs::FormatBashCompletion(CliProgramHelp()));
  EXPECT_EQ(BashComplete(script, "ostrel-cli sc"), "scan\n");
  EXPECT_EQ(BashComplete(script, "ostrel-cli scan --input"), "--input-list\n");
  EXPECT_EQ(BashComplete(script, "ostrel-cli scan --no-ic"), "--no-icmp\n");
  EXPECT_EQ(BashComplete(script, "ostrel-cli --ver"), "--version\n");
  WriteTemp("ostrel-targets-for-completion.txt", "10.0.0.1\n");
  EXPECT_EQ(BashComplete(script, "ostrel-cli scan -iL ostrel-targets-for-comp"),
            "ostrel-targets-for-completion.txt\n");
  EXPECT_EQ(BashComplete(script, "ostrel-cli scan --threads "), "") << "a number, no files";
}

TEST(HelpTest, ZshCompletionsParse) {
  if (!HaveTool("zsh"))
    GTEST_SKIP() << "zsh is not installed";
  const docs::THelpProgram cli = CliProgramHelp();
  for (const docs::THelpProgram* program : {&cli, &docs::GuiProgramHelp()}) {
    SCOPED_TRACE(std::string(program->Name));
    const fs::path file = WriteTemp("_completion", docs::FormatZshCompletion(*program));
    EXPECT_EQ(Shell("zsh -n " + file.string()), "");
  }
}

} // namespace
} // namespace ostrel::cli
