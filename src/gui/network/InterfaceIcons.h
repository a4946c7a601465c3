#pragma once

#include <QIcon>

namespace ostrel::gui {

// The interface image list: index 0 disconnected, 1 other, 2 PPP, 3 ATM, 4 IEEE 1394,
// 7 Ethernet, 8 wireless, 9 FDDI, 10 loopback, 11 tunnel, 12 mobile broadband, 13 server row,
// 14 ARP row. Drawn once and kept.
[[nodiscard]] QIcon InterfaceIcon(int imageIndex);

} // namespace ostrel::gui
