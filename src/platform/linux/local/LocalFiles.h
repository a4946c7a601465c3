#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace ostrel::platform::linux_os {

// The whole text of a small file (procfs files report size 0, so it reads to the end). False
// when the file cannot be opened or read; `text` is then empty.
bool ReadWholeFile(const std::string& path, std::string& text);

// The name of a user or group id from the user database (files, LDAP, ... through NSS), or
// nothing when the id has no entry.
[[nodiscard]] std::optional<std::string> UserNameOfUid(std::uint32_t uid);
[[nodiscard]] std::optional<std::string> GroupNameOfGid(std::uint32_t gid);

// This machine's host name: the "domain" of its local accounts.
[[nodiscard]] std::string LocalHostName();

} // namespace ostrel::platform::linux_os
