// Writes the manual pages and shell completions of ostrel and ostrel-cli into a folder, from the
// same usage texts that --help prints.
#include "cli/Cli.h"
#include "core/Version.h"
#include "docs/ProgramHelp.h"

#include <filesystem>
#include <fstream>
#include <iostream>

namespace {

bool Write(const std::filesystem::path& path, const std::string& text) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << text;
  file.close();
  if (!file) {
    std::cerr << "ostrel-docgen: cannot write " << path << "\n";
    return false;
  }
  return true;
}

} // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "Usage: ostrel-docgen OUTPUT_FOLDER DATE\n";
    return 2;
  }
  using namespace ostrel;
  const std::filesystem::path folder = argv[1];
  const std::string date = argv[2];
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  const docs::THelpProgram cli = cli::CliProgramHelp();
  const docs::THelpProgram& gui = docs::GuiProgramHelp();
  bool ok = true;
  for (const docs::THelpProgram* program : {&cli, &gui}) {
    const std::string name(program->Name);
    ok = Write(folder / (name + ".1"), docs::FormatManPage(*program, kAppVersion, date)) && ok;
    ok = Write(folder / (name + ".bash"), docs::FormatBashCompletion(*program)) && ok;
    ok = Write(folder / ("_" + name), docs::FormatZshCompletion(*program)) && ok;
  }
  return ok ? 0 : 1;
}
