#pragma once

#include "core/inventory/InventoryLocation.h"
#include "core/inventory/SqlInventoryStore.h"

#include <memory>

namespace ostrel::platform::linux_os {

// The inventory at a location: a SQLite file or a PostgreSQL database. Raises EInventoryError
// when it cannot be opened for that access; nothing was changed then.
[[nodiscard]] std::unique_ptr<inventory::IInventoryStore>
OpenInventoryStore(const inventory::TInventoryLocation& location,
                   inventory::TInventoryAccess access);

} // namespace ostrel::platform::linux_os
