#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace ostrel::model {

// One stored credential for deep scans and the device explorer.
struct TCred {
  bool Enabled = false;
  std::string Username;
  std::string Password;
  std::string Comment;
  // Run time only, never stored: an IPC connection opened with this credential is held.
  bool Activated = false;

  friend bool operator==(const TCred&, const TCred&) = default;
};

using TCreds = std::vector<TCred>;

// Separators of the stored credentials text: records by U+001D, fields by U+001C.
inline constexpr char kCredRecordSeparator = '\x1D';
inline constexpr char kCredFieldSeparator = '\x1C';

// Each record as Enabled ("1"/"0"), Username, Password, Comment; records joined without a trailing
// separator. Activated is not written.
[[nodiscard]] std::string CredsToStr(const TCreds& creds);
// Splits strictly on the separators (no quoting, blanks kept). Enabled is true exactly when the
// first field is the integer 1; missing fields read as empty; Activated is false.
[[nodiscard]] TCreds StrToCreds(std::string_view text);
[[nodiscard]] bool HasEnabledCred(const TCreds& creds);

} // namespace ostrel::model
