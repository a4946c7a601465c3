#include "platform/linux/ResolvSrvLookup.h"

#include <arpa/nameser.h>
#include <netinet/in.h>
#include <resolv.h>

#include <array>

namespace ostrel::platform::linux_os {

std::vector<std::uint8_t> TResolvSrvLookup::QuerySrv(const std::string& name) {
  struct __res_state state {};
  if (res_ninit(&state) != 0)
    return {};
  std::array<unsigned char, 8192> answer{};
  const int length = res_nquery(&state, name.c_str(), ns_c_in, ns_t_srv, answer.data(),
                                static_cast<int>(answer.size()));
  res_nclose(&state);
  if (length <= 0)
    return {};
  return {answer.begin(), answer.begin() + std::min<int>(length, static_cast<int>(answer.size()))};
}

} // namespace ostrel::platform::linux_os
