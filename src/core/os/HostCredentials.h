#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ostrel::os {

struct THostCredential {
  std::string Domain;
  std::string User;
  std::string Password;
};

// The credentials accepted for each host, in the order they were accepted: what an open IPC$
// connection means on a system without one. The network-management backend fills it on a
// successful UseAdd and empties a host's entry on UseDel; the other remote readers (registry,
// WMI) authenticate to a host with its first entry. Kept in memory only. Thread-safe.
class THostCredentials {
public:
  void Add(const std::string& host, THostCredential credential) {
    const std::scoped_lock lock(FLock);
    FEntries.emplace_back(host, std::move(credential));
  }
  void RemoveAll(const std::string& host) {
    const std::scoped_lock lock(FLock);
    std::erase_if(FEntries, [&](const auto& entry) { return entry.first == host; });
  }
  [[nodiscard]] std::optional<THostCredential> First(const std::string& host) const {
    const std::scoped_lock lock(FLock);
    for (const auto& [name, credential] : FEntries)
      if (name == host)
        return credential;
    return std::nullopt;
  }

private:
  mutable std::mutex FLock;
  std::vector<std::pair<std::string, THostCredential>> FEntries;
};

} // namespace ostrel::os
