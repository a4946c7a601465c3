#include "core/probes/codecs/Snmp.h"

#include "core/text/Utf8.h"

#include <algorithm>
#include <limits>

namespace ostrel::probes {

namespace {

constexpr std::uint8_t kTagSequence = 0x30;
constexpr std::uint8_t kTagGetRequest = 0xA0;
constexpr std::uint8_t kTagGetNextRequest = 0xA1;
constexpr std::uint8_t kTagGetResponse = 0xA2;
constexpr std::uint32_t kMaxArc = std::numeric_limits<std::uint32_t>::max();

// ---- Writing -----------------------------------------------------------------------------

void AppendLength(std::vector<std::uint8_t>& out, std::size_t length) {
  if (length < 0x80) {
    out.push_back(static_cast<std::uint8_t>(length));
    return;
  }
  std::uint8_t bytes[sizeof(std::size_t)];
  int count = 0;
  for (std::size_t rest = length; rest != 0; rest >>= 8)
    bytes[count++] = static_cast<std::uint8_t>(rest & 0xFF);
  out.push_back(static_cast<std::uint8_t>(0x80 | count));
  while (count > 0)
    out.push_back(bytes[--count]);
}

void AppendElement(std::vector<std::uint8_t>& out, std::uint8_t tag,
                   std::span<const std::uint8_t> content) {
  out.push_back(tag);
  AppendLength(out, content.size());
  out.insert(out.end(), content.begin(), content.end());
}

std::vector<std::uint8_t> IntegerContent(std::int64_t value) {
  // Two's complement, big-endian, without redundant leading 0x00 or 0xFF bytes.
  std::vector<std::uint8_t> bytes;
  for (int shift = 56; shift >= 0; shift -= 8)
    bytes.push_back(static_cast<std::uint8_t>((static_cast<std::uint64_t>(value) >> shift) & 0xFF));
  std::size_t first = 0;
  while (first + 1 < bytes.size() && ((bytes[first] == 0x00 && (bytes[first + 1] & 0x80) == 0) ||
                                      (bytes[first] == 0xFF && (bytes[first + 1] & 0x80) != 0)))
    ++first;
  return {bytes.begin() + static_cast<std::ptrdiff_t>(first), bytes.end()};
}

void AppendSubidentifier(std::vector<std::uint8_t>& out, std::uint64_t value) {
  std::uint8_t groups[10];
  int count = 0;
  do {
    groups[count++] = static_cast<std::uint8_t>(value & 0x7F);
    value >>= 7;
  } while (value != 0);
  while (count > 1)
    out.push_back(static_cast<std::uint8_t>(0x80 | groups[--count]));
  out.push_back(groups[0]);
}

std::vector<std::uint8_t> OidContent(const TOid& oid) {
  std::vector<std::uint8_t> content;
  AppendSubidentifier(content, std::uint64_t{oid[0]} * 40 + oid[1]);
  for (std::size_t i = 2; i < oid.size(); ++i)
    AppendSubidentifier(content, oid[i]);
  return content;
}

// ---- Reading -----------------------------------------------------------------------------

// A bounded view that every read checks against; a failed read leaves the reader failed.
class TBerReader {
public:
  explicit TBerReader(std::span<const std::uint8_t> data) : FData(data) {}

  [[nodiscard]] bool AtEnd() const { return FPos == FData.size(); }

  // Reads one element's tag and content; false when the header or content is cut short or
  // its length is not a definite one of at most four bytes.
  bool Next(std::uint8_t& tag, std::span<const std::uint8_t>& content) {
    if (FData.size() - FPos < 2)
      return false;
    tag = FData[FPos++];
    if ((tag & 0x1F) == 0x1F)
      return false; // multi-byte tags never occur in SNMP
    std::size_t length = FData[FPos++];
    if (length & 0x80) {
      const std::size_t count = length & 0x7F;
      if (count == 0 || count > 4 || FData.size() - FPos < count)
        return false; // indefinite or absurdly long
      length = 0;
      for (std::size_t i = 0; i < count; ++i)
        length = (length << 8) | FData[FPos++];
    }
    if (length > FData.size() - FPos)
      return false;
    content = FData.subspan(FPos, length);
    FPos += length;
    return true;
  }

  bool Expect(std::uint8_t wanted, std::span<const std::uint8_t>& content) {
    std::uint8_t tag = 0;
    return Next(tag, content) && tag == wanted;
  }

private:
  std::span<const std::uint8_t> FData;
  std::size_t FPos = 0;
};

std::optional<std::int64_t> ReadSigned(std::span<const std::uint8_t> content) {
  if (content.empty() || content.size() > 8)
    return std::nullopt;
  std::uint64_t value = (content[0] & 0x80) ? ~std::uint64_t{0} : 0;
  for (const std::uint8_t byte : content)
    value = (value << 8) | byte;
  return static_cast<std::int64_t>(value);
}

// Counters, gauges and time ticks: read as unsigned magnitudes. A ninth byte is allowed only as
// the 0x00 that keeps a value of 2^63 or more positive; agents that leave out the 0x00 of a
// 32-bit value with the top bit set are read as they meant.
std::optional<std::uint64_t> ReadUnsigned(std::span<const std::uint8_t> content) {
  if (content.empty())
    return std::nullopt;
  if (content.size() == 9 && content[0] == 0x00)
    content = content.subspan(1);
  if (content.size() > 8)
    return std::nullopt;
  std::uint64_t value = 0;
  for (const std::uint8_t byte : content)
    value = (value << 8) | byte;
  return value;
}

std::optional<std::int32_t> ReadInt32(std::span<const std::uint8_t> content) {
  const auto value = ReadSigned(content);
  if (!value || *value < std::numeric_limits<std::int32_t>::min() ||
      *value > std::numeric_limits<std::int32_t>::max())
    return std::nullopt;
  return static_cast<std::int32_t>(*value);
}

std::optional<TOid> ReadOid(std::span<const std::uint8_t> content) {
  TOid oid;
  std::size_t i = 0;
  bool first = true;
  while (i < content.size()) {
    std::uint64_t value = 0;
    if (content[i] == 0x80)
      return std::nullopt; // a sub-identifier never starts with a padding group
    for (;;) {
      if (i >= content.size() || value > kMaxArc >> 7)
        return std::nullopt; // cut short, or the sub-identifier would not fit 32 bits
      const std::uint8_t byte = content[i++];
      value = (value << 7) | (byte & 0x7F);
      if ((byte & 0x80) == 0)
        break;
    }
    if (value > kMaxArc)
      return std::nullopt;
    if (first) {
      first = false;
      const std::uint64_t top = value < 40 ? 0 : value < 80 ? 1 : 2;
      const std::uint64_t second = value - top * 40;
      oid.push_back(static_cast<std::uint32_t>(top));
      oid.push_back(static_cast<std::uint32_t>(second));
    } else {
      if (oid.size() >= kMaxOidArcs)
        return std::nullopt;
      oid.push_back(static_cast<std::uint32_t>(value));
    }
  }
  if (oid.empty())
    return std::nullopt;
  return oid;
}

std::optional<TSnmpValue> ReadValue(std::uint8_t tag, std::span<const std::uint8_t> content) {
  TSnmpValue value;
  value.Type = static_cast<TSnmpType>(tag);
  switch (value.Type) {
  case TSnmpType::Integer: {
    const auto number = ReadSigned(content);
    if (!number)
      return std::nullopt;
    value.Integer = *number;
    return value;
  }
  case TSnmpType::Counter32:
  case TSnmpType::Gauge32:
  case TSnmpType::TimeTicks:
  case TSnmpType::Counter64: {
    const auto number = ReadUnsigned(content);
    if (!number)
      return std::nullopt;
    value.Unsigned = *number;
    return value;
  }
  case TSnmpType::OctetString:
  case TSnmpType::Opaque:
    value.Bytes.assign(content.begin(), content.end());
    return value;
  case TSnmpType::IpAddress:
    if (content.size() != 4)
      return std::nullopt;
    value.Bytes.assign(content.begin(), content.end());
    return value;
  case TSnmpType::ObjectId: {
    auto oid = ReadOid(content);
    if (!oid)
      return std::nullopt;
    value.Oid = std::move(*oid);
    return value;
  }
  case TSnmpType::Null:
  case TSnmpType::NoSuchObject:
  case TSnmpType::NoSuchInstance:
  case TSnmpType::EndOfMibView:
    if (!content.empty())
      return std::nullopt;
    return value;
  }
  return std::nullopt; // a type SNMP does not define
}

std::string HexText(std::span<const std::uint8_t> bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text;
  text.reserve(bytes.size() * 3);
  for (const std::uint8_t byte : bytes) {
    if (!text.empty())
      text += ' ';
    text += kDigits[byte >> 4];
    text += kDigits[byte & 0x0F];
  }
  return text;
}

bool IsAllowedControl(char32_t character) {
  return character == '\t' || character == '\r' || character == '\n';
}

bool IsPrintableUtf8(std::string_view text) {
  std::size_t position = 0;
  while (position < text.size()) {
    const auto character = text::NextUtf8Char(text, position);
    if (!character)
      return false;
    if ((*character < 0x20 && !IsAllowedControl(*character)) ||
        (*character >= 0x7F && *character < 0xA0))
      return false;
  }
  return true;
}

bool IsPrintableLatin1(std::string_view text) {
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte < 0x20 && !IsAllowedControl(byte)) || (byte >= 0x7F && byte < 0xA0))
      return false;
  }
  return true;
}

std::string OctetText(std::span<const std::uint8_t> bytes) {
  std::span<const std::uint8_t> body = bytes;
  if (!body.empty() && body.back() == 0x00)
    body = body.first(body.size() - 1);
  const std::string_view text(reinterpret_cast<const char*>(body.data()), body.size());
  if (IsPrintableUtf8(text))
    return std::string(text);
  if (IsPrintableLatin1(text)) {
    std::string converted;
    for (const char c : text)
      text::AppendUtf8(converted, static_cast<unsigned char>(c));
    return converted;
  }
  return HexText(bytes);
}

} // namespace

std::optional<TOid> ParseOid(std::string_view text) {
  if (text.starts_with('.'))
    text.remove_prefix(1);
  TOid oid;
  std::size_t i = 0;
  while (i <= text.size()) {
    const std::size_t start = i;
    std::uint64_t arc = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
      arc = arc * 10 + static_cast<std::uint64_t>(text[i] - '0');
      if (arc > kMaxArc)
        return std::nullopt;
      ++i;
    }
    const std::size_t digits = i - start;
    if (digits == 0 || (digits > 1 && text[start] == '0') || oid.size() >= kMaxOidArcs)
      return std::nullopt;
    oid.push_back(static_cast<std::uint32_t>(arc));
    if (i == text.size())
      break;
    if (text[i] != '.')
      return std::nullopt;
    ++i;
  }
  if (!IsValidOid(oid))
    return std::nullopt;
  return oid;
}

bool IsValidOid(const TOid& oid) {
  if (oid.size() < 2 || oid.size() > kMaxOidArcs || oid[0] > 2)
    return false;
  if (oid[0] < 2)
    return oid[1] < 40;
  return oid[1] <= kMaxArc - 80; // 2.x is encoded as 80 + x and must stay within 32 bits
}

std::string OidToText(const TOid& oid) {
  std::string text;
  for (const std::uint32_t arc : oid) {
    if (!text.empty())
      text += '.';
    text += std::to_string(arc);
  }
  return text;
}

namespace {

std::vector<std::uint8_t> EncodeSnmpRequest(std::uint8_t pduTag, std::string_view community,
                                            std::int32_t requestId, std::span<const TOid> oids) {
  if (oids.empty())
    return {};
  std::vector<std::uint8_t> bindings;
  for (const TOid& oid : oids) {
    if (!IsValidOid(oid))
      return {};
    std::vector<std::uint8_t> binding;
    AppendElement(binding, static_cast<std::uint8_t>(TSnmpType::ObjectId), OidContent(oid));
    AppendElement(binding, static_cast<std::uint8_t>(TSnmpType::Null), {});
    AppendElement(bindings, kTagSequence, binding);
  }
  std::vector<std::uint8_t> pdu;
  AppendElement(pdu, static_cast<std::uint8_t>(TSnmpType::Integer), IntegerContent(requestId));
  AppendElement(pdu, static_cast<std::uint8_t>(TSnmpType::Integer), IntegerContent(0));
  AppendElement(pdu, static_cast<std::uint8_t>(TSnmpType::Integer), IntegerContent(0));
  AppendElement(pdu, kTagSequence, bindings);

  std::vector<std::uint8_t> message;
  AppendElement(message, static_cast<std::uint8_t>(TSnmpType::Integer), IntegerContent(0));
  AppendElement(message, static_cast<std::uint8_t>(TSnmpType::OctetString),
                {reinterpret_cast<const std::uint8_t*>(community.data()), community.size()});
  AppendElement(message, pduTag, pdu);

  std::vector<std::uint8_t> datagram;
  AppendElement(datagram, kTagSequence, message);
  if (datagram.size() > kMaxSnmpMessage)
    return {};
  return datagram;
}

} // namespace

std::vector<std::uint8_t> EncodeSnmpGetRequest(std::string_view community, std::int32_t requestId,
                                               std::span<const TOid> oids) {
  return EncodeSnmpRequest(kTagGetRequest, community, requestId, oids);
}

std::vector<std::uint8_t> EncodeSnmpGetNextRequest(std::string_view community,
                                                   std::int32_t requestId,
                                                   std::span<const TOid> oids) {
  return EncodeSnmpRequest(kTagGetNextRequest, community, requestId, oids);
}

bool IsOidUnder(const TOid& oid, const TOid& root) {
  return oid.size() > root.size() && std::equal(root.begin(), root.end(), oid.begin());
}

std::optional<TSnmpResponse> DecodeSnmpResponse(std::span<const std::uint8_t> datagram) {
  TBerReader outer(datagram);
  std::span<const std::uint8_t> messageBytes;
  if (!outer.Expect(kTagSequence, messageBytes) || !outer.AtEnd())
    return std::nullopt;

  TSnmpResponse response;
  TBerReader message(messageBytes);
  std::span<const std::uint8_t> versionBytes, communityBytes, pduBytes;
  if (!message.Expect(static_cast<std::uint8_t>(TSnmpType::Integer), versionBytes) ||
      !message.Expect(static_cast<std::uint8_t>(TSnmpType::OctetString), communityBytes) ||
      !message.Expect(kTagGetResponse, pduBytes) || !message.AtEnd())
    return std::nullopt;
  const auto version = ReadSigned(versionBytes);
  if (!version)
    return std::nullopt;
  response.Version = *version;
  response.Community.assign(communityBytes.begin(), communityBytes.end());

  TBerReader pdu(pduBytes);
  std::span<const std::uint8_t> idBytes, statusBytes, indexBytes, bindingsBytes;
  if (!pdu.Expect(static_cast<std::uint8_t>(TSnmpType::Integer), idBytes) ||
      !pdu.Expect(static_cast<std::uint8_t>(TSnmpType::Integer), statusBytes) ||
      !pdu.Expect(static_cast<std::uint8_t>(TSnmpType::Integer), indexBytes) ||
      !pdu.Expect(kTagSequence, bindingsBytes) || !pdu.AtEnd())
    return std::nullopt;
  const auto id = ReadInt32(idBytes);
  const auto status = ReadInt32(statusBytes);
  const auto index = ReadInt32(indexBytes);
  if (!id || !status || !index)
    return std::nullopt;
  response.RequestId = *id;
  response.ErrorStatus = *status;
  response.ErrorIndex = *index;

  TBerReader bindings(bindingsBytes);
  while (!bindings.AtEnd()) {
    std::span<const std::uint8_t> bindingBytes, nameBytes, valueBytes;
    if (!bindings.Expect(kTagSequence, bindingBytes))
      return std::nullopt;
    TBerReader binding(bindingBytes);
    std::uint8_t valueTag = 0;
    if (!binding.Expect(static_cast<std::uint8_t>(TSnmpType::ObjectId), nameBytes) ||
        !binding.Next(valueTag, valueBytes) || !binding.AtEnd())
      return std::nullopt;
    auto name = ReadOid(nameBytes);
    auto value = ReadValue(valueTag, valueBytes);
    if (!name || !value)
      return std::nullopt;
    response.VarBinds.push_back({std::move(*name), std::move(*value)});
  }
  return response;
}

bool IsSnmpException(TSnmpType type) {
  return type == TSnmpType::NoSuchObject || type == TSnmpType::NoSuchInstance ||
         type == TSnmpType::EndOfMibView;
}

std::string SnmpValueText(const TSnmpValue& value) {
  switch (value.Type) {
  case TSnmpType::Integer:
    return std::to_string(value.Integer);
  case TSnmpType::Counter32:
  case TSnmpType::Gauge32:
  case TSnmpType::TimeTicks:
  case TSnmpType::Counter64:
    return std::to_string(value.Unsigned);
  case TSnmpType::OctetString:
    return OctetText(value.Bytes);
  case TSnmpType::Opaque:
    return HexText(value.Bytes);
  case TSnmpType::ObjectId:
    return OidToText(value.Oid);
  case TSnmpType::IpAddress:
    if (value.Bytes.size() != 4)
      return {};
    return std::to_string(value.Bytes[0]) + '.' + std::to_string(value.Bytes[1]) + '.' +
           std::to_string(value.Bytes[2]) + '.' + std::to_string(value.Bytes[3]);
  case TSnmpType::Null:
  case TSnmpType::NoSuchObject:
  case TSnmpType::NoSuchInstance:
  case TSnmpType::EndOfMibView:
    return {};
  }
  return {};
}

} // namespace ostrel::probes
