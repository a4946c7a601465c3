#include "platform/linux/inventory/InventoryStores.h"

#include "platform/linux/inventory/PostgresSession.h"
#include "platform/linux/inventory/SqliteSession.h"

namespace ostrel::platform::linux_os {

std::unique_ptr<inventory::IInventoryStore>
OpenInventoryStore(const inventory::TInventoryLocation& location,
                   inventory::TInventoryAccess access) {
  const bool write = access == inventory::TInventoryAccess::Write;
  std::unique_ptr<inventory::ISqlSession> session;
  if (location.Kind == inventory::TInventoryLocation::TKind::SQLite)
    session = std::make_unique<TSqliteSession>(location.File, write);
  else
    session = std::make_unique<TPostgresSession>(location.Url, write);
  return std::make_unique<inventory::TSqlInventoryStore>(std::move(session), access);
}

} // namespace ostrel::platform::linux_os
