#pragma once

#include <string>

namespace ostrel::os {

// Hands a URL to the desktop's default handler. Fire and forget: the result is not reported.
class IUrlOpener {
public:
  virtual ~IUrlOpener() = default;
  virtual void OpenUrl(const std::string& url) = 0;
};

} // namespace ostrel::os
