#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace ostrel::test {

// Builds node-status answers the way a NetBIOS name server writes them.
struct TNodeStatusBuilder {
  explicit TNodeStatusBuilder(std::uint16_t id) : Id(id) {}

  TNodeStatusBuilder& Add(const std::string& name, std::uint8_t suffix, std::uint16_t flags) {
    std::array<std::uint8_t, 16> raw{};
    raw.fill(' ');
    for (std::size_t i = 0; i < name.size() && i < 15; ++i)
      raw[i] = static_cast<std::uint8_t>(name[i]);
    raw[15] = suffix;
    return AddRaw(raw, flags);
  }
  TNodeStatusBuilder& AddRaw(const std::array<std::uint8_t, 16>& raw, std::uint16_t flags) {
    Names.push_back({raw, flags});
    return *this;
  }

  [[nodiscard]] std::vector<std::uint8_t> Build() const {
    std::vector<std::uint8_t> out = {static_cast<std::uint8_t>(Id >> 8),
                                     static_cast<std::uint8_t>(Id & 0xFF),
                                     0x84,
                                     0x00,
                                     0,
                                     0,
                                     0,
                                     1,
                                     0,
                                     0,
                                     0,
                                     0,
                                     0x20};
    out.push_back('C');
    out.push_back('K');
    for (int i = 0; i < 30; ++i)
      out.push_back('A');
    out.insert(out.end(), {0x00, 0x00, 0x21, 0x00, 0x01, 0, 0, 0, 0});
    std::vector<std::uint8_t> data;
    data.push_back(static_cast<std::uint8_t>(Names.size()));
    for (const auto& [raw, flags] : Names) {
      data.insert(data.end(), raw.begin(), raw.end());
      data.push_back(static_cast<std::uint8_t>(flags >> 8));
      data.push_back(static_cast<std::uint8_t>(flags & 0xFF));
    }
    if (WithStatistics) {
      data.insert(data.end(), Unit.begin(), Unit.end());
      data.resize(data.size() + 40, 0);
    }
    out.push_back(static_cast<std::uint8_t>(data.size() >> 8));
    out.push_back(static_cast<std::uint8_t>(data.size() & 0xFF));
    out.insert(out.end(), data.begin(), data.end());
    return out;
  }

  std::uint16_t Id;
  std::vector<std::pair<std::array<std::uint8_t, 16>, std::uint16_t>> Names;
  std::array<std::uint8_t, 6> Unit{};
  bool WithStatistics = true;
};

} // namespace ostrel::test
