// What a Windows host says about its event logs: Win32_NTLogEvent objects ("Name=Value" lines,
// objects separated by an empty line) answered to every query of the event-log reader, and the
// records it makes distilled into the machine journal.
#include "../support/UserListAccounts.h"
#include "FuzzSupport.h"
#include "FuzzWmiText.h"

#include "core/explorer/MachineJournal.h"
#include "core/explorer/windows/EventLogReader.h"
#include "core/explorer/windows/EventLogRecord.h"
#include "core/model/FormatSettings.h"

#include <map>
#include <string>

namespace {

using namespace ostrel;

constexpr std::size_t kBatch = 3;

class TTextLocator final : public os::IWmiLocator {
public:
  explicit TTextLocator(std::string_view text) : FText(text) {}
  std::unique_ptr<os::IWmiServices> ConnectServer(const std::string&, const std::string&,
                                                  const std::string&, const std::string&) override {
    return std::make_unique<fuzz::TTextServices>(FText);
  }

private:
  std::string_view FText;
};

// The reader's batches checked as they pass on to the journal.
class TCheckedReader final : public os::IEventLogReader {
public:
  explicit TCheckedReader(os::IEventLogReader& inner) : FInner(inner) {}
  std::uint32_t GetContainers(const std::string& host, os::TLogContainers& containers) override {
    return FInner.GetContainers(host, containers);
  }
  std::uint32_t ReadLog(const std::string& host, const os::TLogQuery& query,
                        const os::TLogRecordSink& sink, const os::TCancelCounter* cancel) override {
    return FInner.ReadLog(
        host, query,
        [&](os::TLogRecords&& batch) {
          fuzz::Check(!batch.empty() && batch.size() <= kBatch, "bounded batch");
          for (const auto& record : batch) {
            fuzz::Check(record.EventID <= 0xFFFF, "event number of 16 bits");
            fuzz::Check(explorer::SourcePassesFilter(query.SourceFilter, record.Source),
                        "source passes the filter");
          }
          return sink(std::move(batch));
        },
        cancel);
  }

private:
  os::IEventLogReader& FInner;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = fuzz::AsText(data, size);
  TTextLocator locator(text);
  explorer::TWmiEventLogReader wmi(locator, kBatch);
  TCheckedReader reader(wmi);
  ostrel::test::TUserListAccounts accounts;
  accounts.Users.assign(1, {});
  accounts.Users[0].Name = "alice";
  accounts.Users[0].Sid = "S-1-5-21-9";
  accounts.Users[0].FullName = "Alice";
  explorer::TMachineJournal journal(
      reader, accounts, [] { return model::TDateTime::FromDate(2030, 1, 1); }, 4);
  os::TEventRecords records;
  (void)journal.ReadJournal("pc7", "PC7", records);
  for (std::size_t i = 1; i < records.size(); ++i)
    fuzz::Check(records[i - 1].Timestamp.Value <= records[i].Timestamp.Value, "sorted journal");
  const std::string file = explorer::JournalText(records, model::FixedFormatSettings());
  fuzz::Check(file.starts_with("ID;Kind;Timestamp;Source;Description;Details\r\n"), "header");

  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start <= text.size() && lines.size() < 4) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    lines.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  if (const auto time = explorer::ParseShutdownTime(lines, model::FixedFormatSettings()))
    fuzz::Check(time->IsValid(), "shutdown time is a valid date");
  if (const auto instant = explorer::CimDateTimeToTimePoint(text))
    fuzz::Check(model::TDateTime::FromTimePoint(*instant).IsValid(), "CIM date-time");
  return 0;
}
