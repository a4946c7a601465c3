#pragma once

#include "core/inventory/SqlSession.h"

#include <memory>
#include <string>
#include <unordered_map>

struct pg_conn;

namespace ostrel::platform::linux_os {

// A connection to an inventory on a PostgreSQL server through libpq. Writers of one database
// take one transaction-scoped advisory lock, so that scans from several machines are stored one
// after the other. Messages show the URL without its password.
class TPostgresSession final : public inventory::ISqlSession {
public:
  static constexpr int kConnectTimeoutSeconds = 10;
  static constexpr int kLockTimeoutMs = 60000;

  // Raises EInventoryError when the server cannot be reached or refuses the login.
  TPostgresSession(const std::string& url, bool writable);
  ~TPostgresSession() override;
  TPostgresSession(const TPostgresSession&) = delete;
  TPostgresSession& operator=(const TPostgresSession&) = delete;

  [[nodiscard]] inventory::TSqlDialect Dialect() const override {
    return inventory::TSqlDialect::PostgreSQL;
  }
  [[nodiscard]] std::string Location() const override { return FShownUrl; }
  void Execute(std::string_view sql, const inventory::TSqlParams& params = {}) override;
  std::vector<inventory::TSqlRow> Query(std::string_view sql,
                                        const inventory::TSqlParams& params = {}) override;
  void BeginWrite() override;
  void BeginRead() override;
  void Commit() override;
  void Rollback() noexcept override;
  void PrepareForWriting() override {}

private:
  std::vector<inventory::TSqlRow> Run(std::string_view sql, const inventory::TSqlParams& params);

  std::string FShownUrl;
  bool FWritable;
  pg_conn* FConnection = nullptr;
  std::unordered_map<std::string, std::string> FPrepared; // SQL text -> statement name
};

// "?" placeholders as PostgreSQL's "$1", "$2" ...; a "?" inside a quoted literal stays.
[[nodiscard]] std::string NumberedPlaceholders(std::string_view sql);

} // namespace ostrel::platform::linux_os
