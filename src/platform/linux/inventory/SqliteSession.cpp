#include "platform/linux/inventory/SqliteSession.h"

#include "core/inventory/InventoryStore.h"

#include <fmt/format.h>
#include <sqlite3.h>

#include <variant>

namespace ostrel::platform::linux_os {

using inventory::EInventoryError;

void TSqliteSession::TStatementDeleter::operator()(sqlite3_stmt* statement) const {
  sqlite3_finalize(statement);
}

TSqliteSession::TSqliteSession(const std::filesystem::path& file, bool writable)
    : FFile(file), FWritable(writable) {
  std::error_code error;
  if (!writable && !std::filesystem::exists(file, error))
    throw EInventoryError(fmt::format(
        "{} holds no inventory yet: store a scan first (ostrel-cli scan ... --inventory)",
        file.string()));
  if (writable && file.has_parent_path()) {
    std::filesystem::create_directories(file.parent_path(), error);
    if (error)
      throw EInventoryError(fmt::format("cannot make the folder of the inventory {}: {}",
                                        file.string(), error.message()));
  }
  const int flags = (writable ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE : SQLITE_OPEN_READONLY) |
                    SQLITE_OPEN_NOMUTEX;
  const int code = sqlite3_open_v2(file.c_str(), &FDatabase, flags, nullptr);
  if (code != SQLITE_OK) {
    const std::string reason =
        FDatabase != nullptr ? sqlite3_errmsg(FDatabase) : sqlite3_errstr(code);
    sqlite3_close(FDatabase);
    FDatabase = nullptr;
    throw EInventoryError(fmt::format("cannot open the inventory {}: {}", file.string(), reason));
  }
  sqlite3_extended_result_codes(FDatabase, 1);
  sqlite3_busy_timeout(FDatabase, kBusyTimeoutMs);
  // SQLite opens a file it may not write read-only without saying so.
  if (writable && sqlite3_db_readonly(FDatabase, "main") == 1) {
    sqlite3_close(FDatabase);
    FDatabase = nullptr;
    throw EInventoryError(
        fmt::format("cannot write the inventory {}: the file is read-only; it was left as it is",
                    file.string()));
  }
}

TSqliteSession::~TSqliteSession() {
  FStatements.clear();
  sqlite3_close(FDatabase);
}

std::string TSqliteSession::Location() const {
  return FFile.string();
}

void TSqliteSession::Fail(int code, std::string_view doing) const {
  std::string reason = sqlite3_errmsg(FDatabase);
  switch (code & 0xFF) {
  case SQLITE_NOTADB:
  case SQLITE_CORRUPT:
    reason += " (the file is damaged, or it is no database)";
    break;
  case SQLITE_READONLY:
  case SQLITE_CANTOPEN:
  case SQLITE_PERM:
    reason += " (the file or its folder cannot be written)";
    break;
  case SQLITE_BUSY:
  case SQLITE_LOCKED:
    reason += fmt::format(" (another program held it for more than {} s)", kBusyTimeoutMs / 1000);
    break;
  default:
    break;
  }
  throw EInventoryError(fmt::format("cannot {} the inventory {}: {}; it was left as it was", doing,
                                    FFile.string(), reason));
}

sqlite3_stmt* TSqliteSession::Prepare(std::string_view sql, const inventory::TSqlParams& params) {
  auto found = FStatements.find(std::string(sql));
  if (found == FStatements.end()) {
    sqlite3_stmt* statement = nullptr;
    const int code = sqlite3_prepare_v3(FDatabase, sql.data(), static_cast<int>(sql.size()),
                                        SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
    if (code != SQLITE_OK)
      Fail(code, "read");
    found = FStatements.emplace(std::string(sql), TStatement(statement)).first;
  }
  sqlite3_stmt* statement = found->second.get();
  sqlite3_reset(statement);
  sqlite3_clear_bindings(statement);
  for (std::size_t i = 0; i < params.size(); ++i) {
    const int index = static_cast<int>(i) + 1;
    const int code =
        std::holds_alternative<std::int64_t>(params[i])
            ? sqlite3_bind_int64(statement, index, std::get<std::int64_t>(params[i]))
            : sqlite3_bind_text64(statement, index, std::get<std::string>(params[i]).data(),
                                  std::get<std::string>(params[i]).size(), SQLITE_TRANSIENT,
                                  SQLITE_UTF8);
    if (code != SQLITE_OK)
      Fail(code, "write");
  }
  return statement;
}

void TSqliteSession::Execute(std::string_view sql, const inventory::TSqlParams& params) {
  sqlite3_stmt* statement = Prepare(sql, params);
  int code = SQLITE_ROW;
  while (code == SQLITE_ROW)
    code = sqlite3_step(statement);
  sqlite3_reset(statement);
  if (code != SQLITE_DONE)
    Fail(code, "write");
}

std::vector<inventory::TSqlRow> TSqliteSession::Query(std::string_view sql,
                                                      const inventory::TSqlParams& params) {
  sqlite3_stmt* statement = Prepare(sql, params);
  std::vector<inventory::TSqlRow> rows;
  const int columns = sqlite3_column_count(statement);
  int code = SQLITE_ROW;
  while ((code = sqlite3_step(statement)) == SQLITE_ROW) {
    inventory::TSqlRow row;
    row.reserve(static_cast<std::size_t>(columns));
    for (int column = 0; column < columns; ++column) {
      const auto* text = sqlite3_column_text(statement, column);
      const int size = sqlite3_column_bytes(statement, column);
      row.emplace_back(text == nullptr ? std::string()
                                       : std::string(reinterpret_cast<const char*>(text),
                                                     static_cast<std::size_t>(size)));
    }
    rows.push_back(std::move(row));
  }
  sqlite3_reset(statement);
  if (code != SQLITE_DONE)
    Fail(code, "read");
  return rows;
}

void TSqliteSession::BeginWrite() {
  Execute("BEGIN IMMEDIATE");
}

void TSqliteSession::BeginRead() {
  Execute("BEGIN");
}

void TSqliteSession::Commit() {
  Execute("COMMIT");
}

void TSqliteSession::Rollback() noexcept {
  if (sqlite3_get_autocommit(FDatabase) == 0)
    sqlite3_exec(FDatabase, "ROLLBACK", nullptr, nullptr, nullptr);
}

void TSqliteSession::PrepareForWriting() {
  if (!FWritable)
    return;
  // Readers go on reading while a scan is stored.
  const auto mode = Query("PRAGMA journal_mode = WAL");
  if (mode.empty() || mode[0].at(0) != "wal")
    throw EInventoryError(
        fmt::format("cannot switch the inventory {} to write-ahead logging", FFile.string()));
  Execute("PRAGMA foreign_keys = ON");
  // With the log, a commit is safe from a crash of the program; only a power cut may take back
  // the last scans stored.
  Execute("PRAGMA synchronous = NORMAL");
}

} // namespace ostrel::platform::linux_os
