#include "core/explorer/windows/EventLogReader.h"

#include "core/explorer/windows/EventLogRecord.h"
#include "core/explorer/windows/WmiReaderSupport.h"
#include "core/os/StatusCodes.h"
#include "core/remote/Wmi.h"

#include <algorithm>
#include <charconv>
#include <functional>
#include <memory>
#include <vector>

namespace ostrel::explorer {

namespace {

using ostrel::os::kAccessDenied;
using ostrel::os::kCancelled;
using ostrel::os::kInvalidParameter;
using ostrel::os::kServerUnavailable;

std::uint32_t RecordNumberOf(std::string_view text) {
  std::uint32_t number = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  return error == std::errc() && end == text.data() + text.size() ? number : 0;
}

// Characters of a filter name's tail that the host's LIKE test compares.
constexpr std::size_t kTailLength = 4;

// "Logfile='System'" and, with a source filter, a test on the host that passes every source the
// filter's rule passes, and few others; the rule itself is applied to what comes back. A source
// without a comma passes the rule only as a tail of one of the filter's names, so it either ends
// with that name's last kTailLength characters or is one of its shorter tails; a source with a
// comma is always sent.
std::string WhereClause(const os::TLogQuery& query) {
  std::string where = "Logfile=" + WqlQuote(query.SourceName);
  if (query.SourceFilter.empty())
    return where;
  std::vector<std::string> tests;
  const auto add = [&](std::string test) {
    if (std::find(tests.begin(), tests.end(), test) == tests.end())
      tests.push_back(std::move(test));
  };
  const std::string_view filter = query.SourceFilter;
  std::size_t start = 0;
  while (start <= filter.size()) {
    const std::size_t end = std::min(filter.find(',', start), filter.size());
    const std::string_view name = filter.substr(start, end - start);
    const std::size_t shortest = name.size() > kTailLength ? kTailLength : name.size() + 1;
    if (name.size() > kTailLength)
      add("SourceName like " + WqlEndsWithPattern(name.substr(name.size() - kTailLength)));
    for (std::size_t length = 0; length < shortest; ++length)
      add("SourceName=" + WqlQuote(name.substr(name.size() - length)));
    start = end + 1;
  }
  add("SourceName like '%,%'");
  std::string any;
  for (const auto& test : tests)
    any += (any.empty() ? "" : " or ") + test;
  return where + " and (" + any + ")";
}

} // namespace

std::uint32_t TWmiEventLogReader::GetContainers(const std::string& host,
                                                os::TLogContainers& containers) {
  containers.clear();
  try {
    auto services = windows::OpenCimv2(FLocator, host);
    for (const auto& log : services->ExecQuery("select LogfileName,Name from Win32_NTEventlogFile"))
      containers.push_back(
          {remote::WMIGetValue({log}, "LogfileName"), remote::WMIGetValue({log}, "Name")});
    std::erase_if(containers, [](const auto& container) { return container.Name.empty(); });
    return 0;
  } catch (const os::EWmiError& error) {
    containers = {{"Application", {}}, {"Security", {}}, {"System", {}}};
    return windows::WmiOpenStatus(error);
  }
}

std::uint32_t TWmiEventLogReader::ReadLog(const std::string& host, const os::TLogQuery& query,
                                          const os::TLogRecordSink& sink,
                                          const os::TCancelCounter* cancel) {
  std::string where;
  try {
    if (query.SourceName.empty())
      return kInvalidParameter;
    where = WhereClause(query);
  } catch (const EWqlText&) {
    return kInvalidParameter;
  }
  try {
    auto services = windows::OpenCimv2(FLocator, host);
    std::vector<std::uint32_t> numbers;
    bool cancelled = false;
    services->ExecQueryEach(
        "select RecordNumber from Win32_NTLogEvent where " + where, FBatch,
        [&](os::TInstances&& batch) {
          for (const auto& object : batch)
            if (const auto number = RecordNumberOf(remote::WMIGetValue({object}, "RecordNumber")))
              numbers.push_back(number);
          cancelled = os::IsCancelled(cancel);
          return !cancelled;
        });
    if (cancelled)
      return kCancelled;
    if (query.ReverseOrder)
      std::sort(numbers.begin(), numbers.end(), std::greater<>());
    else
      std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());

    const auto newestFirst = [&](const os::TLogRecord& a, const os::TLogRecord& b) {
      const auto x = RecordNumberOf(a.Cursor);
      const auto y = RecordNumberOf(b.Cursor);
      return query.ReverseOrder ? x > y : x < y;
    };
    for (std::size_t start = 0; start < numbers.size(); start += FBatch) {
      if (os::IsCancelled(cancel))
        return kCancelled;
      const std::size_t end = std::min(numbers.size(), start + FBatch);
      const auto [low, high] = std::minmax(numbers[start], numbers[end - 1]);
      os::TLogRecords records;
      for (const auto& object : services->ExecQuery(
               "select " + std::string(kLogEventProperties) + " from Win32_NTLogEvent where " +
               where + " and RecordNumber >= " + std::to_string(low) +
               " and RecordNumber <= " + std::to_string(high))) {
        auto record = LogRecordFromWmi(object, query.ConvertTimeToLocal);
        const auto number = RecordNumberOf(record.Cursor);
        // the host may have answered more than was asked for; keep the window's records only
        if (number >= low && number <= high &&
            SourcePassesFilter(query.SourceFilter, record.Source))
          records.push_back(std::move(record));
      }
      std::stable_sort(records.begin(), records.end(), newestFirst);
      // a record number names one record; a host that repeats one gets it shown once
      records.erase(std::unique(records.begin(), records.end(),
                                [](const os::TLogRecord& a, const os::TLogRecord& b) {
                                  return RecordNumberOf(a.Cursor) == RecordNumberOf(b.Cursor);
                                }),
                    records.end());
      if (!records.empty() && !sink(std::move(records)))
        return 0;
    }
    return 0;
  } catch (const os::EWmiError& error) {
    return windows::WmiOpenStatus(error);
  }
}

} // namespace ostrel::explorer
