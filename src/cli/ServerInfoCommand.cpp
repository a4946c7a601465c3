#include "cli/ServerInfoCommand.h"

#include "cli/PlainText.h"
#include "core/os/HostCredentials.h"
#include "platform/linux/LinuxNetApi.h"
#include "platform/linux/LinuxSmbOsProbe.h"
#include "platform/linux/ProbeBackends.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <ostream>

namespace ostrel::cli {

namespace {

using nlohmann::json;

std::string StatusText(std::uint32_t status) {
  switch (status) {
  case 5:
    return "access denied";
  case 50:
    return "not supported";
  case 53:
    return "network path not found";
  case 59:
    return "the network-management helper failed";
  case 86:
    return "invalid password";
  case 1326:
    return "logon failure: unknown user name or bad password";
  case 1460:
    return "no answer before the deadline";
  default:
    return "";
  }
}

std::string StatusLine(std::uint32_t status) {
  const auto text = StatusText(status);
  return text.empty() ? fmt::format("error {}", status)
                      : fmt::format("error {} ({})", status, text);
}

json TimeJson(const os::TTimeOfDayInfo& tod) {
  return {{"elapsed_seconds", tod.ElapsedSeconds},
          {"utc", fmt::format("{:04}-{:02}-{:02} {:02}:{:02}:{:02}", tod.Year, tod.Month, tod.Day,
                              tod.Hours, tod.Mins, tod.Secs)},
          {"uptime_ms", tod.MSecs},
          {"timezone_minutes_west", tod.Timezone}};
}

} // namespace

int RunServerInfoWith(const TArgs& args, TCliContext& context, os::INetApi& netApi,
                      os::ISmbOsProbe& smbProbe, const TPasswordSource& password) {
  std::string host;
  std::string user;
  std::string domain;
  bool asJson = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const auto& arg = args[i];
    if ((arg == "--user" || arg == "--domain") && i + 1 < args.size()) {
      (arg == "--user" ? user : domain) = args[++i];
    } else if (arg == "--json") {
      asJson = true;
    } else if (arg == "--password") {
      context.Err << "ostrel-cli server-info: a password is never taken on the command line; "
                     "set OSTREL_PASSWORD or type it when asked\n";
      return kExitBadInput;
    } else if (!arg.starts_with("-") && host.empty()) {
      host = arg;
    } else {
      context.Err << "ostrel-cli server-info: unexpected argument '" << PrintableText(arg) << "'\n";
      return kExitBadInput;
    }
  }
  const auto hostName = host.substr(std::min(host.find_first_not_of('\\'), host.size()));
  if (hostName.empty() || hostName.find_first_of(" \t\r\n/\\") != std::string::npos) {
    context.Err << "ostrel-cli server-info: expected one host name or IPv4 address\n";
    return kExitBadInput;
  }
  if (!domain.empty() && user.empty()) {
    context.Err << "ostrel-cli server-info: --domain needs --user\n";
    return kExitBadInput;
  }
  const std::string server = "\\\\" + hostName;

  json result = {{"host", hostName}};
  bool answered = false;
  if (!user.empty()) {
    const auto secret = password(domain.empty() ? user : domain + "\\" + user);
    if (!secret) {
      context.Err << "ostrel-cli server-info: no password for " << PrintableText(user)
                  << ": set OSTREL_PASSWORD or run on a terminal\n";
      return kExitBadInput;
    }
    const auto status = netApi.UseAdd(hostName, domain, user, *secret);
    if (status != os::kNetSuccess) {
      context.Err << "ostrel-cli server-info: " << PrintableText(hostName) << " refused "
                  << PrintableText(user) << ": " << StatusLine(status) << "\n";
      return kExitNothingFound;
    }
  }

  os::TServerInfo101 server101;
  if (const auto status = netApi.ServerGetInfo101(server, server101); status == os::kNetSuccess) {
    answered = true;
    result["server"] = {
        {"platform_id", server101.PlatformId},
        {"name", server101.Name},
        {"version", fmt::format("{}.{}", server101.VersionMajor, server101.VersionMinor)},
        {"type", server101.Type},
        {"comment", server101.Comment}};
  } else {
    result["server"] = {{"error", status}};
  }
  os::TWkstaInfo100 wksta;
  if (const auto status = netApi.WkstaGetInfo(server, 100, wksta); status == os::kNetSuccess) {
    answered = true;
    result["workstation"] = {
        {"platform_id", wksta.PlatformId},
        {"computer_name", wksta.ComputerName},
        {"lan_group", wksta.LanGroup},
        {"version", fmt::format("{}.{}", wksta.VersionMajor, wksta.VersionMinor)}};
  } else {
    result["workstation"] = {{"error", status}};
  }
  os::TTimeOfDayInfo tod;
  if (const auto status = netApi.RemoteTOD(server, tod); status == os::kNetSuccess) {
    answered = true;
    result["time"] = TimeJson(tod);
  } else {
    result["time"] = {{"error", status}};
  }
  if (const auto smb = smbProbe.Probe(hostName)) {
    answered = true;
    result["smb2"] = {{"version", fmt::format("{}.{}", smb->Major, smb->Minor)},
                      {"build", smb->Build},
                      {"netbios_computer", smb->NetBIOSComputer},
                      {"netbios_domain", smb->NetBIOSDomain},
                      {"dns_computer", smb->DnsComputer},
                      {"dns_domain", smb->DnsDomain},
                      {"dns_tree", smb->DnsTree}};
  } else {
    result["smb2"] = nullptr;
  }
  if (!user.empty())
    netApi.UseDel(hostName);

  if (asJson) {
    context.Out << result.dump(2, ' ', false, json::error_handler_t::replace) << "\n";
    return answered ? kExitOk : kExitNothingFound;
  }
  const auto row = [&](const std::string& name, const std::string& value) {
    context.Out << fmt::format("{:<18}{}\n", name, PrintableText(value));
  };
  const auto error = [&](const std::string& name, const json& part) {
    row(name, StatusLine(part["error"].get<std::uint32_t>()));
  };
  row("Host", hostName);
  if (const auto& part = result["server"]; part.contains("error")) {
    error("Server", part);
  } else {
    row("Comment", server101.Comment);
    row("Platform", std::to_string(server101.PlatformId));
    row("Version", part["version"].get<std::string>());
    row("Type", fmt::format("0x{:08X}", server101.Type));
  }
  if (const auto& part = result["workstation"]; part.contains("error")) {
    error("Workstation", part);
  } else {
    row("Computer name", wksta.ComputerName);
    row("LAN group", wksta.LanGroup);
  }
  if (const auto& part = result["time"]; part.contains("error")) {
    error("Time", part);
  } else {
    row("Time (UTC)", part["utc"].get<std::string>());
    row("Up for (ms)", std::to_string(tod.MSecs));
  }
  if (const auto& part = result["smb2"]; part.is_null()) {
    row("SMB2 OS", "no NTLM challenge");
  } else {
    row("SMB2 OS", fmt::format("{} build {}", part["version"].get<std::string>(),
                               part["build"].get<std::uint32_t>()));
    row("NetBIOS computer", part["netbios_computer"].get<std::string>());
    row("NetBIOS domain", part["netbios_domain"].get<std::string>());
    row("DNS computer", part["dns_computer"].get<std::string>());
    row("DNS domain", part["dns_domain"].get<std::string>());
    row("DNS tree", part["dns_tree"].get<std::string>());
  }
  return answered ? kExitOk : kExitNothingFound;
}

int RunServerInfoCommand(const TArgs& args, TCliContext& context) {
  auto backends = platform::linux_os::MakeProbeBackends();
  os::THostCredentials credentials;
  platform::linux_os::TLinuxNetApi::TOptions options;
  if (options.HelperPath = platform::linux_os::FindNetApiHelper(); options.HelperPath.empty()) {
    context.Err << "ostrel-cli server-info: ostrel-netapi-helper is not installed beside "
                   "ostrel-cli or in its libexec/ostrel folder\n";
    return kExitBadInput;
  }
  platform::linux_os::TLinuxNetApi netApi(credentials, options);
  platform::linux_os::TLinuxSmbOsProbe smbProbe(*backends.Resolver);
  return RunServerInfoWith(args, context, netApi, smbProbe, StandardPasswordSource(context.Err));
}

} // namespace ostrel::cli
