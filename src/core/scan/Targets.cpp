#include "core/scan/Targets.h"

#include "core/probes/AddressText.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <optional>
#include <unordered_set>

namespace ostrel::scan {
namespace {

constexpr std::uintmax_t kMaxTargetFileBytes = 1U << 20U;

// Addresses from First to Last inclusive.
struct TSpan {
  std::uint32_t First = 0;
  std::uint32_t Last = 0;
};

// One target: either spans of consecutive addresses or the product of four part ranges.
struct TPiece {
  std::string Text;
  std::vector<TSpan> Spans;
  bool PerPart = false;
  std::array<std::uint32_t, 4> Low{};
  std::array<std::uint32_t, 4> High{};

  [[nodiscard]] std::int64_t Count() const {
    std::int64_t count = 0;
    if (PerPart) {
      count = 1;
      for (std::size_t i = 0; i < 4; ++i)
        count *= static_cast<std::int64_t>(High[i] - Low[i]) + 1;
      return count;
    }
    for (const auto& span : Spans)
      count += static_cast<std::int64_t>(span.Last - span.First) + 1;
    return count;
  }

  template <typename TVisit> void ForEach(TVisit&& visit) const {
    if (PerPart) {
      for (std::uint32_t a = Low[0]; a <= High[0]; ++a)
        for (std::uint32_t b = Low[1]; b <= High[1]; ++b)
          for (std::uint32_t c = Low[2]; c <= High[2]; ++c)
            for (std::uint32_t d = Low[3]; d <= High[3]; ++d)
              visit((a << 24U) | (b << 16U) | (c << 8U) | d);
      return;
    }
    for (const auto& span : Spans) {
      for (std::uint64_t value = span.First; value <= span.Last; ++value)
        visit(static_cast<std::uint32_t>(value));
    }
  }
};

bool IsDigits(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A decimal number of at most three digits, or nothing.
std::optional<std::uint32_t> SmallNumber(std::string_view text) {
  if (!IsDigits(text) || text.size() > 3)
    return std::nullopt;
  std::uint32_t value = 0;
  for (const char c : text)
    value = value * 10 + static_cast<std::uint32_t>(c - '0');
  return value;
}

std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = text.find(separator, start);
    parts.push_back(text.substr(start, end == std::string_view::npos ? end : end - start));
    if (end == std::string_view::npos)
      return parts;
    start = end + 1;
  }
}

bool HasLetter(std::string_view text) {
  return std::any_of(text.begin(), text.end(),
                     [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); });
}

bool IsHostName(std::string_view text) {
  if (text.empty() || text.size() > 253 || !HasLetter(text))
    return false;
  for (const auto label : Split(text, '.')) {
    if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-')
      return false;
    for (const char c : label) {
      const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      c == '-' || c == '_';
      if (!ok)
        return false;
    }
  }
  return true;
}

std::uint32_t ParseAddress(const std::string& text) {
  net::TIPv4 address;
  if (!probes::TryParseDottedIPv4(text, address))
    throw ETargetError(fmt::format("'{}' is not a valid IPv4 address", text));
  return address.Value;
}

std::vector<std::uint32_t> ResolveName(const std::string& name, const TTargetResolver& resolve) {
  std::vector<std::uint32_t> addresses;
  if (resolve) {
    for (const auto& address : resolve(name))
      addresses.push_back(address.Value);
  }
  if (addresses.empty())
    throw ETargetError(fmt::format("cannot resolve '{}' to an IPv4 address", name));
  return addresses;
}

// "10.0-3.1-254.*" with four parts, each N, N-M or *.
std::optional<TPiece> ParsePerPart(const std::string& text) {
  const auto parts = Split(text, '.');
  if (parts.size() != 4)
    return std::nullopt;
  TPiece piece;
  piece.Text = text;
  piece.PerPart = true;
  for (std::size_t i = 0; i < 4; ++i) {
    const std::string_view part = parts[i];
    if (part == "*") {
      piece.Low[i] = 0;
      piece.High[i] = 255;
      continue;
    }
    const auto dash = part.find('-');
    const auto low = SmallNumber(part.substr(0, dash));
    const auto high = dash == std::string_view::npos ? low : SmallNumber(part.substr(dash + 1));
    if (!low || !high || *low > 255 || *high > 255)
      return std::nullopt;
    if (*high < *low)
      throw ETargetError(fmt::format("'{}': the range {}-{} runs backwards", text, *low, *high));
    piece.Low[i] = *low;
    piece.High[i] = *high;
  }
  return piece;
}

TPiece ParseBlock(const std::string& text, const TTargetResolver& resolve) {
  const auto slash = text.find('/');
  const std::string base = text.substr(0, slash);
  const std::string prefixText = text.substr(slash + 1);
  const auto prefix = SmallNumber(prefixText);
  if (!prefix || *prefix > 32)
    throw ETargetError(fmt::format("'{}': the prefix length must be a number from 0 to 32", text));
  std::uint32_t address = 0;
  if (IsHostName(base))
    address = ResolveName(base, resolve).front();
  else
    address = ParseAddress(base);
  const std::uint32_t mask = *prefix == 0 ? 0U : ~std::uint32_t{0} << (32U - *prefix);
  TSpan span{address & mask, (address & mask) | ~mask};
  // The network and broadcast addresses of a subnet are no hosts; /31 and /32 have neither.
  if (*prefix <= 30) {
    ++span.First;
    --span.Last;
  }
  return TPiece{text, {span}};
}

TPiece ParseTarget(const std::string& text, const TTargetResolver& resolve) {
  if (text.find('/') != std::string::npos)
    return ParseBlock(text, resolve);
  if (IsHostName(text)) {
    TPiece piece{text, {}};
    for (const auto address : ResolveName(text, resolve))
      piece.Spans.push_back({address, address});
    return piece;
  }
  if (text.find('-') != std::string::npos || text.find('*') != std::string::npos) {
    const auto dash = text.find('-');
    const std::string first = text.substr(0, dash);
    const std::string last = dash == std::string::npos ? std::string() : text.substr(dash + 1);
    if (std::count(text.begin(), text.end(), '-') == 1 && IsPlainAddress(first) &&
        IsPlainAddress(last)) {
      const std::uint32_t low = ParseAddress(first);
      const std::uint32_t high = ParseAddress(last);
      if (high < low)
        throw ETargetError(fmt::format(
            "the range {} to {} is empty: the last address is below the first", first, last));
      return TPiece{text, {{low, high}}};
    }
    if (auto piece = ParsePerPart(text))
      return *piece;
    throw ETargetError(fmt::format(
        "'{}' is not a valid address range; write it as 10.0.0.1-254, 10.0.0-3.1-254 or "
        "10.0.0.1-10.0.0.50",
        text));
  }
  if (!HasLetter(text) && text.find_first_not_of("0123456789.") == std::string::npos) {
    const std::uint32_t address = ParseAddress(text);
    return TPiece{text, {{address, address}}};
  }
  throw ETargetError(fmt::format("'{}' is not an IPv4 address, range, block or host name", text));
}

std::string TooManyText(std::string_view what, std::int64_t count, std::int64_t maxAddresses) {
  return fmt::format("{} {} addresses; scan at most {} at once", what, count, maxAddresses);
}

} // namespace

TTargetResolver MakeTargetResolver(os::IResolver& resolver) {
  return [&resolver](const std::string& name) {
    std::vector<net::TIPv4> addresses;
    for (const auto& address : resolver.ResolveName(name, os::TAddressFamily::IPv4)) {
      if (address.Family == os::TAddressFamily::IPv4)
        addresses.push_back(address.IPv4);
    }
    return addresses;
  };
}

bool IsPlainAddress(const std::string& text) {
  net::TIPv4 address;
  return probes::TryParseDottedIPv4(text, address);
}

std::vector<std::string> SplitTargetText(std::string_view text) {
  std::vector<std::string> targets;
  std::string current;
  bool comment = false;
  auto flush = [&] {
    if (!current.empty())
      targets.push_back(current);
    current.clear();
  };
  for (const char c : text) {
    if (c == '\n' || c == '\r') {
      comment = false;
      flush();
    } else if (comment) {
      continue;
    } else if (c == '#') {
      comment = true;
      flush();
    } else if (c == ',' || c == ' ' || c == '\t' || c == '\v' || c == '\f') {
      flush();
    } else {
      current += c;
    }
  }
  flush();
  return targets;
}

std::vector<std::string> ReadTargetFile(const std::filesystem::path& path) {
  std::error_code error;
  const bool folder = std::filesystem::is_directory(path, error);
  std::ifstream file(path, std::ios::binary);
  if (folder || !file) {
    const std::string reason = folder ? "it is a folder" : std::strerror(errno);
    throw ETargetError(fmt::format("cannot read the target file '{}': {}", path.string(), reason));
  }
  std::string text;
  char buffer[4096];
  while (file.read(buffer, sizeof buffer) || file.gcount() > 0) {
    text.append(buffer, static_cast<std::size_t>(file.gcount()));
    if (text.size() > kMaxTargetFileBytes)
      throw ETargetError(fmt::format("the target file '{}' is larger than {} bytes", path.string(),
                                     kMaxTargetFileBytes));
  }
  return SplitTargetText(text);
}

std::vector<net::TIPv4> ParseTargets(const std::vector<std::string>& arguments,
                                     const TTargetResolver& resolve, std::int64_t maxAddresses) {
  std::vector<TPiece> pieces;
  if (arguments.size() == 2 && IsPlainAddress(arguments[0]) && IsPlainAddress(arguments[1])) {
    const std::uint32_t first = ParseAddress(arguments[0]);
    const std::uint32_t last = ParseAddress(arguments[1]);
    if (last < first)
      throw ETargetError(
          fmt::format("the range {} to {} is empty: the last address is below the first",
                      arguments[0], arguments[1]));
    pieces.push_back({arguments[0] + " " + arguments[1], {{first, last}}});
    const std::int64_t count = pieces.back().Count();
    if (count > maxAddresses)
      throw ETargetError(
          TooManyText(fmt::format("the range {} to {} holds", arguments[0], arguments[1]), count,
                      maxAddresses));
  } else {
    for (const auto& argument : arguments) {
      for (const auto& text : SplitTargetText(argument))
        pieces.push_back(ParseTarget(text, resolve));
    }
  }
  if (pieces.empty())
    throw ETargetError("no target given: name an address, a range such as 192.168.1.1-254, a "
                       "block such as 192.168.1.0/24 or a host name");

  // Counted before anything is listed, so a mistyped /8 costs nothing. Overlapping targets may
  // add up to more than they hold together; those are listed, up to a bound, and counted again.
  std::int64_t total = 0;
  for (const auto& piece : pieces) {
    const std::int64_t count = piece.Count();
    if (count > maxAddresses)
      throw ETargetError(TooManyText(fmt::format("'{}' holds", piece.Text), count, maxAddresses));
    total += count;
  }
  if (total > 16 * maxAddresses)
    throw ETargetError(TooManyText("the targets hold", total, maxAddresses));

  std::vector<net::TIPv4> addresses;
  addresses.reserve(static_cast<std::size_t>(std::min(total, maxAddresses)));
  std::unordered_set<std::uint32_t> seen;
  seen.reserve(static_cast<std::size_t>(total));
  for (const auto& piece : pieces) {
    piece.ForEach([&](std::uint32_t value) {
      if (seen.insert(value).second)
        addresses.push_back(net::TIPv4{value});
    });
    if (static_cast<std::int64_t>(addresses.size()) > maxAddresses)
      throw ETargetError(TooManyText("the targets hold more than", maxAddresses, maxAddresses));
  }
  return addresses;
}

} // namespace ostrel::scan
