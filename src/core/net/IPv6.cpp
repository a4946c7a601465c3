#include "core/net/IPv6.h"

#include "core/net/IntegerText.h"

#include <fmt/format.h>

#include <cmath>
#include <cstddef>
#include <vector>

namespace ostrel::net {

namespace {

constexpr std::size_t kGroupCount = 8;

[[noreturn]] void RaiseInvalid(std::string_view text) {
  throw EIPv6Error(fmt::format("'{}' is not a valid IPv6 address", text));
}

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') {
    return c - '0';
  }
  if (c >= 'a' && c <= 'f') {
    return c - 'a' + 10;
  }
  if (c >= 'A' && c <= 'F') {
    return c - 'A' + 10;
  }
  return -1;
}

// Reads the group that starts at pos of the text followed by ":" (so a group may end at the end
// of the text) and moves pos past its ":". The group must be hexadecimal digits worth <= FFFF.
std::uint16_t ReadGroup(std::string_view text, std::size_t& pos) {
  if (pos > text.size()) {
    RaiseInvalid(text);
  }
  std::size_t colon = text.find(':', pos);
  if (colon == std::string_view::npos) {
    colon = text.size();
  }
  if (colon == pos) {
    RaiseInvalid(text);
  }
  unsigned value = 0;
  for (std::size_t i = pos; i < colon; ++i) {
    const int digit = HexDigitValue(text[i]);
    if (digit < 0) {
      RaiseInvalid(text);
    }
    value = value * 16U + static_cast<unsigned>(digit);
    if (value > 0xFFFFU) {
      RaiseInvalid(text);
    }
  }
  pos = colon + 1;
  return static_cast<std::uint16_t>(value);
}

bool IsFfff(std::string_view text) {
  if (text.size() != 4) {
    return false;
  }
  for (const char c : text) {
    if (c != 'f' && c != 'F') {
      return false;
    }
  }
  return true;
}

// "::ffff:a.b.c.d", with the "::" at doubleColon. The dotted quad is read like StrToIPv4 reads
// it, except that every part must be an integer in 0..255.
TIPv6 ReadIPv4Mapped(std::string_view text, std::size_t doubleColon) {
  const std::size_t quadStart = doubleColon + 7;
  if (quadStart > text.size() || !IsFfff(text.substr(doubleColon + 2, 4)) ||
      text[doubleColon + 6] != ':') {
    RaiseInvalid(text);
  }
  std::array<std::uint16_t, 4> parts{};
  std::size_t pos = quadStart;
  for (auto& part : parts) {
    if (pos > text.size()) {
      RaiseInvalid(text);
    }
    std::size_t dot = text.find('.', pos);
    if (dot == std::string_view::npos) {
      dot = text.size();
    }
    const auto value = TryStrToInt(text.substr(pos, dot - pos));
    if (!value || *value < 0 || *value > 255) {
      RaiseInvalid(text);
    }
    part = static_cast<std::uint16_t>(*value);
    pos = dot + 1;
  }
  TIPv6 result;
  result.Groups[2] = 0xFFFF;
  result.Groups[1] = static_cast<std::uint16_t>(parts[0] * 256U + parts[1]);
  result.Groups[0] = static_cast<std::uint16_t>(parts[2] * 256U + parts[3]);
  return result;
}

// "head::tail": head groups fill A, B, ... from the left, tail groups are right-aligned so that
// the last one lands in H. Together they must leave room for the "::" (at most seven groups).
TIPv6 ReadCompressed(std::string_view text, std::size_t doubleColon) {
  TIPv6 result;
  std::size_t pos = 0;
  std::size_t headCount = 0;
  while (pos < doubleColon) {
    if (headCount == kGroupCount - 1) {
      RaiseInvalid(text);
    }
    result.Groups[kGroupCount - 1 - headCount] = ReadGroup(text, pos);
    ++headCount;
  }
  if (doubleColon + 2 == text.size()) {
    return result;
  }
  std::vector<std::uint16_t> tail;
  pos = doubleColon + 2;
  while (pos <= text.size()) {
    if (headCount + tail.size() == kGroupCount - 1) {
      RaiseInvalid(text);
    }
    tail.push_back(ReadGroup(text, pos));
  }
  for (std::size_t i = 0; i < tail.size(); ++i) {
    result.Groups[i] = tail[tail.size() - 1 - i];
  }
  return result;
}

} // namespace

TIPv6 StrToIPv6(std::string_view text) {
  const std::size_t doubleColon = text.find("::");
  if (doubleColon == std::string_view::npos) {
    TIPv6 result;
    std::size_t pos = 0;
    for (std::size_t i = kGroupCount; i-- > 0;) {
      result.Groups[i] = ReadGroup(text, pos);
    }
    return result;
  }
  if (text.find('.') != std::string_view::npos) {
    return ReadIPv4Mapped(text, doubleColon);
  }
  return ReadCompressed(text, doubleColon);
}

std::string IPv6ToStr(const TIPv6& ipv6) {
  return fmt::format("{:X}:{:X}:{:X}:{:X}:{:X}:{:X}:{:X}:{:X}", ipv6.A(), ipv6.B(), ipv6.C(),
                     ipv6.D(), ipv6.E(), ipv6.F(), ipv6.G(), ipv6.H());
}

std::string IPv6ToStrOutwritten(const TIPv6& ipv6) {
  return fmt::format("{:04X}:{:04X}:{:04X}:{:04X}:{:04X}:{:04X}:{:04X}:{:04X}", ipv6.A(), ipv6.B(),
                     ipv6.C(), ipv6.D(), ipv6.E(), ipv6.F(), ipv6.G(), ipv6.H());
}

std::string IPv6ToStrCompressed(const TIPv6& ipv6) {
  // Groups in written order: A first.
  std::array<std::uint16_t, kGroupCount> written{};
  for (std::size_t i = 0; i < kGroupCount; ++i) {
    written[i] = ipv6.Groups[kGroupCount - 1 - i];
  }
  std::size_t runStart = 0;
  while (runStart < kGroupCount && written[runStart] != 0) {
    ++runStart;
  }
  std::size_t runEnd = runStart;
  while (runEnd < kGroupCount && written[runEnd] == 0) {
    ++runEnd;
  }
  std::string result;
  for (std::size_t i = 0; i < kGroupCount; ++i) {
    if (i == runStart) {
      result += "::";
      i = runEnd - 1;
      continue;
    }
    if (!result.empty() && result.back() != ':') {
      result += ':';
    }
    result += fmt::format("{:X}", written[i]);
  }
  return result;
}

std::string IPv6ToURL(const TIPv6& ipv6, std::string_view scheme, std::uint16_t port) {
  if (scheme == "http" && port == 80) {
    return fmt::format("{}://[{}]/", scheme, IPv6ToStr(ipv6));
  }
  return fmt::format("{}://[{}]:{}/", scheme, IPv6ToStr(ipv6), port);
}

bool IsIPv6(std::string_view text) {
  try {
    return !IPv6IsZero(StrToIPv6(text));
  } catch (const EIPv6Error&) {
    return false;
  }
}

int CompareIPv6(const TIPv6& left, const TIPv6& right) {
  for (std::size_t i = kGroupCount; i-- > 0;) {
    if (left.Groups[i] != right.Groups[i]) {
      return left.Groups[i] < right.Groups[i] ? -1 : 1;
    }
  }
  return 0;
}

bool SameIPv6(const TIPv6& left, const TIPv6& right) {
  return CompareIPv6(left, right) == 0;
}

bool IPv6IsZero(const TIPv6& ipv6) {
  unsigned sum = 0;
  for (const auto group : ipv6.Groups) {
    sum += group;
  }
  return sum == 0;
}

long double IPv6ToExtended(const TIPv6& ipv6) {
  long double sum = 0.0L;
  for (std::size_t k = kGroupCount; k-- > 0;) {
    sum += std::ldexp(static_cast<long double>(ipv6.Groups[k]), static_cast<int>(16 * k));
  }
  return sum / kMaxIPv6;
}

TIPv6 ExtendedToIPv6(long double fraction) {
  if (!(fraction >= 0.0L && fraction <= 1.0L)) {
    throw EIPv6Error(fmt::format("'{}' is not a valid IPv6 address", fraction));
  }
  TIPv6 result;
  long double rest = fraction * kMaxIPv6;
  for (std::size_t k = kGroupCount; k-- > 0;) {
    const long double scale = std::ldexp(1.0L, static_cast<int>(16 * k));
    const long double quotient = rest / scale;
    const long double whole = std::trunc(quotient);
    if (whole >= 65536.0L) {
      // Only the top group can overflow, when the scale rounded up to 2^128: the highest address.
      result.Groups.fill(0xFFFF);
      return result;
    }
    result.Groups[k] = static_cast<std::uint16_t>(whole);
    rest = (quotient - whole) * scale;
  }
  return result;
}

TIPv6 In6AddrToIPv6(std::span<const std::uint8_t, 16> bytes) {
  TIPv6 result;
  for (std::size_t i = 0; i < kGroupCount; ++i) {
    result.Groups[kGroupCount - 1 - i] =
        static_cast<std::uint16_t>(bytes[2 * i] * 256U + bytes[2 * i + 1]);
  }
  return result;
}

} // namespace ostrel::net
