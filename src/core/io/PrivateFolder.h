#pragma once

#include <optional>
#include <string>

namespace ostrel::io {

// A folder for this user alone inside a shared one (such as /tmp): parent/name, made with mode
// 0700 when it does not exist. Another user may have made it first to catch what we put there,
// so it is only used when it is a real folder (no symbolic link), owned by this process's user
// and open to nobody else. Empty otherwise, or when it cannot be made.
[[nodiscard]] std::optional<std::string> UserOnlyFolder(const std::string& parent,
                                                        const std::string& name);

} // namespace ostrel::io
