#include "core/discovery/neighborhood/DnsSd.h"

namespace ostrel::discovery {

namespace {

constexpr std::size_t kHeaderSize = 12;
constexpr std::size_t kMaxNameLength = 255;

class TDnsReader {
public:
  explicit TDnsReader(std::span<const std::uint8_t> data) : FData(data) {}

  [[nodiscard]] bool Has(std::size_t count) const { return FData.size() - FPos >= count; }
  [[nodiscard]] std::size_t Position() const { return FPos; }
  void Seek(std::size_t position) { FPos = position; }
  std::uint16_t Word() {
    const auto value = static_cast<std::uint16_t>((FData[FPos] << 8) | FData[FPos + 1]);
    FPos += 2;
    return value;
  }
  std::uint8_t Byte() { return FData[FPos++]; }

  // A possibly compressed name. Each pointer must go backwards, so a loop cannot form.
  std::optional<std::string> Name() {
    std::string name;
    std::size_t pos = FPos;
    std::optional<std::size_t> resume;
    std::size_t lowestTarget = pos;
    while (true) {
      if (pos >= FData.size())
        return std::nullopt;
      const std::uint8_t length = FData[pos];
      if (length == 0) {
        ++pos;
        break;
      }
      if ((length & 0xC0) == 0xC0) {
        if (pos + 1 >= FData.size())
          return std::nullopt;
        const std::size_t target = static_cast<std::size_t>((length & 0x3F) << 8) | FData[pos + 1];
        if (target >= lowestTarget)
          return std::nullopt;
        if (!resume)
          resume = pos + 2;
        lowestTarget = target;
        pos = target;
        continue;
      }
      if ((length & 0xC0) != 0 || pos + 1 + length > FData.size())
        return std::nullopt;
      if (!name.empty())
        name += '.';
      name.append(reinterpret_cast<const char*>(FData.data() + pos + 1), length);
      if (name.size() > kMaxNameLength)
        return std::nullopt;
      pos += 1 + std::size_t{length};
    }
    FPos = resume.value_or(pos);
    return name;
  }

private:
  std::span<const std::uint8_t> FData;
  std::size_t FPos = 0;
};

void AppendName(std::vector<std::uint8_t>& out, std::string_view name) {
  while (!name.empty()) {
    const auto dot = name.find('.');
    const auto label = name.substr(0, dot);
    const auto length = std::min<std::size_t>(label.size(), 63);
    out.push_back(static_cast<std::uint8_t>(length));
    out.insert(out.end(), label.begin(), label.begin() + static_cast<std::ptrdiff_t>(length));
    if (dot == std::string_view::npos)
      break;
    name.remove_prefix(dot + 1);
  }
  out.push_back(0);
}

void AppendWord(std::vector<std::uint8_t>& out, std::uint16_t value) {
  out.push_back(static_cast<std::uint8_t>(value >> 8));
  out.push_back(static_cast<std::uint8_t>(value & 0xFF));
}

} // namespace

std::vector<std::uint8_t> EncodeDnsQuery(std::uint16_t id, const std::vector<std::string>& names) {
  std::vector<std::uint8_t> out;
  AppendWord(out, id);
  AppendWord(out, 0); // a standard query
  AppendWord(out, static_cast<std::uint16_t>(names.size()));
  AppendWord(out, 0);
  AppendWord(out, 0);
  AppendWord(out, 0);
  for (const auto& name : names) {
    AppendName(out, name);
    AppendWord(out, static_cast<std::uint16_t>(TDnsType::PTR));
    AppendWord(out, 1); // IN
  }
  return out;
}

std::optional<TDnsMessage> DecodeDnsMessage(std::span<const std::uint8_t> message) {
  TDnsReader reader(message);
  if (!reader.Has(kHeaderSize))
    return std::nullopt;
  TDnsMessage result;
  result.Id = reader.Word();
  result.Flags = reader.Word();
  result.Response = (result.Flags & 0x8000) != 0;
  const std::uint16_t questions = reader.Word();
  const std::size_t records = std::size_t{reader.Word()} + reader.Word() + reader.Word();
  for (unsigned i = 0; i < questions; ++i) {
    if (!reader.Name() || !reader.Has(4))
      return std::nullopt;
    reader.Word();
    reader.Word();
  }
  for (std::size_t i = 0; i < records; ++i) {
    TDnsRecord record;
    auto name = reader.Name();
    if (!name || !reader.Has(10))
      return std::nullopt;
    record.Name = std::move(*name);
    record.Type = reader.Word();
    reader.Word(); // class (with the cache-flush bit)
    reader.Word();
    reader.Word(); // TTL
    const std::uint16_t length = reader.Word();
    if (!reader.Has(length))
      return std::nullopt;
    const std::size_t end = reader.Position() + length;
    switch (static_cast<TDnsType>(record.Type)) {
    case TDnsType::A:
      if (length != 4)
        return std::nullopt;
      record.Address.Value = static_cast<std::uint32_t>(reader.Word()) << 16;
      record.Address.Value |= reader.Word();
      break;
    case TDnsType::PTR: {
      auto target = reader.Name();
      if (!target || reader.Position() > end)
        return std::nullopt;
      record.Target = std::move(*target);
      break;
    }
    case TDnsType::SRV: {
      if (length < 7)
        return std::nullopt;
      record.Priority = reader.Word();
      record.Weight = reader.Word();
      record.Port = reader.Word();
      auto target = reader.Name();
      if (!target || reader.Position() > end)
        return std::nullopt;
      record.Target = std::move(*target);
      break;
    }
    case TDnsType::TXT:
      while (reader.Position() < end) {
        const std::uint8_t size = reader.Byte();
        if (reader.Position() + size > end)
          return std::nullopt;
        std::string text;
        for (unsigned j = 0; j < size; ++j)
          text += static_cast<char>(reader.Byte());
        record.Texts.push_back(std::move(text));
      }
      break;
    default:
      for (unsigned j = 0; j < length; ++j)
        record.Data.push_back(reader.Byte());
      break;
    }
    reader.Seek(end);
    if (result.Records.size() < kMaxDnsRecords)
      result.Records.push_back(std::move(record));
  }
  return result;
}

TServiceInstance SplitServiceInstance(std::string_view name) {
  // Find "._x._y." where both labels start with an underscore.
  std::size_t search = 0;
  while (true) {
    const auto mark = name.find("._", search);
    if (mark == std::string_view::npos)
      return {std::string(name), {}};
    const auto second = name.find("._", mark + 2);
    if (second != std::string_view::npos && name.find('.', mark + 2) == second) {
      const auto domain = name.find('.', second + 2);
      return {std::string(name.substr(0, mark)),
              std::string(name.substr(mark + 1, domain == std::string_view::npos
                                                    ? std::string_view::npos
                                                    : domain - mark - 1))};
    }
    search = mark + 2;
  }
}

} // namespace ostrel::discovery
