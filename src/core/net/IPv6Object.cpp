#include "core/net/IPv6Object.h"

#include "core/net/Variant.h"
#include "core/os/UrlOpener.h"

#include <fmt/format.h>

#include <cstddef>

namespace ostrel::net {

namespace {

// Position in TIPv6::Groups of the group at a written-order index.
std::size_t GroupSlot(int index) {
  const auto wrapped = static_cast<unsigned>(index) & 0x7FU;
  if (wrapped > 7U) {
    throw EIPv6Error(fmt::format("IPv6 group index {} is out of range 0..7", index));
  }
  return 7U - wrapped;
}

} // namespace

TIPv6Object::TIPv6Object(std::string_view text) : FIPv6(StrToIPv6(text)) {}

std::string TIPv6Object::AsURL() const {
  return IPv6ToURL(FIPv6, "http", 80);
}

int TIPv6Object::Compare(const TIPv6Object& value) const {
  return CompareIPv6(FIPv6, value.FIPv6) + 1;
}

bool TIPv6Object::Equals(const TVariant& value) const {
  switch (value.Kind()) {
  case TVariantKind::Empty:
  case TVariantKind::Null:
    return false;
  case TVariantKind::IPv6:
    return Equals(value.Get<TIPv6>());
  default:
    return Equals(StrToIPv6(value.ToString()));
  }
}

std::uint16_t TIPv6Object::GetGroups(int index) const {
  return FIPv6.Groups[GroupSlot(index)];
}

void TIPv6Object::SetGroups(int index, std::uint16_t value) {
  FIPv6.Groups[GroupSlot(index)] = value;
}

void TIPv6Object::Follow(os::IUrlOpener& opener) const {
  opener.OpenUrl(AsURL());
}

} // namespace ostrel::net
