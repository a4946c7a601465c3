#pragma once

#include "core/Error.h"
#include "core/refdata/ThreadStringList.h"

#include <cstddef>
#include <span>
#include <string_view>

namespace ostrel::refdata {

// A reference-data resource is missing or its content cannot be unpacked.
class EDataResourceError : public EOstrelError {
public:
  using EOstrelError::EOstrelError;
};

// Size of the "OSTDATA" prefix in front of each resource's zlib stream.
inline constexpr std::size_t kDataResourcePrefixSize = 7;

// The embedded resource `name` ("IEEEOUI", "PN", "SNMPEN"): the 7-byte prefix and a zlib stream.
// Throws EDataResourceError for any other name.
std::span<const unsigned char> FindDataResource(std::string_view name);

// Clears `list` and fills it with the lines of the named embedded resource: the first 7 bytes are
// skipped, the rest inflated, decoded from Windows-1252 and split at line breaks. Throws
// EDataResourceError when the resource does not exist or is damaged; `list` is then left empty.
void LoadDataResource(std::string_view name, TThreadStringList& list);

// The same for resource bytes held elsewhere; `name` only labels error messages.
void LoadDataResource(std::span<const unsigned char> resource, std::string_view name,
                      TThreadStringList& list);

} // namespace ostrel::refdata
