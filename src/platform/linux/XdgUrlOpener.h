#pragma once

#include "core/os/UrlOpener.h"

namespace ostrel::platform::linux_os {

// Opens URLs with xdg-open, started without a shell so the URL cannot become a command.
class TXdgUrlOpener final : public os::IUrlOpener {
public:
  void OpenUrl(const std::string& url) override;
};

} // namespace ostrel::platform::linux_os
