#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ostrel::os {

struct TShutdownRequest {
  std::string Message;
  std::uint32_t TimeoutSeconds = 20;
  bool Force = false;   // close applications with unsaved changes
  bool Restart = false; // restart instead of shutting down
};

// Actions on a whole machine. `host` empty means this machine. The credentials are the ones the
// user gave for this action (empty user: the logon the host accepted earlier, if any). Calls
// block at most the backend's deadline; a failure raises os::EWmiError (or another EOstrelError)
// with the text users see.
class IRemoteActions {
public:
  virtual ~IRemoteActions() = default;
  // Starts the command line on the host; returns the new process identifier (0 when the host
  // named none).
  virtual std::uint32_t Execute(const std::string& host, const std::string& user,
                                const std::string& password, const std::string& commandLine) = 0;
  virtual void Shutdown(const std::string& host, const std::string& user,
                        const std::string& password, const TShutdownRequest& request) = 0;
};

// Sends one UDP datagram to broadcast addresses. Thread-safe.
class IBroadcastSender {
public:
  virtual ~IBroadcastSender() = default;
  // Sends `payload` to every address (dotted IPv4, "255.255.255.255" among them) at `port`,
  // leaving through `interfaceName` when it is not empty. Raises EOstrelError when a send fails.
  virtual void Send(const std::vector<std::uint8_t>& payload,
                    const std::vector<std::string>& addresses, std::uint16_t port,
                    const std::string& interfaceName) = 0;
};

} // namespace ostrel::os
