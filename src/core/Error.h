#pragma once

#include <stdexcept>
#include <string>

namespace ostrel {

// Root of every exception Ostrel raises on purpose; its what() is the message users see.
class EOstrelError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

} // namespace ostrel
