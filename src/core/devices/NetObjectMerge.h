#pragma once

#include "core/model/NetObject.h"

#include <string_view>

namespace ostrel::devices {

// Merges a fresh scan result (source) into a stored record (target) field by field and returns
// true when a field that matters changed. The probe times, liveness, SNMP/WMI flags, Flag,
// Timestamp and ElapsedTime are always copied without counting as a change; an empty text or a
// zero value in the source never clears the target; texts that differ only in case stay.
bool UpdateNetObject(model::TNetObject& target, const model::TNetObject& source);

// Equality of texts without regard to ASCII case.
[[nodiscard]] bool SameTextIgnoringCase(std::string_view left, std::string_view right);

} // namespace ostrel::devices
