// Texts this machine's readers parse: dpkg's status file, /proc/PID/stat and /proc/PID/status,
// systemd unit files.
#include "FuzzSupport.h"
#include "core/explorer/DpkgStatus.h"
#include "platform/linux/local/LocalProcessReader.h"
#include "platform/linux/local/LocalServiceReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace ostrel;
  const std::string_view text = fuzz::AsText(data, size);
  for (const auto& package : explorer::ParseDpkgStatus(text)) {
    fuzz::Check(!package.Package.empty(), "an installed package has a name");
    fuzz::Check(package.Name.starts_with(package.Package),
                "the shown name starts with the package");
    fuzz::Check(explorer::MaintainerName(package.Maintainer).size() <= package.Maintainer.size(),
                "a maintainer's name is part of the field");
  }
  if (const auto stat = platform::linux_os::ParseProcStat(text))
    fuzz::Check(stat->Comm.size() < size, "the command name lies inside the line");
  static_cast<void>(platform::linux_os::ParseProcStatusUid(text));
  const auto unit = platform::linux_os::ParseUnitFile(text);
  fuzz::Check(unit.CmdLine.find('"') == std::string::npos, "a command line has no quotes");
  return 0;
}
