#include "core/model/Cred.h"

#include "core/net/IntegerText.h"

#include <algorithm>
#include <utility>

namespace ostrel::model {

namespace {

std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = text.find(separator, start);
    if (end == std::string_view::npos) {
      parts.push_back(text.substr(start));
      return parts;
    }
    parts.push_back(text.substr(start, end - start));
    start = end + 1;
  }
}

} // namespace

std::string CredsToStr(const TCreds& creds) {
  std::string text;
  for (const TCred& cred : creds) {
    text += cred.Enabled ? '1' : '0';
    text += kCredFieldSeparator;
    text += cred.Username;
    text += kCredFieldSeparator;
    text += cred.Password;
    text += kCredFieldSeparator;
    text += cred.Comment;
    text += kCredRecordSeparator;
  }
  if (!text.empty()) {
    text.pop_back();
  }
  return text;
}

TCreds StrToCreds(std::string_view text) {
  TCreds creds;
  if (text.empty()) {
    return creds;
  }
  for (const std::string_view record : Split(text, kCredRecordSeparator)) {
    const std::vector<std::string_view> fields = Split(record, kCredFieldSeparator);
    TCred cred;
    cred.Enabled = net::TryStrToInt(fields[0]) == 1;
    if (fields.size() > 1) {
      cred.Username = fields[1];
    }
    if (fields.size() > 2) {
      cred.Password = fields[2];
    }
    if (fields.size() > 3) {
      cred.Comment = fields[3];
    }
    creds.push_back(std::move(cred));
  }
  return creds;
}

bool HasEnabledCred(const TCreds& creds) {
  return std::any_of(creds.begin(), creds.end(), [](const TCred& cred) { return cred.Enabled; });
}

} // namespace ostrel::model
