#pragma once

#include "core/model/NetObject.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace ostrel::discovery {

// The program's established names of the directory kinds.
// NOLINTBEGIN(readability-identifier-naming)
enum class TADProvider { adLDAP, adWinNT, adNDS };
enum class TADObjectType { adCommon, adDomain, adUser, adComputer, adGroup };
// NOLINTEND(readability-identifier-naming)

// One value of a directory attribute; a multi-valued attribute gives one per value, in the
// directory's order. Value is the converted value's text (see DirectoryValues.h).
struct TADProperty {
  TADProvider Provider = TADProvider::adLDAP;
  std::string Name;
  int Typ = 0; // the directory value type code
  std::string Value;
};

struct TADObject {
  TADObjectType ObjectType = TADObjectType::adCommon;
  std::vector<TADProperty> Props;
};

// The first property of that name (without regard to case), or an all-empty one.
[[nodiscard]] TADProperty FindADProperty(const TADObject& object, std::string_view name);
// "cn", or "name" when "cn" is empty.
[[nodiscard]] std::string GetADObjectName(const TADObject& object);
[[nodiscard]] std::string GetADObjectDN(const TADObject& object);
// The first "NetAddresses" value that begins with "IP:", without it (at most 255 characters).
[[nodiscard]] std::string GetADObjectIP(const TADObject& object);

// The device record of a computer object (no address yet): machine name and domain upper case,
// description, model, processor and count, memory in MB, system id and the operating system
// with its service pack, shortened by shortenOSName.
[[nodiscard]] model::TNetObject
ComputerToNetObject(const TADObject& computer, const TADObject& domain,
                    const std::function<std::string(const std::string&)>& shortenOSName);

// The local machine's directory domain from its configuration texts, first found wins: the
// Kerberos default realm (krb5.conf), the domain of sssd (sssd.conf "domains"), the first
// "search" (or "domain") entry of resolv.conf. Empty when none names one.
[[nodiscard]] std::string DefaultDirectoryDomain(std::string_view krb5Conf,
                                                 std::string_view sssdConf,
                                                 std::string_view resolvConf);

} // namespace ostrel::discovery
