#include "core/explorer/linux/ProcReadings.h"

#include <charconv>
#include <vector>

namespace ostrel::explorer {

namespace {

std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const auto end = text.find('\n');
    lines.push_back(text.substr(0, end));
    if (end == std::string_view::npos)
      break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

std::vector<std::string_view> Words(std::string_view text) {
  std::vector<std::string_view> words;
  std::size_t at = 0;
  while (at < text.size()) {
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t'))
      ++at;
    const auto start = at;
    while (at < text.size() && text[at] != ' ' && text[at] != '\t')
      ++at;
    if (at > start)
      words.push_back(text.substr(start, at - start));
  }
  return words;
}

std::optional<std::uint64_t> Number(std::string_view word) {
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
  if (error != std::errc{} || end != word.data() + word.size())
    return std::nullopt;
  return value;
}

// The numbers of words[first..first+count); nullopt when any is missing or not a number.
std::optional<std::vector<std::uint64_t>> Numbers(const std::vector<std::string_view>& words,
                                                  std::size_t first, std::size_t count) {
  if (words.size() < first + count)
    return std::nullopt;
  std::vector<std::uint64_t> numbers;
  for (std::size_t i = first; i < first + count; ++i) {
    const auto value = Number(words[i]);
    if (!value)
      return std::nullopt;
    numbers.push_back(*value);
  }
  return numbers;
}

} // namespace

std::map<std::string, TCpuTimes> ParseProcStat(std::string_view text) {
  std::map<std::string, TCpuTimes> processors;
  for (const auto line : Lines(text)) {
    const auto words = Words(line);
    if (words.empty() || !words[0].starts_with("cpu"))
      continue;
    const auto suffix = words[0].substr(3);
    if (!suffix.empty() && !Number(suffix))
      continue;
    // Older kernels stop after irq and softirq; steal is counted when present.
    auto values = Numbers(words, 1, 8);
    if (!values)
      values = Numbers(words, 1, 7);
    if (!values)
      continue;
    values->resize(8, 0);
    const auto& v = *values;
    processors[suffix.empty() ? "_Total" : std::string(suffix)] =
        TCpuTimes{v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]};
  }
  return processors;
}

std::map<std::string, std::uint64_t> ParseMeminfo(std::string_view text) {
  std::map<std::string, std::uint64_t> values;
  for (const auto line : Lines(text)) {
    const auto colon = line.find(':');
    if (colon == std::string_view::npos)
      continue;
    const auto words = Words(line.substr(colon + 1));
    if (words.empty())
      continue;
    const auto value = Number(words[0]);
    if (!value)
      continue;
    const bool kilobytes = words.size() > 1 && words[1] == "kB";
    values[std::string(line.substr(0, colon))] = kilobytes ? *value * 1024 : *value;
  }
  return values;
}

std::map<std::string, std::uint64_t> ParseVmstat(std::string_view text) {
  std::map<std::string, std::uint64_t> values;
  for (const auto line : Lines(text)) {
    const auto words = Words(line);
    if (words.size() != 2)
      continue;
    if (const auto value = Number(words[1]))
      values[std::string(words[0])] = *value;
  }
  return values;
}

std::map<std::string, TInterfaceCounters> ParseNetDev(std::string_view text) {
  std::map<std::string, TInterfaceCounters> interfaces;
  for (const auto line : Lines(text)) {
    const auto colon = line.find(':');
    if (colon == std::string_view::npos)
      continue;
    const auto names = Words(line.substr(0, colon));
    const auto values = Numbers(Words(line.substr(colon + 1)), 0, 16);
    if (names.size() != 1 || !values)
      continue;
    const auto& v = *values;
    interfaces[std::string(names[0])] = TInterfaceCounters{v[0], v[1], v[8], v[9]};
  }
  return interfaces;
}

std::map<std::string, TDiskCounters> ParseDiskStats(std::string_view text,
                                                    const std::set<std::string>& wholeDisks) {
  std::map<std::string, TDiskCounters> disks;
  for (const auto line : Lines(text)) {
    const auto words = Words(line);
    if (words.size() < 14 || !wholeDisks.contains(std::string(words[2])))
      continue;
    const auto values = Numbers(words, 3, 11);
    if (!values)
      continue;
    const auto& v = *values;
    // reads, merged, sectors, ms; writes, merged, sectors, ms; in flight, busy ms, weighted ms
    disks[std::string(words[2])] = TDiskCounters{v[0], v[2], v[4], v[6], v[8], v[9]};
  }
  return disks;
}

std::optional<TProcessCounters> ParseProcessStat(std::string_view text) {
  const auto open = text.find(" (");
  const auto close = text.rfind(')');
  if (open == std::string_view::npos || close == std::string_view::npos || close < open + 2)
    return std::nullopt;
  const auto pid = Number(text.substr(0, open));
  if (!pid || *pid > UINT32_MAX)
    return std::nullopt;
  // Fields from the state on: state is field 3, utime 14, stime 15, threads 20, vsize 23, rss 24.
  // Priority and nice, between them, may be negative: only the fields used are read as numbers.
  const auto words = Words(text.substr(close + 1));
  if (words.size() < 22)
    return std::nullopt;
  const auto userTicks = Number(words[11]);
  const auto systemTicks = Number(words[12]);
  const auto threads = Number(words[17]);
  const auto virtualBytes = Number(words[20]);
  const auto residentPages = Number(words[21]);
  if (!userTicks || !systemTicks || !threads || !virtualBytes || !residentPages)
    return std::nullopt;
  TProcessCounters process;
  process.Pid = static_cast<std::uint32_t>(*pid);
  process.Name = std::string(text.substr(open + 2, close - open - 2));
  process.CpuTicks = *userTicks + *systemTicks;
  process.Threads = *threads;
  process.VirtualBytes = *virtualBytes;
  process.ResidentPages = *residentPages;
  return process;
}

std::string ProcessInstanceName(const TProcessCounters& process) {
  return process.Name + "_" + std::to_string(process.Pid);
}

} // namespace ostrel::explorer
