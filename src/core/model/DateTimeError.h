#pragma once

#include "core/Error.h"

namespace ostrel::model {

// A date or time that does not exist on the calendar or the clock.
class EDateTimeError : public EOstrelError {
public:
  using EOstrelError::EOstrelError;
};

} // namespace ostrel::model
