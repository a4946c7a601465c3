#pragma once

#include <cstdint>

// The Windows-style status codes that readers return (0 is success). remote::SystemMessageText
// gives the text users see for each.
namespace ostrel::os {

inline constexpr std::uint32_t kFileNotFound = 2;
inline constexpr std::uint32_t kAccessDenied = 5;
inline constexpr std::uint32_t kNotSupported = 50;
inline constexpr std::uint32_t kInvalidParameter = 87;
inline constexpr std::uint32_t kNoSuchService = 1060;
inline constexpr std::uint32_t kCancelled = 1223;
inline constexpr std::uint32_t kLogCorrupted = 1500;
inline constexpr std::uint32_t kServerUnavailable = 1722;
inline constexpr std::uint32_t kCallFailed = 1727;

} // namespace ostrel::os
