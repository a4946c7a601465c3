#include "cli/PrintCommand.h"

#include "core/devices/DeviceFile.h"
#include "core/devices/PrintLayout.h"
#include "core/model/FormatSettings.h"

#include <array>
#include <filesystem>
#include <memory>
#include <ostream>

#ifdef OSTREL_WITH_REPORT
#include "report/ReportPainter.h"

#include <QDateTime>
#include <QGuiApplication>
#endif

namespace ostrel::cli {

namespace {

struct TPrintArgs {
  std::string File;
  std::string Pdf;
  model::TPrintOptions Options;
  std::string ColumnList; // captions separated by commas; empty: the grid's default columns
};

// Captions of the list, each matched to a device-list column without regard to case.
bool SelectColumns(const std::string& list, model::TPrintOptions& options, std::ostream& err) {
  std::vector<std::string> wanted;
  std::size_t start = 0;
  while (start <= list.size()) {
    const std::size_t comma = std::min(list.find(',', start), list.size());
    if (comma > start)
      wanted.push_back(list.substr(start, comma - start));
    start = comma + 1;
  }
  auto items = devices::ParsePrintColumns(options.Columns);
  for (auto& item : items)
    item.second = false;
  for (const auto& caption : wanted) {
    bool found = false;
    for (auto& item : items) {
      if (devices::IsColumnPrinted(item.first + "=1", caption)) {
        item.second = true;
        found = true;
      }
    }
    if (!found) {
      err << "ostrel-cli print: '" << caption << "' is not a column of the device list\n";
      return false;
    }
  }
  options.Columns = devices::BuildPrintColumns(items);
  return true;
}

} // namespace

int RunPrintCommand(const TArgs& args, TCliContext& context) {
  TPrintArgs parsed;
  bool titleGiven = false;
  parsed.Options = devices::DefaultPrintOptions({});
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    const bool hasValue = i + 1 < args.size();
    if ((arg == "--pdf" || arg == "--title" || arg == "--columns") && !hasValue) {
      context.Err << "ostrel-cli print: " << arg << " needs a value\n";
      return kExitBadInput;
    }
    if (arg == "--pdf")
      parsed.Pdf = args[++i];
    else if (arg == "--title") {
      parsed.Options.Title = args[++i];
      titleGiven = true;
    } else if (arg == "--columns")
      parsed.ColumnList = args[++i];
    else if (arg == "--portrait")
      parsed.Options.Orientation = model::TPrintOrientation::Portrait;
    else if (arg == "--use-description")
      parsed.Options.MimicModel = true;
    else if (arg.starts_with("-") && arg.size() > 1) {
      context.Err << "ostrel-cli print: unknown option '" << arg << "'\n";
      return kExitBadInput;
    } else if (parsed.File.empty())
      parsed.File = arg;
    else {
      context.Err << "ostrel-cli print: give one device-list file\n";
      return kExitBadInput;
    }
  }
  if (parsed.File.empty() || parsed.Pdf.empty()) {
    context.Err << "ostrel-cli print: give a device-list file and --pdf OUT.pdf, such as 'print "
                   "devices.csv --pdf devices.pdf'\n";
    return kExitBadInput;
  }
  if (!parsed.ColumnList.empty() && !SelectColumns(parsed.ColumnList, parsed.Options, context.Err))
    return kExitBadInput;
  if (!titleGiven)
    parsed.Options.Title = std::filesystem::path(parsed.File).filename().string();

  const auto devices = devices::LoadDeviceFile(parsed.File);
  const auto table = devices::BuildReportTable(parsed.Options, devices::DefaultGridColumns(),
                                               devices, model::FixedFormatSettings());
#ifdef OSTREL_WITH_REPORT
  // Fonts need a GUI application; the command line has no display, so it draws offscreen. Qt
  // keeps argc and argv and removes the options it read, so they are fresh for every run.
  std::string name = "ostrel-cli";
  std::string option = "-platform";
  std::string platform = "offscreen";
  int argc = 3;
  std::array<char*, 4> argv = {name.data(), option.data(), platform.data(), nullptr};
  std::unique_ptr<QGuiApplication> application;
  if (QCoreApplication::instance() == nullptr)
    application = std::make_unique<QGuiApplication>(argc, argv.data());
  QString error;
  if (!report::WritePdfReport(
          table, parsed.Options.Orientation == model::TPrintOrientation::Landscape,
          QString::fromStdString(parsed.Pdf), QDateTime::currentDateTime(), &error)) {
    context.Err << "ostrel-cli print: " << error.toStdString() << '\n';
    return kExitBadInput;
  }
  context.Err << "Printed " << table.Rows.size() << " device(s) to " << parsed.Pdf << '\n';
  return kExitOk;
#else
  context.Err << "ostrel-cli print: this build has no report printer (built without Qt)\n";
  return kExitBadInput;
#endif
}

} // namespace ostrel::cli
