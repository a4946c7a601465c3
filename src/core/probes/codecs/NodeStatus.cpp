#include "core/probes/codecs/NodeStatus.h"

namespace ostrel::probes {

namespace {

constexpr std::uint16_t kTypeNbstat = 0x0021;
constexpr std::uint16_t kClassIn = 0x0001;
constexpr std::size_t kHeaderSize = 12;
constexpr std::size_t kNameEntrySize = 18;

class TReader {
public:
  explicit TReader(std::span<const std::uint8_t> data) : FData(data) {}

  [[nodiscard]] bool Has(std::size_t count) const { return FData.size() - FPos >= count; }
  std::uint8_t Byte() { return FData[FPos++]; }
  std::uint16_t Word() {
    const auto high = FData[FPos];
    const auto low = FData[FPos + 1];
    FPos += 2;
    return static_cast<std::uint16_t>((high << 8) | low);
  }
  void Skip(std::size_t count) { FPos += count; }
  [[nodiscard]] std::size_t Position() const { return FPos; }

  // Skips an encoded domain name (labels, ending in a zero byte or a compression pointer).
  bool SkipName() {
    for (int labels = 0; labels < 64; ++labels) {
      if (!Has(1))
        return false;
      const std::uint8_t length = Byte();
      if (length == 0)
        return true;
      if ((length & 0xC0) == 0xC0) {
        if (!Has(1))
          return false;
        Skip(1);
        return true;
      }
      if ((length & 0xC0) != 0 || !Has(length))
        return false;
      Skip(length);
    }
    return false;
  }

private:
  std::span<const std::uint8_t> FData;
  std::size_t FPos = 0;
};

std::uint8_t AdapterStatusFlags(std::uint16_t wireFlags) {
  const bool group = (wireFlags & 0x8000) != 0;
  const bool deregistering = (wireFlags & 0x1000) != 0;
  const bool conflict = (wireFlags & 0x0800) != 0;
  const bool active = (wireFlags & 0x0400) != 0;
  std::uint8_t state = 0x00;
  if (conflict && deregistering)
    state = 0x07;
  else if (conflict)
    state = 0x06;
  else if (deregistering)
    state = 0x05;
  else if (active)
    state = 0x04;
  return static_cast<std::uint8_t>((group ? 0x80 : 0x00) | state);
}

} // namespace

void AppendNetBIOSName(std::vector<std::uint8_t>& out, const std::array<std::uint8_t, 16>& name) {
  out.push_back(0x20); // first-level encoded name: 32 characters
  for (const std::uint8_t byte : name) {
    out.push_back(static_cast<std::uint8_t>('A' + (byte >> 4)));
    out.push_back(static_cast<std::uint8_t>('A' + (byte & 0x0F)));
  }
  out.push_back(0x00);
}

std::vector<std::uint8_t> EncodeNodeStatusRequest(std::uint16_t transactionId) {
  std::vector<std::uint8_t> request = {
      static_cast<std::uint8_t>(transactionId >> 8),
      static_cast<std::uint8_t>(transactionId & 0xFF),
      0x00,
      0x00, // query, no recursion: a node status goes to the node itself
      0x00,
      0x01, // one question
      0x00,
      0x00,
      0x00,
      0x00,
      0x00,
      0x00,
  };
  // "*" followed by fifteen zero bytes.
  std::array<std::uint8_t, 16> name{};
  name[0] = '*';
  AppendNetBIOSName(request, name);
  request.insert(request.end(), {0x00, 0x21, 0x00, 0x01}); // NBSTAT, IN
  return request;
}

std::optional<TAdapterStatus> DecodeNodeStatusResponse(std::span<const std::uint8_t> datagram,
                                                       std::uint16_t transactionId) {
  TReader reader(datagram);
  if (!reader.Has(kHeaderSize))
    return std::nullopt;
  const std::uint16_t id = reader.Word();
  const std::uint16_t flags = reader.Word();
  const std::uint16_t questions = reader.Word();
  const std::uint16_t answers = reader.Word();
  reader.Skip(4); // authority and additional counts
  const bool isResponse = (flags & 0x8000) != 0;
  const unsigned opcode = (flags >> 11) & 0x0F;
  const unsigned rcode = flags & 0x0F;
  if (id != transactionId || !isResponse || opcode != 0 || rcode != 0 || answers == 0)
    return std::nullopt;
  for (unsigned i = 0; i < questions; ++i) {
    if (!reader.SkipName() || !reader.Has(4))
      return std::nullopt;
    reader.Skip(4);
  }
  if (!reader.SkipName() || !reader.Has(10))
    return std::nullopt;
  const std::uint16_t type = reader.Word();
  const std::uint16_t rrClass = reader.Word();
  reader.Skip(4); // TTL
  const std::uint16_t dataLength = reader.Word();
  if (type != kTypeNbstat || rrClass != kClassIn || !reader.Has(dataLength) || dataLength < 1)
    return std::nullopt;
  const std::size_t dataEnd = reader.Position() + dataLength;
  const std::uint8_t nameCount = reader.Byte();
  if (reader.Position() + std::size_t{nameCount} * kNameEntrySize > dataEnd)
    return std::nullopt;

  TAdapterStatus status;
  status.RevMajor = kNodeStatusRevision;
  for (unsigned i = 0; i < nameCount; ++i) {
    TNodeName entry;
    for (auto& byte : entry.Name)
      byte = reader.Byte();
    entry.Flags = AdapterStatusFlags(reader.Word());
    entry.Number = static_cast<std::uint8_t>(i + 1);
    if (status.Names.size() < kMaxNodeNames)
      status.Names.push_back(entry);
  }
  if (dataEnd - reader.Position() >= status.AdapterAddress.size()) {
    for (auto& byte : status.AdapterAddress)
      byte = reader.Byte();
  }
  return status;
}

} // namespace ostrel::probes
