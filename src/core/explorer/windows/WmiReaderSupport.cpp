#include "core/explorer/windows/WmiReaderSupport.h"

#include "core/remote/Wmi.h"
#include "core/settings/SameText.h"

#include <cctype>
#include <charconv>

namespace ostrel::explorer::windows {

std::unique_ptr<os::IWmiServices> OpenCimv2(os::IWmiLocator& locator, const std::string& host) {
  return locator.ConnectServer(host, {}, {}, std::string(remote::kWmiDefaultNamespace));
}

std::uint32_t WmiOpenStatus(const os::EWmiError& error) {
  return dynamic_cast<const os::EWmiAccessDenied*>(&error) != nullptr ? kStatusAccessDenied
                                                                      : kStatusServerUnavailable;
}

std::unique_ptr<os::IWmiServices> ConnectCimv2(os::IWmiLocator& locator, const std::string& host) {
  auto services = OpenCimv2(locator, host);
  if (!services)
    throw os::EWmiError("WMI of " + host + " cannot be opened");
  return services;
}

std::uint32_t WmiFailureStatus(const os::EWmiError& error, std::uint32_t notFound) {
  if (dynamic_cast<const os::EWmiAccessDenied*>(&error) != nullptr)
    return kStatusAccessDenied;
  if (const auto* fault = dynamic_cast<const os::EWmiFault*>(&error)) {
    switch (fault->Code()) {
    case kWbemNotFound:
      return notFound;
    case kWbemAccessDenied:
      return kStatusAccessDenied;
    case kWbemInvalidClass:
      return kStatusNotSupported;
    default:
      return kStatusCallFailed;
    }
  }
  return kStatusServerUnavailable;
}

std::string PropertyText(const os::TInstanceProperties& object, std::string_view name) {
  for (const auto& property : object)
    if (property.Name == name)
      return property.Value == "NULL" ? std::string() : property.Value;
  return {};
}

std::optional<std::uint64_t> PropertyNumber(const os::TInstanceProperties& object,
                                            std::string_view name) {
  const std::string text = PropertyText(object, name);
  std::uint64_t number = 0;
  const auto* end = text.data() + text.size();
  const auto result = std::from_chars(text.data(), end, number);
  if (text.empty() || result.ec != std::errc() || result.ptr != end)
    return std::nullopt;
  return number;
}

std::string TObjectPath::Key(std::string_view name) const {
  for (const auto& [key, value] : Keys)
    if (settings::SameText(key, name))
      return value;
  return {};
}

namespace {

bool IsNameChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

} // namespace

std::optional<TObjectPath> ParseObjectPath(std::string_view text) {
  // The server and namespace end at the last ':' before the first '=' (values may hold ':').
  const auto colon = text.substr(0, text.find('=')).rfind(':');
  if (colon != std::string_view::npos)
    text.remove_prefix(colon + 1);
  TObjectPath path;
  std::size_t at = 0;
  while (at < text.size() && IsNameChar(text[at]))
    path.ClassName += text[at++];
  if (path.ClassName.empty())
    return std::nullopt;
  if (at == text.size())
    return path; // a class, or a singleton without keys
  if (text[at] != '.')
    return std::nullopt;
  ++at;
  while (true) {
    std::string key;
    while (at < text.size() && IsNameChar(text[at]))
      key += text[at++];
    if (key.empty() || at >= text.size() || text[at] != '=')
      return std::nullopt;
    ++at;
    std::string value;
    if (at < text.size() && text[at] == '"') {
      ++at;
      bool closed = false;
      while (at < text.size()) {
        const char c = text[at++];
        if (c == '\\' && at < text.size()) {
          value += text[at++];
        } else if (c == '"') {
          closed = true;
          break;
        } else {
          value += c;
        }
      }
      if (!closed)
        return std::nullopt;
    } else {
      // Bare values are numbers and booleans.
      while (at < text.size() &&
             (IsNameChar(text[at]) || text[at] == '-' || text[at] == '+' || text[at] == '.'))
        value += text[at++];
      if (value.empty())
        return std::nullopt;
    }
    path.Keys[key] = value;
    if (at == text.size())
      return path;
    if (text[at] != ',')
      return std::nullopt;
    ++at;
  }
}

} // namespace ostrel::explorer::windows
