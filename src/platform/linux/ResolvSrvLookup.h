#pragma once

#include "core/os/SrvLookup.h"

namespace ostrel::platform::linux_os {

// SRV queries through the system's resolver configuration (res_nquery, one state per call).
class TResolvSrvLookup final : public os::ISrvLookup {
public:
  std::vector<std::uint8_t> QuerySrv(const std::string& name) override;
};

} // namespace ostrel::platform::linux_os
