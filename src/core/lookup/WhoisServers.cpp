#include "core/lookup/WhoisServers.h"

#include "core/net/IPv4.h"
#include "core/settings/SameText.h"

#include <algorithm>
#include <charconv>

namespace ostrel::lookup {

namespace {

struct TOctetRange {
  unsigned First;
  unsigned Last;
  std::string_view Registry;
};

// First octets of the regional registries, inclusive ranges.
constexpr TOctetRange kRegistryOctets[] = {
    {1, 1, "apnic"},     {11, 13, "arin"},   {14, 14, "apnic"},    {15, 24, "arin"},
    {27, 27, "apnic"},   {36, 36, "apnic"},  {39, 39, "apnic"},    {41, 41, "arin"},
    {42, 42, "apnic"},   {49, 49, "apnic"},  {58, 61, "apnic"},    {62, 62, "ripe"},
    {63, 76, "arin"},    {77, 78, "ripe"},   {80, 86, "ripe"},     {88, 88, "ripe"},
    {90, 95, "ripe"},    {96, 99, "arin"},   {101, 101, "apnic"},  {103, 103, "apnic"},
    {106, 106, "apnic"}, {108, 108, "arin"}, {110, 136, "apnic"},  {137, 168, "arin"},
    {169, 169, "apnic"}, {173, 174, "arin"}, {175, 175, "apnic"},  {180, 180, "apnic"},
    {182, 183, "apnic"}, {184, 184, "arin"}, {186, 187, "lacnic"}, {189, 190, "lacnic"},
    {193, 196, "ripe"},  {197, 197, "arin"}, {199, 199, "arin"},   {200, 201, "lacnic"},
    {202, 203, "apnic"}, {204, 209, "arin"}, {210, 211, "apnic"},  {212, 212, "ripe"},
    {216, 216, "arin"},  {217, 217, "ripe"}, {218, 223, "apnic"},
};

std::optional<net::TIPv4> AsAddress(std::string_view entry) {
  try {
    const net::TIPv4 address = net::StrToIPv4(entry);
    if (address.Value != 0)
      return address;
  } catch (const net::EIPv4Error&) {
  }
  return std::nullopt;
}

std::string WithoutWww(std::string_view entry) {
  const std::string lower = settings::AsciiLowerText(entry);
  const std::size_t www = lower.find("www.");
  std::string query(entry);
  if (www != std::string::npos)
    query.erase(www, 4);
  return query;
}

} // namespace

std::optional<TWhoisEndpoint> ParseWhoisEndpoint(std::string_view text) {
  if (text.size() >= 8 && settings::AsciiLowerText(text.substr(0, 8)) == "whois://")
    text.remove_prefix(8);
  while (!text.empty() && text.back() == '/')
    text.remove_suffix(1);
  TWhoisEndpoint endpoint;
  std::string_view host = text;
  std::string_view port;
  if (text.starts_with('[')) {
    const std::size_t close = text.find(']');
    if (close == std::string_view::npos)
      return std::nullopt;
    host = text.substr(1, close - 1);
    const std::string_view rest = text.substr(close + 1);
    if (!rest.empty()) {
      if (!rest.starts_with(':'))
        return std::nullopt;
      port = rest.substr(1);
    }
  } else if (const std::size_t colon = text.find(':');
             colon != std::string_view::npos &&
             text.find(':', colon + 1) == std::string_view::npos) {
    host = text.substr(0, colon);
    port = text.substr(colon + 1);
  }
  // Host names and addresses only: a referral is text from a peer.
  if (host.empty() || !std::all_of(host.begin(), host.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '.' || c == '-' || c == '_' || c == ':';
      }))
    return std::nullopt;
  endpoint.Host = std::string(host);
  if (!port.empty() || text.ends_with(':')) {
    unsigned value = 0;
    const auto [end, error] = std::from_chars(port.data(), port.data() + port.size(), value);
    if (error != std::errc() || end != port.data() + port.size() || value == 0 || value > 65535)
      return std::nullopt;
    endpoint.Port = static_cast<unsigned short>(value);
  }
  return endpoint;
}

std::string WhoisEndpointText(const TWhoisEndpoint& endpoint) {
  if (endpoint.Port == 43)
    return endpoint.Host;
  const bool v6 = endpoint.Host.find(':') != std::string::npos;
  return (v6 ? "[" + endpoint.Host + "]" : endpoint.Host) + ":" + std::to_string(endpoint.Port);
}

const TWhoisServerTable& DefaultWhoisServers() {
  static const TWhoisServerTable kTable = [] {
    TWhoisServerTable table = {
        {"arin", "whois.arin.net"},       {"ripe", "whois.ripe.net"},
        {"apnic", "whois.apnic.net"},     {"lacnic", "whois.lacnic.net"},
        {"afrinic", "whois.afrinic.net"}, {"asia", "whois.nic.asia"},
        {"biz", "whois.nic.biz"},         {"com", "whois.verisign-grs.com"},
        {"coop", "whois.nic.coop"},       {"info", "whois.nic.info"},
        {"jobs", "whois.nic.jobs"},       {"mobi", "whois.nic.mobi"},
        {"name", "whois.nic.name"},       {"net", "whois.verisign-grs.com"},
        {"org", "whois.pir.org"},         {"pro", "whois.nic.pro"},
        {"tel", "whois.nic.tel"},         {"travel", "whois.nic.travel"},
        {"gov", "whois.dotgov.gov"},      {"edu", "whois.educause.edu"},
        {"int", "whois.iana.org"},        {"museum", "whois.nic.museum"},
    };
    // Country domains whose registry answers at the conventional name, and those that do not.
    const std::pair<std::string_view, std::string_view> countries[] = {
        {"ac", ""},
        {"ae", "whois.aeda.net.ae"},
        {"ag", ""},
        {"am", "whois.amnic.net"},
        {"at", ""},
        {"au", "whois.auda.org.au"},
        {"be", "whois.dns.be"},
        {"bg", "whois.register.bg"},
        {"bj", ""},
        {"br", "whois.registro.br"},
        {"ca", "whois.cira.ca"},
        {"ch", ""},
        {"ci", ""},
        {"cl", ""},
        {"cn", "whois.cnnic.cn"},
        {"cx", ""},
        {"cz", ""},
        {"de", "whois.denic.de"},
        {"dk", "whois.punktum.dk"},
        {"ee", "whois.tld.ee"},
        {"fi", "whois.fi"},
        {"fr", ""},
        {"gd", ""},
        {"gg", "whois.gg"},
        {"gi", ""},
        {"gs", ""},
        {"gw", ""},
        {"gy", "whois.registry.gy"},
        {"hk", "whois.hkirc.hk"},
        {"hn", ""},
        {"ie", "whois.weare.ie"},
        {"il", "whois.isoc.org.il"},
        {"in", "whois.registry.in"},
        {"io", ""},
        {"ir", "whois.nic.ir"},
        {"is", "whois.isnic.is"},
        {"it", ""},
        {"je", "whois.je"},
        {"jp", "whois.jprs.jp"},
        {"ke", "whois.kenic.or.ke"},
        {"kg", "whois.kg"},
        {"ki", ""},
        {"kr", "whois.kr"},
        {"kz", ""},
        {"la", ""},
        {"li", ""},
        {"lt", "whois.domreg.lt"},
        {"lu", "whois.dns.lu"},
        {"lv", ""},
        {"ly", ""},
        {"ma", "whois.registre.ma"},
        {"mg", ""},
        {"mn", ""},
        {"ms", ""},
        {"mx", ""},
        {"my", "whois.mynic.my"},
        {"na", "whois.na-nic.com.na"},
        {"nl", "whois.domain-registry.nl"},
        {"no", "whois.norid.no"},
        {"nu", "whois.iis.nu"},
        {"nz", "whois.irs.net.nz"},
        {"pl", "whois.dns.pl"},
        {"pm", ""},
        {"pr", ""},
        {"re", ""},
        {"ro", "whois.rotld.ro"},
        {"ru", "whois.tcinet.ru"},
        {"sa", ""},
        {"sb", ""},
        {"sc", ""},
        {"se", "whois.iis.se"},
        {"sg", "whois.sgnic.sg"},
        {"sh", ""},
        {"si", "whois.register.si"},
        {"st", ""},
        {"tc", ""},
        {"tf", ""},
        {"tk", "whois.dot.tk"},
        {"tl", ""},
        {"tm", ""},
        {"tr", ""},
        {"tw", "whois.twnic.net.tw"},
        {"ua", "whois.ua"},
        {"ug", "whois.co.ug"},
        {"uk", "whois.nic.uk"},
        {"us", ""},
        {"uz", "whois.cctld.uz"},
        {"vc", ""},
        {"ve", ""},
        {"vg", ""},
        {"wf", ""},
        {"ws", "whois.website.ws"},
        {"yt", ""},
        {"tz", "whois.tznic.or.tz"},
        {"pe", "kero.yachay.pe"},
    };
    for (const auto& [key, server] : countries)
      table.emplace_back(std::string(key),
                         server.empty() ? ConventionalWhoisServer(key) : std::string(server));
    return table;
  }();
  return kTable;
}

std::string FindWhoisServer(const TWhoisServerTable& table, std::string_view key) {
  for (const auto& [name, server] : table) {
    if (settings::SameText(name, key))
      return server;
  }
  return {};
}

std::string_view RegistryOfFirstOctet(unsigned octet) {
  for (const auto& range : kRegistryOctets) {
    if (octet >= range.First && octet <= range.Last)
      return range.Registry;
  }
  return {};
}

std::string ConventionalWhoisServer(std::string_view topLevelDomain) {
  return "whois.nic." + settings::AsciiLowerText(topLevelDomain);
}

TWhoisRoute RouteWhoisQuery(const TWhoisServerTable& table, std::string_view entry) {
  TWhoisRoute route;
  route.Query = WithoutWww(entry);
  if (const auto address = AsAddress(entry)) {
    route.IsAddress = true;
    const std::string_view registry = RegistryOfFirstOctet(address->A());
    if (!registry.empty())
      route.Server = FindWhoisServer(table, registry);
    if (registry == "arin")
      route.Query = "n " + route.Query;
    if (route.Server.empty())
      route.Server = std::string(kGenericWhoisServer);
    return route;
  }
  std::string_view tld = entry;
  if (const std::size_t dot = entry.rfind('.'); dot != std::string_view::npos)
    tld = entry.substr(dot + 1);
  route.Server = FindWhoisServer(table, tld);
  if (route.Server.empty())
    route.Server = ConventionalWhoisServer(tld);
  return route;
}

} // namespace ostrel::lookup
