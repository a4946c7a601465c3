#pragma once

#include "core/Error.h"

namespace ostrel::net {

// Raised by the dynamically typed value TVariant and by the address conversions built on it.
class EVariantError : public EOstrelError {
public:
  using EOstrelError::EOstrelError;
};

} // namespace ostrel::net
