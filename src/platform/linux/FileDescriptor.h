#pragma once

#include <unistd.h>

#include <utility>

namespace ostrel::platform::linux_os {

// Owns a file descriptor and closes it once.
class TFileDescriptor {
public:
  TFileDescriptor() = default;
  explicit TFileDescriptor(int fd) : FFd(fd) {}
  TFileDescriptor(const TFileDescriptor&) = delete;
  TFileDescriptor& operator=(const TFileDescriptor&) = delete;
  TFileDescriptor(TFileDescriptor&& other) noexcept : FFd(std::exchange(other.FFd, -1)) {}
  TFileDescriptor& operator=(TFileDescriptor&& other) noexcept {
    if (this != &other) {
      Reset();
      FFd = std::exchange(other.FFd, -1);
    }
    return *this;
  }
  ~TFileDescriptor() { Reset(); }

  [[nodiscard]] int Get() const { return FFd; }
  [[nodiscard]] bool IsValid() const { return FFd >= 0; }
  void Reset() {
    if (FFd >= 0)
      ::close(FFd);
    FFd = -1;
  }

private:
  int FFd = -1;
};

} // namespace ostrel::platform::linux_os
