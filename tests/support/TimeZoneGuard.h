#pragma once

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace ostrel::test {

// Switches the process time zone for one test and restores it afterwards.
class TTimeZoneGuard {
public:
  explicit TTimeZoneGuard(const char* zone) {
    if (const char* old = std::getenv("TZ")) {
      FOld = old;
    }
    setenv("TZ", zone, 1);
    tzset();
  }
  ~TTimeZoneGuard() {
    if (FOld) {
      setenv("TZ", FOld->c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }
  TTimeZoneGuard(const TTimeZoneGuard&) = delete;
  TTimeZoneGuard& operator=(const TTimeZoneGuard&) = delete;

private:
  std::optional<std::string> FOld;
};

} // namespace ostrel::test
