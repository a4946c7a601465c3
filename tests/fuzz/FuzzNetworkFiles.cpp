// System files the local-network reader parses: resolv.conf, systemd-networkd lease and link
// state files, ISC dhclient lease files.
#include "FuzzSupport.h"
#include "platform/linux/NetworkFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace ostrel::platform::linux_os;
  const std::string_view text = ostrel::fuzz::AsText(data, size);
  (void)ParseResolvConf(text);
  (void)ParseNetworkdLease(text);
  (void)ParseNetworkdLinkState(text);
  (void)ParseDhclientLeases(text, "eth0");
  return 0;
}
