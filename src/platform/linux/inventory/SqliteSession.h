#pragma once

#include "core/inventory/SqlSession.h"

#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>

struct sqlite3;
struct sqlite3_stmt;

namespace ostrel::platform::linux_os {

// A connection to an inventory file through SQLite. Writers take the file's write lock for a
// whole transaction and wait up to kBusyTimeoutMs for another process to release it. The file
// is only changed by statements the store runs; opening it changes nothing.
class TSqliteSession final : public inventory::ISqlSession {
public:
  static constexpr int kBusyTimeoutMs = 30000;

  // writable false opens the file read-only and needs it to exist. Raises EInventoryError when
  // the file cannot be opened, or cannot be written although writable is true.
  TSqliteSession(const std::filesystem::path& file, bool writable);
  ~TSqliteSession() override;
  TSqliteSession(const TSqliteSession&) = delete;
  TSqliteSession& operator=(const TSqliteSession&) = delete;

  [[nodiscard]] inventory::TSqlDialect Dialect() const override {
    return inventory::TSqlDialect::SQLite;
  }
  [[nodiscard]] std::string Location() const override;
  void Execute(std::string_view sql, const inventory::TSqlParams& params = {}) override;
  std::vector<inventory::TSqlRow> Query(std::string_view sql,
                                        const inventory::TSqlParams& params = {}) override;
  void BeginWrite() override;
  void BeginRead() override;
  void Commit() override;
  void Rollback() noexcept override;
  void PrepareForWriting() override;

private:
  struct TStatementDeleter {
    void operator()(sqlite3_stmt* statement) const;
  };
  using TStatement = std::unique_ptr<sqlite3_stmt, TStatementDeleter>;

  sqlite3_stmt* Prepare(std::string_view sql, const inventory::TSqlParams& params);
  [[noreturn]] void Fail(int code, std::string_view doing) const;

  std::filesystem::path FFile;
  bool FWritable;
  sqlite3* FDatabase = nullptr;
  std::unordered_map<std::string, TStatement> FStatements; // prepared once per SQL text
};

} // namespace ostrel::platform::linux_os
