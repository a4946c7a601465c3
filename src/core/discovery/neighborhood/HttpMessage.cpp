#include "core/discovery/neighborhood/HttpMessage.h"

#include "core/net/IntegerText.h"
#include "core/settings/SameText.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>

namespace ostrel::discovery {

namespace {

std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
    text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
    text.remove_suffix(1);
  return text;
}

// The next line without its CR LF (or LF); advances pos past it.
std::string_view NextLine(std::string_view text, std::size_t& pos) {
  const auto end = text.find('\n', pos);
  std::string_view line =
      text.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
  pos = end == std::string_view::npos ? text.size() : end + 1;
  if (!line.empty() && line.back() == '\r')
    line.remove_suffix(1);
  return line;
}

std::optional<std::size_t> ParseHex(std::string_view text) {
  text = Trim(text.substr(0, text.find(';')));
  if (text.empty() || text.size() > 8)
    return std::nullopt;
  std::size_t value = 0;
  for (const char c : text) {
    const int digit = std::isdigit(static_cast<unsigned char>(c)) != 0 ? c - '0'
                      : (c >= 'a' && c <= 'f')                         ? c - 'a' + 10
                      : (c >= 'A' && c <= 'F')                         ? c - 'A' + 10
                                                                       : -1;
    if (digit < 0)
      return std::nullopt;
    value = value * 16 + static_cast<std::size_t>(digit);
  }
  return value;
}

// Head and the position where the body starts.
std::optional<std::pair<THttpAnswer, std::size_t>> ReadHead(std::string_view text) {
  std::size_t pos = 0;
  const std::string_view status = NextLine(text, pos);
  if (!status.starts_with("HTTP/1.") || status.size() < 12 || status[8] != ' ')
    return std::nullopt;
  const auto code = net::TryStrToInt(status.substr(9, 3));
  if (!code || *code < 100 || *code > 999 || (status.size() > 12 && status[12] != ' '))
    return std::nullopt;
  THttpAnswer answer;
  answer.Status = static_cast<int>(*code);
  while (pos < text.size()) {
    const std::string_view line = NextLine(text, pos);
    if (line.empty())
      break;
    const auto colon = line.find(':');
    if (colon == std::string_view::npos || colon == 0)
      return std::nullopt;
    answer.Headers.Fields.emplace_back(std::string(Trim(line.substr(0, colon))),
                                       std::string(Trim(line.substr(colon + 1))));
  }
  return std::pair{std::move(answer), pos};
}

} // namespace

std::string THttpHeaders::Get(std::string_view name) const {
  for (const auto& [field, value] : Fields)
    if (settings::SameText(field, name))
      return value;
  return {};
}

std::optional<THttpUrl> ParseHttpUrl(std::string_view url) {
  constexpr std::string_view kScheme = "http://";
  if (url.size() < kScheme.size() || !settings::SameText(url.substr(0, kScheme.size()), kScheme))
    return std::nullopt;
  url.remove_prefix(kScheme.size());
  const auto slash = url.find_first_of("/?");
  const std::string_view authority = url.substr(0, slash);
  THttpUrl result;
  result.Path = slash == std::string_view::npos ? "/" : std::string(url.substr(slash));
  if (result.Path.front() == '?')
    result.Path.insert(0, "/");
  if (authority.find('@') != std::string_view::npos || authority.starts_with("["))
    return std::nullopt;
  const auto colon = authority.find(':');
  result.Host = std::string(authority.substr(0, colon));
  if (result.Host.empty())
    return std::nullopt;
  if (colon != std::string_view::npos) {
    const auto port = net::TryStrToInt(authority.substr(colon + 1));
    if (!port || *port < 1 || *port > 65535)
      return std::nullopt;
    result.Port = static_cast<std::uint16_t>(*port);
  }
  for (const char c : result.Path + result.Host)
    if (static_cast<unsigned char>(c) <= ' ' || c == 0x7F)
      return std::nullopt; // a line break here would smuggle header lines into our request
  return result;
}

std::string EncodeHttpRequest(std::string_view method, const THttpUrl& url,
                              std::string_view contentType, std::string_view body) {
  std::string request = fmt::format("{} {} HTTP/1.1\r\nHost: {}:{}\r\nConnection: close\r\n"
                                    "User-Agent: Ostrel\r\n",
                                    method, url.Path, url.Host, url.Port);
  if (!body.empty() || method == "POST")
    request += fmt::format("Content-Type: {}\r\nContent-Length: {}\r\n", contentType, body.size());
  request += "\r\n";
  request += body;
  return request;
}

std::optional<THttpAnswer> DecodeHttpHead(std::string_view text) {
  auto head = ReadHead(text);
  if (!head)
    return std::nullopt;
  return std::move(head->first);
}

std::optional<THttpAnswer> DecodeHttpAnswer(std::string_view text) {
  auto head = ReadHead(text);
  if (!head)
    return std::nullopt;
  THttpAnswer answer = std::move(head->first);
  std::string_view rest = text.substr(head->second);
  if (settings::SameText(answer.Headers.Get("Transfer-Encoding"), "chunked")) {
    std::size_t pos = 0;
    while (true) {
      if (pos >= rest.size())
        return std::nullopt;
      const auto size = ParseHex(NextLine(rest, pos));
      if (!size || rest.size() - pos < *size)
        return std::nullopt;
      if (*size == 0)
        break;
      answer.Body.append(rest.substr(pos, *size));
      pos += *size;
      NextLine(rest, pos); // the chunk's own CR LF
    }
    return answer;
  }
  const std::string length = answer.Headers.Get("Content-Length");
  if (!length.empty()) {
    const auto size = net::TryStrToInt(length);
    if (!size || *size < 0 || static_cast<std::uint64_t>(*size) > rest.size())
      return std::nullopt;
    rest = rest.substr(0, static_cast<std::size_t>(*size));
  }
  answer.Body = std::string(rest);
  return answer;
}

} // namespace ostrel::discovery
