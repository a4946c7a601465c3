#include "cli/ADCommand.h"
#include "cli/LoginPassword.h"
#include "cli/PlainText.h"
#include "cli/ScanCommand.h"
#include "core/discovery/directory/ADObject.h"
#include "core/discovery/directory/ActiveDirectory.h"
#include "core/discovery/directory/DirectoryScan.h"
#include "core/model/TextHelpers.h"
#include "core/probes/NameResolution.h"
#include "core/remote/SystemText.h"
#include "platform/linux/DefaultDomain.h"
#include "platform/linux/LdapDirectory.h"
#include "platform/linux/ProbeBackends.h"
#include "platform/linux/ResolvSrvLookup.h"

#include <fmt/format.h>

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <unistd.h>

namespace ostrel::cli {

namespace {

std::string ShortOS(const std::string& os) {
  return remote::ShortenOSName(os);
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
    ad.Password = StandardPasswordSource(context.Err)(ad.User).value_or(""); // none: Kerberos
  // The password goes only to a server named here first (its certificate must match the name).
  ad.ServerChosen = [&context, told = std::string()](const std::string& server) mutable {
    if (server != told)
      context.Err << "ostrel-cli ad: logging on to " << PrintableText(server) << "\n";
    told = server;
  };
  context.Err << discovery::kADScanStatus << "\n";
  auto backends = platform::linux_os::MakeProbeBackends();
  if (scan) {
    // The computers that resolve, as bare records, then the range scan over their addresses.
    const auto start = std::chrono::steady_clock::now();
    devices::TDeviceList list;
    std::vector<std::string> texts;
    try {
      texts = discovery::PutDirectoryDevices(ad, list, *backends.Resolver, ShortOS, nullptr);
      if (!ad.Stopped().empty())
        context.Err << "ostrel-cli ad: " << ad.Stopped() << "\n";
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
    if (!ad.Stopped().empty())
      context.Err << "ostrel-cli ad: " << ad.Stopped() << "\n";
  } catch (const EOstrelError& error) {
    context.Err << "ostrel-cli ad: " << error.what() << "\n";
    return kExitBadInput;
  }
  std::vector<std::vector<std::string>> rows;
  for (const auto& computer : ad.Computers()) {
    const model::TNetObject record = discovery::ComputerToNetObject(computer, ad.Domain(), ShortOS);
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
