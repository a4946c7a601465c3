#include "platform/linux/inventory/PostgresSession.h"

#include "core/inventory/InventoryLocation.h"
#include "core/inventory/InventoryStore.h"

#include <fmt/format.h>
#include <libpq-fe.h>

#include <memory>
#include <variant>

namespace ostrel::platform::linux_os {
namespace {

using inventory::EInventoryError;

// The key of the advisory lock that writers of an inventory take ("Ostrl").
constexpr std::int64_t kWriterLock = 0x4F7374726C;

struct TResultDeleter {
  void operator()(PGresult* result) const { PQclear(result); }
};
using TResult = std::unique_ptr<PGresult, TResultDeleter>;

// libpq ends its messages with a line break.
std::string PgMessage(const char* message) {
  std::string text = message == nullptr ? "" : message;
  while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
    text.pop_back();
  return text;
}

// Server notices ("relation already exists, skipping") are no business of the user.
void IgnoreNotice(void*, const char*) {}

} // namespace

std::string NumberedPlaceholders(std::string_view sql) {
  std::string text;
  int number = 0;
  bool quoted = false;
  for (const char c : sql) {
    if (c == '\'')
      quoted = !quoted;
    if (c == '?' && !quoted)
      text += "$" + std::to_string(++number);
    else
      text += c;
  }
  return text;
}

TPostgresSession::TPostgresSession(const std::string& url, bool writable)
    : FShownUrl(inventory::RedactedUrl(url)), FWritable(writable) {
  const std::string timeout = std::to_string(kConnectTimeoutSeconds);
  const char* keywords[] = {"dbname", "connect_timeout", "application_name", nullptr};
  const char* values[] = {url.c_str(), timeout.c_str(), "ostrel", nullptr};
  // The URL is expanded; parameters it names itself win over the time-out given here.
  FConnection = PQconnectdbParams(keywords, values, 1);
  if (FConnection == nullptr)
    throw EInventoryError(
        fmt::format("cannot connect to the inventory {}: out of memory", FShownUrl));
  if (PQstatus(FConnection) != CONNECTION_OK) {
    const std::string reason = PgMessage(PQerrorMessage(FConnection));
    PQfinish(FConnection);
    FConnection = nullptr;
    throw EInventoryError(fmt::format("cannot connect to the inventory {}: {}", FShownUrl, reason));
  }
  PQsetNoticeProcessor(FConnection, IgnoreNotice, nullptr);
  Execute(fmt::format("SET lock_timeout = {}", kLockTimeoutMs));
}

TPostgresSession::~TPostgresSession() {
  PQfinish(FConnection);
}

std::vector<inventory::TSqlRow> TPostgresSession::Run(std::string_view sql,
                                                      const inventory::TSqlParams& params) {
  const std::string key(sql);
  auto found = FPrepared.find(key);
  if (found == FPrepared.end()) {
    const std::string name = "ostrel" + std::to_string(FPrepared.size() + 1);
    const TResult prepared(
        PQprepare(FConnection, name.c_str(), NumberedPlaceholders(sql).c_str(), 0, nullptr));
    if (PQresultStatus(prepared.get()) != PGRES_COMMAND_OK)
      throw EInventoryError(fmt::format("the inventory {} refused a statement: {}", FShownUrl,
                                        PgMessage(PQresultErrorMessage(prepared.get()))));
    found = FPrepared.emplace(key, name).first;
  }
  std::vector<std::string> texts;
  texts.reserve(params.size());
  for (const auto& param : params)
    texts.push_back(std::holds_alternative<std::int64_t>(param)
                        ? std::to_string(std::get<std::int64_t>(param))
                        : std::get<std::string>(param));
  std::vector<const char*> values;
  values.reserve(texts.size());
  for (const auto& text : texts)
    values.push_back(text.c_str());
  const TResult result(PQexecPrepared(FConnection, found->second.c_str(),
                                      static_cast<int>(values.size()), values.data(), nullptr,
                                      nullptr, 0));
  const auto status = PQresultStatus(result.get());
  if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
    std::string reason = PgMessage(PQresultErrorMessage(result.get()));
    if (reason.empty())
      reason = PgMessage(PQerrorMessage(FConnection));
    throw EInventoryError(fmt::format("the inventory {} could not be {}: {}; it was left as it was",
                                      FShownUrl, FWritable ? "written" : "read", reason));
  }
  std::vector<inventory::TSqlRow> rows;
  const int count = PQntuples(result.get());
  const int columns = PQnfields(result.get());
  rows.reserve(static_cast<std::size_t>(count));
  for (int row = 0; row < count; ++row) {
    inventory::TSqlRow cells;
    cells.reserve(static_cast<std::size_t>(columns));
    for (int column = 0; column < columns; ++column)
      cells.emplace_back(PQgetvalue(result.get(), row, column),
                         static_cast<std::size_t>(PQgetlength(result.get(), row, column)));
    rows.push_back(std::move(cells));
  }
  return rows;
}

void TPostgresSession::Execute(std::string_view sql, const inventory::TSqlParams& params) {
  (void)Run(sql, params);
}

std::vector<inventory::TSqlRow> TPostgresSession::Query(std::string_view sql,
                                                        const inventory::TSqlParams& params) {
  return Run(sql, params);
}

void TPostgresSession::BeginWrite() {
  Execute("BEGIN ISOLATION LEVEL READ COMMITTED");
  // Every writer of the inventory waits here for the one before it to commit.
  Execute("SELECT pg_advisory_xact_lock(CAST(? AS BIGINT))", {kWriterLock});
}

void TPostgresSession::BeginRead() {
  Execute("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY");
}

void TPostgresSession::Commit() {
  Execute("COMMIT");
}

void TPostgresSession::Rollback() noexcept {
  if (PQtransactionStatus(FConnection) != PQTRANS_IDLE)
    PQclear(PQexec(FConnection, "ROLLBACK"));
}

} // namespace ostrel::platform::linux_os
