#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace ostrel::inventory {

// A value bound to a "?" placeholder. Values are always bound, never written into the SQL text.
using TSqlValue = std::variant<std::int64_t, std::string>;
using TSqlParams = std::vector<TSqlValue>;
// A result row: each column as text, NULL as "".
using TSqlRow = std::vector<std::string>;

enum class TSqlDialect { SQLite, PostgreSQL };

// One connection to the database that holds an inventory. Every call raises EInventoryError
// with a message that names the database (without a password) and the reason.
class ISqlSession {
public:
  virtual ~ISqlSession() = default;

  [[nodiscard]] virtual TSqlDialect Dialect() const = 0;
  // The file or server, for messages.
  [[nodiscard]] virtual std::string Location() const = 0;

  // Runs one statement with "?" placeholders.
  virtual void Execute(std::string_view sql, const TSqlParams& params = {}) = 0;
  virtual std::vector<TSqlRow> Query(std::string_view sql, const TSqlParams& params = {}) = 0;

  // Starts a transaction that no other writer of the database runs beside (other processes
  // wait for it, up to a time-out that raises).
  virtual void BeginWrite() = 0;
  // Starts a transaction that reads one consistent state.
  virtual void BeginRead() = 0;
  virtual void Commit() = 0;
  virtual void Rollback() noexcept = 0;

  // Called once the store has found the database to be one it may write (its schema is not
  // newer): switches on what writing needs (the write-ahead log of a file).
  virtual void PrepareForWriting() = 0;
};

} // namespace ostrel::inventory
