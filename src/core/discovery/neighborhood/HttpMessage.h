#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ostrel::discovery {

// The small HTTP/1.1 exchanges of device discovery (SSDP answers, device descriptions, device
// metadata): requests made with "Connection: close", answers read whole.
struct THttpHeaders {
  std::vector<std::pair<std::string, std::string>> Fields;
  // The first value of a field, compared without regard to case; empty when absent.
  [[nodiscard]] std::string Get(std::string_view name) const;
};

struct THttpAnswer {
  int Status = 0;
  THttpHeaders Headers;
  std::string Body;
};

// An http URL's parts; empty for another scheme, a user part, a bad port or a missing host.
struct THttpUrl {
  std::string Host; // as written (a name or a dotted address)
  std::uint16_t Port = 80;
  std::string Path; // "/" at least, with the query
};
[[nodiscard]] std::optional<THttpUrl> ParseHttpUrl(std::string_view url);

// "METHOD path HTTP/1.1" with Host, Connection: close and, with a body, its type and length.
[[nodiscard]] std::string EncodeHttpRequest(std::string_view method, const THttpUrl& url,
                                            std::string_view contentType, std::string_view body);

// The status line and header fields of a message start (an SSDP datagram or an HTTP answer's
// head): "HTTP/1.x CODE ..." and then "Name: value" lines up to an empty line or the end.
// Empty when the status line is not one, or a line has no colon.
[[nodiscard]] std::optional<THttpAnswer> DecodeHttpHead(std::string_view text);

// A whole answer: head, then the body by Content-Length, chunked transfer coding or up to the
// end. Empty when the head is bad, a chunk size is not hexadecimal or the body is cut short.
[[nodiscard]] std::optional<THttpAnswer> DecodeHttpAnswer(std::string_view text);

} // namespace ostrel::discovery
