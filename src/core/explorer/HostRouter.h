#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ostrel::explorer {

// The status a reader answers when this build has nothing that serves the request.
inline constexpr std::uint32_t kStatusNotSupported = 50;

// True when host names this machine: "", ".", "localhost", an address of 127.0.0.0/8, "::1",
// or one of localNames (the machine's own host names and addresses), names compared without
// regard to case. Leading backslashes ("\\\\host") are ignored.
[[nodiscard]] bool IsLocalHost(std::string_view host, const std::vector<std::string>& localNames);

// True for the statuses of a remote call that never reached its service: the host, its
// network path or its RPC endpoint could not be reached, or no answer came before the deadline.
[[nodiscard]] bool IsConnectionError(std::uint32_t status);

// Sends a request for this machine to the local reader, with the host "" it expects, and any
// other host to the remote reader. Either reader may be null (nothing serves that side).
template <typename TReader> class THostRouter {
public:
  THostRouter(std::unique_ptr<TReader> local, std::unique_ptr<TReader> remote,
              std::vector<std::string> localNames)
      : FLocal(std::move(local)), FRemote(std::move(remote)), FLocalNames(std::move(localNames)) {}

protected:
  struct TRoute {
    TReader* Reader; // null when nothing serves the host
    std::string Host;
  };
  [[nodiscard]] TRoute Route(const std::string& host) const {
    if (IsLocalHost(host, FLocalNames))
      return {FLocal.get(), std::string()};
    return {FRemote.get(), host};
  }

private:
  std::unique_ptr<TReader> FLocal;
  std::unique_ptr<TReader> FRemote;
  std::vector<std::string> FLocalNames;
};

} // namespace ostrel::explorer
