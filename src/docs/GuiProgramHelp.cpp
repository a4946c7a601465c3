#include "docs/ProgramHelp.h"

namespace ostrel::docs {

const THelpProgram& GuiProgramHelp() {
  static const THelpProgram kProgram{
      "ostrel",
      "[FILE.csv]",
      "discover and describe the devices of a local network",
      "Ostrel probes every address of an IPv4 range concurrently (ICMP echo, NetBIOS node "
      "status, reverse DNS, TCP ports, ARP with the network card's vendor) and keeps the hosts "
      "that answer in a device list that can be sorted, inspected, edited, saved as CSV and "
      "printed.\n\n"
      "The range boxes take the first and the last address of a range, or in the first box "
      "targets such as 192.168.1.0/24, 192.168.1.1-254, 10.0.0-3.1-254 or a host name, "
      "separated by commas.\n\n"
      "A device-list FILE given on the command line is opened at start. When Ostrel is already "
      "running for the same user, the file opens in the running window instead.",
      {
          {"-h, --help", "", "Print this help and exit."},
          {"-V, --version", "", "Print the version and exit."},
      },
      {},
      {
          {"FILES",
           "~/.config/Varlo/Ostrel/Ostrel.ini holds the settings, window layouts and recent "
           "files ($XDG_CONFIG_HOME replaces ~/.config when it is set). When the program runs "
           "from a removable drive, the file lies next to the program instead."},
          {"PERMISSIONS",
           "ICMP echo needs an unprivileged ping socket: the user's group must lie within the "
           "sysctl net.ipv4.ping_group_range, which systemd opens to every group on Debian. "
           "ARP requests need the capability cap_net_raw; without it the MAC addresses come "
           "from the kernel's neighbour table. The window program is not given capabilities, "
           "so that it keeps the desktop session's environment; ostrel-cli(1) is."},
      },
      "ostrel-cli(1)",
  };
  return kProgram;
}

} // namespace ostrel::docs
