#pragma once

#include "core/inventory/InventoryStore.h"
#include "core/inventory/SqlSession.h"

#include <memory>

namespace ostrel::inventory {

// The version of the inventory's tables that this program writes. Older inventories are brought
// forward when opened for writing; a newer one is refused and left as it is.
inline constexpr int kInventorySchemaVersion = 1;

enum class TInventoryAccess {
  Read,  // list what is stored; the database must hold an inventory of a version this reads
  Write, // store scans too; an empty database gets the tables
};

// The inventory over an SQL database (SQLite or PostgreSQL; the session speaks the dialect).
// Raises EInventoryError from the constructor when the database cannot be used: a newer schema,
// a file that holds something else, no inventory to read.
class TSqlInventoryStore final : public IInventoryStore {
public:
  TSqlInventoryStore(std::unique_ptr<ISqlSession> session, TInventoryAccess access);

  std::vector<TDeviceOutcome> StoreScan(TScanRecord& scan,
                                        const std::vector<model::TNetObject>& devices,
                                        const std::vector<net::TIPv4>& scanned) override;
  [[nodiscard]] std::vector<TInventoryDevice> Devices() override;
  [[nodiscard]] std::vector<TChangeEntry> Changes(std::int64_t since,
                                                  const std::string& key = {}) override;
  [[nodiscard]] std::vector<TScanRecord> Scans() override;
  bool SetKnown(const std::string& key, bool known, const std::string& owner,
                const std::string& note) override;
  [[nodiscard]] std::string Location() const override;

  // The schema version the database holds; 0 for one without an inventory.
  [[nodiscard]] int SchemaVersion();

private:
  void PrepareSchema(TInventoryAccess access);
  // -1 when the database holds no inventory tables.
  int ReadSchemaVersion();
  void Migrate();
  template <typename TWork> auto InTransaction(bool write, TWork&& work);

  std::unique_ptr<ISqlSession> FSession;
};

} // namespace ostrel::inventory
