#include "core/discovery/directory/ActiveDirectory.h"

#include "core/discovery/directory/DirectoryValues.h"
#include "core/discovery/neighborhood/DnsSd.h"

#include "core/settings/SameText.h"
#include <algorithm>

namespace ostrel::discovery {

namespace {

std::span<const std::uint8_t> Bytes(const std::string& value) {
  return {reinterpret_cast<const std::uint8_t*>(value.data()), value.size()};
}

const std::vector<std::string> kComputerAttributes = {"cn",
                                                      "name",
                                                      "distinguishedName",
                                                      "description",
                                                      "dNSHostName",
                                                      "operatingSystem",
                                                      "operatingSystemServicePack",
                                                      "operatingSystemVersion",
                                                      "objectGUID",
                                                      "objectSid",
                                                      "whenCreated",
                                                      "lastLogonTimestamp",
                                                      "NetAddresses",
                                                      "Model",
                                                      "Processor",
                                                      "ProcessorCount",
                                                      "MemorySize",
                                                      "ComputerID"};

} // namespace

std::string DomainToBaseDn(std::string_view domain) {
  std::string dn;
  while (!domain.empty()) {
    const auto dot = domain.find('.');
    if (!dn.empty())
      dn += ',';
    dn += "DC=";
    dn += domain.substr(0, dot);
    if (dot == std::string_view::npos)
      break;
    domain.remove_prefix(dot + 1);
  }
  return dn;
}

namespace {

bool IsHostLabelChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '_';
}

// A host name inside `domain`: plain labels, and the domain's labels at its end.
bool IsHostInDomain(std::string_view host, std::string_view domain) {
  while (!domain.empty() && domain.back() == '.')
    domain.remove_suffix(1);
  if (!host.empty() && host.back() == '.')
    host.remove_suffix(1);
  if (domain.empty() || host.size() <= domain.size() + 1 || host.size() > 253)
    return false;
  const std::string_view tail = host.substr(host.size() - domain.size() - 1);
  if (tail.front() != '.' || !settings::SameText(tail.substr(1), domain))
    return false;
  std::size_t label = 0;
  for (const char c : host) {
    if (c == '.') {
      if (label == 0)
        return false;
      label = 0;
    } else if (!IsHostLabelChar(c) || ++label > 63) {
      return false;
    }
  }
  return label > 0;
}

} // namespace

std::vector<std::string> DomainControllersOf(std::span<const std::uint8_t> answer,
                                             std::string_view domain) {
  struct TTarget {
    std::string Host;
    std::uint16_t Priority = 0;
    std::uint16_t Weight = 0;
  };
  std::vector<TTarget> targets;
  const auto message = DecodeDnsMessage(answer);
  if (!message || !message->Response || (message->Flags & 0x0F) != 0)
    return {};
  for (const auto& record : message->Records)
    if (record.Type == static_cast<std::uint16_t>(TDnsType::SRV) &&
        IsHostInDomain(record.Target, domain)) {
      std::string host = record.Target;
      if (host.back() == '.')
        host.pop_back();
      targets.push_back({std::move(host), record.Priority, record.Weight});
    }
  std::stable_sort(targets.begin(), targets.end(), [](const TTarget& a, const TTarget& b) {
    return a.Priority != b.Priority ? a.Priority < b.Priority : a.Weight > b.Weight;
  });
  std::vector<std::string> hosts;
  for (const auto& target : targets)
    if (std::find(hosts.begin(), hosts.end(), target.Host) == hosts.end())
      hosts.push_back(target.Host);
  return hosts;
}

TADObject EntryToObject(const os::TDirectoryEntry& entry, TADObjectType type) {
  TADObject object;
  object.ObjectType = type;
  for (const auto& [name, values] : entry.Attributes)
    for (const auto& value : values) {
      TADProperty property;
      property.Name = name;
      property.Value = value;
      if (settings::SameText(name, "objectSid"))
        property.Value = SidToText(Bytes(value)).value_or("");
      else if (settings::SameText(name, "objectGUID"))
        property.Value = GuidToText(Bytes(value)).value_or("");
      object.Props.push_back(std::move(property));
    }
  if (FindADProperty(object, "distinguishedName").Name.empty())
    object.Props.push_back(TADProperty{TADProvider::adLDAP, "distinguishedName", 0, entry.Dn});
  return object;
}

void TVarlo_AD::ResolveDomain() {
  const auto backslash = User.find('\\');
  if (ADDatabase.empty() && backslash != std::string::npos) {
    ADDatabase = User.substr(0, backslash);
    User = User.substr(backslash + 1, 255);
  }
  if (ADDatabase.empty())
    throw os::EDirectoryError("Give the directory domain to read");
}

std::vector<TADObject> TVarlo_AD::Read(const std::string& filter, TADObjectType type,
                                       const std::vector<std::string>& attributes,
                                       const os::TCancelCounter* cancel) {
  os::TDirectoryConnection connection;
  connection.Host = ChooseServer();
  connection.Ldaps = Ldaps;
  connection.CaFile = CaFile;
  // A user without a password logs on as the caller (Kerberos), never with an empty password.
  if (!User.empty() && !Password.empty()) {
    // A bare name logs on in the domain read; "DOMAIN\\user", "user@domain" and DNs go as given.
    connection.User =
        User.find_first_of("@=\\") == std::string::npos ? User + "@" + ADDatabase : User;
    connection.Password = Password;
    if (ServerChosen)
      ServerChosen(connection.Host);
  }
  std::vector<TADObject> objects;
  for (const auto& entry : FDirectory.SearchNoting(connection, DomainToBaseDn(ADDatabase), filter,
                                                   attributes, cancel, FStopped))
    objects.push_back(EntryToObject(entry, type));
  return objects;
}

std::string TVarlo_AD::ChooseServer() {
  ResolveDomain();
  if (!Server.empty())
    return Server;
  if (Locator != nullptr) {
    const auto controllers =
        DomainControllersOf(Locator->QuerySrv("_ldap._tcp.dc._msdcs." + ADDatabase), ADDatabase);
    if (!controllers.empty())
      return controllers.front();
  }
  return ADDatabase; // the domain's own address records name its controllers
}

void TVarlo_AD::RefreshDomain(const os::TCancelCounter* cancel) {
  auto found =
      Read("(&(objectClass=domain)(objectCategory=domain))", TADObjectType::adDomain,
           {"name", "distinguishedName", "objectSid", "objectGUID", "whenCreated"}, cancel);
  Clear();
  if (!found.empty())
    FDomain = std::move(found.front());
}

void TVarlo_AD::RefreshComputers(const os::TCancelCounter* cancel) {
  FComps = Read("(&(objectClass=computer)(objectCategory=computer))", TADObjectType::adComputer,
                kComputerAttributes, cancel);
}

void TVarlo_AD::RefreshUsers(const os::TCancelCounter* cancel) {
  FUsers = Read("(&(objectClass=user)(objectCategory=person))", TADObjectType::adUser,
                {"cn", "name", "sAMAccountName", "userPrincipalName", "description", "objectSid",
                 "objectGUID", "lastLogonTimestamp", "distinguishedName"},
                cancel);
}

void TVarlo_AD::RefreshGroups(const os::TCancelCounter* cancel) {
  FGroups = Read("(&(objectClass=group)(objectCategory=group))", TADObjectType::adGroup,
                 {"cn", "name", "sAMAccountName", "description", "objectSid", "objectGUID",
                  "member", "distinguishedName"},
                 cancel);
}

void TVarlo_AD::Clear() {
  FDomain = {};
  FComps.clear();
  FUsers.clear();
  FGroups.clear();
}

} // namespace ostrel::discovery
