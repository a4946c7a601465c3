#include "core/explorer/DpkgStatus.h"

#include <algorithm>
#include <cctype>

namespace ostrel::explorer {

namespace {

std::string_view Trim(std::string_view text) {
  const auto isBlank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
  while (!text.empty() && isBlank(text.front()))
    text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back()))
    text.remove_suffix(1);
  return text;
}

bool SameField(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

// The fields of one stanza that the software page needs.
struct TStanza {
  TDpkgPackage Package;
  std::string Status;
  std::string MultiArch;
  bool Any = false;
};

bool IsInstalled(std::string_view status) {
  // "want flag state": three words, the state last.
  std::vector<std::string_view> words;
  while (!(status = Trim(status)).empty()) {
    const std::size_t blank = status.find_first_of(" \t");
    words.push_back(status.substr(0, blank));
    status.remove_prefix(blank == std::string_view::npos ? status.size() : blank);
  }
  return words.size() == 3 && words[2] == "installed";
}

void Finish(TStanza& stanza, std::vector<TDpkgPackage>& packages) {
  if (stanza.Any && !stanza.Package.Package.empty() && IsInstalled(stanza.Status)) {
    TDpkgPackage& package = stanza.Package;
    package.Name = package.Package;
    if (stanza.MultiArch == "same" && !package.Architecture.empty())
      package.Name += ":" + package.Architecture;
    packages.push_back(std::move(package));
  }
  stanza = TStanza{};
}

} // namespace

std::vector<TDpkgPackage> ParseDpkgStatus(std::string_view text) {
  std::vector<TDpkgPackage> packages;
  TStanza stanza;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (!line.empty() && line.back() == '\r')
      line.remove_suffix(1);
    if (Trim(line).empty()) {
      Finish(stanza, packages);
      continue;
    }
    if (line.front() == ' ' || line.front() == '\t')
      continue; // continuation of a multi-line field (descriptions, conffiles)
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos)
      continue;
    stanza.Any = true;
    const std::string_view field = Trim(line.substr(0, colon));
    const std::string value(Trim(line.substr(colon + 1)));
    if (SameField(field, "Package"))
      stanza.Package.Package = value;
    else if (SameField(field, "Status"))
      stanza.Status = value;
    else if (SameField(field, "Version"))
      stanza.Package.Version = value;
    else if (SameField(field, "Maintainer"))
      stanza.Package.Maintainer = value;
    else if (SameField(field, "Architecture"))
      stanza.Package.Architecture = value;
    else if (SameField(field, "Multi-Arch"))
      stanza.MultiArch = value;
  }
  Finish(stanza, packages);
  return packages;
}

std::string MaintainerName(std::string_view maintainer) {
  const std::size_t open = maintainer.find('<');
  std::string_view name = Trim(maintainer.substr(0, open));
  if (name.size() >= 2 && name.front() == '"' && name.back() == '"')
    name = Trim(name.substr(1, name.size() - 2));
  return std::string(name);
}

} // namespace ostrel::explorer
