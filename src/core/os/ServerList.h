#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ostrel::os {

// One server of a browse list.
struct TBrowsedServer {
  std::string Name;
  std::string Comment;
};

// The browse list a workgroup's master browser keeps (NetServerEnum, all server types). Returns
// 0 or a Windows status code; blocks at most the backend's deadline; thread-safe.
class IServerList {
public:
  virtual ~IServerList() = default;
  virtual std::uint32_t ServerEnum(const std::string& workgroup,
                                   std::vector<TBrowsedServer>& servers) = 0;
};

} // namespace ostrel::os
