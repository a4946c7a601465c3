#include "cli/ADCommand.h"
#include "cli/PlainText.h"
#include "cli/ScanCommand.h"
#include "core/discovery/directory/ADObject.h"
#include "core/discovery/directory/ActiveDirectory.h"
#include "core/discovery/directory/DirectoryScan.h"
#include "core/model/TextHelpers.h"
#include "core/probes/NameResolution.h"
#include "platform/linux/DefaultDomain.h"
#include "platform/linux/LdapDirectory.h"
#include "platform/linux/ProbeBackends.h"
#include "platform/linux/ResolvSrvLookup.h"

#include <fmt/format.h>

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <iostream>
#include <termios.h>
#include <unistd.h>

namespace ostrel::cli {

namespace {

// The password never comes from the command line: the environment or a prompt without echo.
std::string ReadPassword(const std::string& user, std::ostream& err) {
  if (const char* fromEnvironment = std::getenv("OSTREL_PASSWORD"))
    return fromEnvironment;
  const int tty = ::open("/dev/tty", O_RDWR | O_CLOEXEC);
  if (tty < 0)
    return {};
  termios saved{};
  const bool terminal = ::tcgetattr(tty, &saved) == 0;
  if (terminal) {
    termios quiet = saved;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    ::tcsetattr(tty, TCSAFLUSH, &quiet);
  }
  const std::string prompt = fmt::format("Password for {}: ", user);
  (void)!::write(tty, prompt.data(), prompt.size());
  std::string password;
  char c = 0;
  while (::read(tty, &c, 1) == 1 && c != '\n' && password.size() < 1024)
    password += c;
  (void)!::write(tty, "\n", 1);
  if (terminal)
    ::tcsetattr(tty, TCSAFLUSH, &saved);
  ::close(tty);
  (void)err;
  return password;
}

} // namespace

int RunADCommand(const TArgs& args, TCliContext& context) {
  platform::linux_os::TLdapDirectory directory;
  platform::linux_os::TResolvSrvLookup locator;
  discovery::TVarlo_AD ad(directory);
  ad.Locator = &locator;
  std::string format = "table";
  bool scan = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    const bool hasValue = i + 1 < args.size();
    auto value = [&]() -> std::string { return hasValue ? args[++i] : std::string{}; };
    if (arg == "--json" || arg == "--csv")
      format = arg.substr(2);
    else if (arg == "--scan")
      scan = true;
    else if (arg == "--ldaps")
      ad.Ldaps = true;
    else if ((arg == "--server" || arg == "--user" || arg == "--ca-file") && !hasValue) {
      context.Err << "ostrel-cli ad: " << arg << " needs a value\n";
      return kExitBadInput;
    } else if (arg == "--server")
      ad.Server = value();
    else if (arg == "--user")
      ad.User = value();
    else if (arg == "--ca-file")
      ad.CaFile = value();
    else if (arg == "--password") {
      context.Err << "ostrel-cli ad: a password on the command line is visible to every user "
                     "of this machine; set OSTREL_PASSWORD or answer the prompt\n";
      return kExitBadInput;
    } else if (arg.starts_with("-")) {
      context.Err << "ostrel-cli ad: unknown option '" << arg << "'\n";
      return kExitBadInput;
    } else if (ad.ADDatabase.empty())
      ad.ADDatabase = arg;
    else {
      context.Err << "ostrel-cli ad: give one domain\n";
      return kExitBadInput;
    }
  }
  if (ad.ADDatabase.empty() && ad.User.find('\\') == std::string::npos)
    ad.ADDatabase = platform::linux_os::ReadDefaultDirectoryDomain(); // this machine's domain
  if (!ad.User.empty())
    ad.Password = ReadPassword(ad.User, context.Err);
  context.Err << discovery::kADScanStatus << "\n";
  auto backends = platform::linux_os::MakeProbeBackends();
  if (scan) {
    // The computers that resolve, as bare records, then the range scan over their addresses.
    const auto start = std::chrono::steady_clock::now();
    devices::TDeviceList list;
    std::vector<std::string> texts;
    try {
      texts = discovery::PutDirectoryDevices(ad, list, *backends.Resolver, {}, nullptr);
    } catch (const EOstrelError& error) {
      context.Err << "ostrel-cli ad: " << error.what() << "\n";
      return kExitBadInput;
    }
    std::vector<net::TIPv4> addresses;
    for (const auto& text : texts)
      addresses.push_back(net::StrToIPv4(text));
    const TCliProbes probes = MakeSystemHostProbes(backends, context);
    const int code = RunListScan(list, addresses, format == "json", context, *probes.Probes);
    context.Err << discovery::ADScanFinishedText(
                       std::chrono::duration_cast<std::chrono::milliseconds>(
                           std::chrono::steady_clock::now() - start)
                           .count())
                << "\n";
    return code;
  }
  try {
    ad.RefreshDomain();
    ad.RefreshComputers();
  } catch (const EOstrelError& error) {
    context.Err << "ostrel-cli ad: " << error.what() << "\n";
    return kExitBadInput;
  }
  std::vector<std::vector<std::string>> rows;
  for (const auto& computer : ad.Computers()) {
    const model::TNetObject record = discovery::ComputerToNetObject(computer, ad.Domain(), {});
    const std::string host = discovery::FindADProperty(computer, "dNSHostName").Value;
    rows.push_back({record.MachineName, record.Desc, record.OS, record.Domain, host,
                    probes::GetIPv4AddressesByName(host.empty() ? record.MachineName : host,
                                                   *backends.Resolver)});
  }
  const std::vector<std::string> header = {"Name",   "Description", "OS",
                                           "Domain", "DNSHostName", "Addresses"};
  if (format == "json") {
    context.Out << "[";
    for (std::size_t r = 0; r < rows.size(); ++r) {
      context.Out << (r == 0 ? "\n  {" : ",\n  {");
      for (std::size_t c = 0; c < header.size(); ++c)
        context.Out << (c == 0 ? "" : ", ") << JsonString(header[c]) << ": "
                    << JsonString(rows[r][c]);
      context.Out << "}";
    }
    context.Out << (rows.empty() ? "]\n" : "\n]\n");
  } else {
    const std::string separator = format == "csv" ? ";" : "\t";
    auto line = [&](const std::vector<std::string>& cells) {
      for (std::size_t c = 0; c < cells.size(); ++c) {
        std::string cell = PrintableText(cells[c], true);
        if (format == "csv" && cell.find_first_of(";\"") != std::string::npos)
          cell = "\"" + model::ReplaceString(cell, "\"", "\"\"") + "\"";
        context.Out << (c == 0 ? "" : separator) << cell;
      }
      context.Out << "\n";
    };
    line(header);
    for (const auto& row : rows)
      line(row);
  }
  context.Err << rows.size() << " computer(s)\n";
  return rows.empty() ? kExitNothingFound : kExitOk;
}

} // namespace ostrel::cli
