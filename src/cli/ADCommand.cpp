#include "cli/ADCommand.h"
#include "cli/LoginPassword.h"
#include "cli/PlainText.h"
#include "cli/ScanCommand.h"
#include "core/discovery/directory/ADObject.h"
#include "core/discovery/directory/ActiveDirectory.h"
#include "core/discovery/directory/DirectoryScan.h"
#include "core/discovery/directory/DirectoryValues.h"
#include "core/model/TextHelpers.h"
#include "core/probes/NameResolution.h"
#include "core/remote/SystemText.h"
#include "core/settings/SameText.h"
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

using TRows = std::vector<std::vector<std::string>>;

// Every value of a property, in the order read.
std::vector<std::string> Values(const discovery::TADObject& object, std::string_view name) {
  std::vector<std::string> values;
  for (const auto& property : object.Props)
    if (settings::SameText(property.Name, name))
      values.push_back(property.Value);
  return values;
}

// The value of the first part of a distinguished name: "CN=Ann Lee,OU=Staff,..." -> "Ann Lee".
std::string FirstNameOfDn(const std::string& dn) {
  const auto equals = dn.find('=');
  if (equals == std::string::npos)
    return dn;
  std::string name;
  for (std::size_t i = equals + 1; i < dn.size() && dn[i] != ','; ++i) {
    if (dn[i] == '\\' && i + 1 < dn.size())
      ++i; // an escaped character
    name += dn[i];
  }
  return name;
}

std::string LastLogonText(const discovery::TADObject& user) {
  const auto count =
      discovery::ReadLargeInteger(discovery::FindADProperty(user, "lastLogonTimestamp").Value);
  const auto when = count ? discovery::FileTimeToDateTime(*count) : std::nullopt;
  return when ? model::FormatDateTimeText("%F %T", *when, model::FixedFormatSettings()) : "";
}

TRows UserRows(const discovery::TVarlo_AD& ad) {
  TRows rows;
  for (const auto& user : ad.Users())
    rows.push_back({discovery::FindADProperty(user, "sAMAccountName").Value,
                    discovery::GetADObjectName(user),
                    discovery::FindADProperty(user, "userPrincipalName").Value,
                    discovery::FindADProperty(user, "description").Value,
                    discovery::FindADProperty(user, "objectSid").Value, LastLogonText(user),
                    discovery::GetADObjectDN(user)});
  return rows;
}

TRows GroupRows(const discovery::TVarlo_AD& ad) {
  TRows rows;
  for (const auto& group : ad.Groups()) {
    std::string members;
    for (const auto& dn : Values(group, "member"))
      members += (members.empty() ? "" : ", ") + FirstNameOfDn(dn);
    rows.push_back({discovery::FindADProperty(group, "sAMAccountName").Value,
                    discovery::FindADProperty(group, "description").Value,
                    discovery::FindADProperty(group, "objectSid").Value, members,
                    discovery::GetADObjectDN(group)});
  }
  return rows;
}

void PrintRows(TCliContext& context, const std::string& format,
               const std::vector<std::string>& header, const TRows& rows) {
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
    return;
  }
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

} // namespace

int RunADCommand(const TArgs& args, TCliContext& context) {
  platform::linux_os::TLdapDirectory directory;
  platform::linux_os::TResolvSrvLookup locator;
  discovery::TVarlo_AD ad(directory);
  ad.Locator = &locator;
  std::string format = "table";
  bool scan = false;
  std::string listing = "computers";
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    const bool hasValue = i + 1 < args.size();
    auto value = [&]() -> std::string { return hasValue ? args[++i] : std::string{}; };
    if (arg == "--json" || arg == "--csv")
      format = arg.substr(2);
    else if (arg == "--scan")
      scan = true;
    else if (arg == "--users" || arg == "--groups")
      listing = arg.substr(2);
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
  if (scan && listing != "computers") {
    context.Err << "ostrel-cli ad: --scan scans computers; it does not go with --" << listing
                << "\n";
    return kExitBadInput;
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
    if (listing == "users")
      ad.RefreshUsers();
    else if (listing == "groups")
      ad.RefreshGroups();
    else
      ad.RefreshComputers();
    if (!ad.Stopped().empty())
      context.Err << "ostrel-cli ad: " << ad.Stopped() << "\n";
  } catch (const EOstrelError& error) {
    context.Err << "ostrel-cli ad: " << error.what() << "\n";
    return kExitBadInput;
  }
  TRows rows;
  std::vector<std::string> header;
  if (listing == "users") {
    header = {"Name", "FullName", "UserPrincipalName", "Description", "SID", "LastLogon", "DN"};
    rows = UserRows(ad);
  } else if (listing == "groups") {
    header = {"Name", "Description", "SID", "Members", "DN"};
    rows = GroupRows(ad);
  } else {
    header = {"Name", "Description", "OS", "Domain", "DNSHostName", "Addresses"};
    for (const auto& computer : ad.Computers()) {
      const model::TNetObject record =
          discovery::ComputerToNetObject(computer, ad.Domain(), ShortOS);
      const std::string host = discovery::FindADProperty(computer, "dNSHostName").Value;
      rows.push_back({record.MachineName, record.Desc, record.OS, record.Domain, host,
                      probes::GetIPv4AddressesByName(host.empty() ? record.MachineName : host,
                                                     *backends.Resolver)});
    }
  }
  PrintRows(context, format, header, rows);
  context.Err << rows.size()
              << (listing == "users"    ? " user(s)\n"
                  : listing == "groups" ? " group(s)\n"
                                        : " computer(s)\n");
  return rows.empty() ? kExitNothingFound : kExitOk;
}

} // namespace ostrel::cli
