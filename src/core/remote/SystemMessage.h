#pragma once

#include <cstdint>
#include <string>

namespace ostrel::remote {

// The text Windows shows for one of its status codes (system error codes and the network-
// management ones), e.g. 5 "Access is denied.". Codes outside the table read
// "Unknown error (CODE).".
[[nodiscard]] std::string SystemMessageText(std::uint32_t code);

} // namespace ostrel::remote
