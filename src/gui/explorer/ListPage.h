#pragma once

#ifndef Q_MOC_RUN
#include "core/explorer/PageTables.h"
#endif
#include "gui/explorer/ExplorerPage.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class QLabel;
class QToolButton;
class QTreeWidget;

namespace ostrel::gui {

// What one load of a list page read: the reader's status (0 = success) and the rows.
struct TListLoad {
  std::uint32_t Status = 0;
  explorer::TPageTable Table;
  std::string Error; // the message of a reader that raised instead of returning a status
};

// A list page of the explorer: a read-only report list and a status bar with a refresh button.
// Load runs the page's reader on a worker thread and shows "Loading...please wait" meanwhile;
// then the rows and "%d item(s)", or the text of the reader's status. Cancel (also the status
// bar's button while a load runs) abandons the running load: its result is dropped when it comes.
// The page is loaded until the next Bind.
class TListPage : public TExplorerPage {
  Q_OBJECT

public:
  // Runs on a worker thread with the bound device; must not touch widgets.
  using TReader = std::function<TListLoad(const TExplorerTarget& target)>;
  // A row's context action; runs on a worker thread with the row's texts; 0 = done.
  using TRowAction =
      std::function<std::uint32_t(const TExplorerTarget& target, const QStringList& row)>;

  // listName: the list's object name and export name ("ShareList"); statusName: the status
  // bar's ("tbShares"). columns: the captions shown before the first load.
  TListPage(const QString& listName, const QString& statusName,
            std::vector<explorer::TPageColumn> columns, TReader reader, QWidget* parent = nullptr);
  ~TListPage() override;
  TListPage(const TListPage&) = delete;
  TListPage& operator=(const TListPage&) = delete;

  // A failed load still counts as loaded (the next visit does not retry; the refresh button
  // does), for readers whose failure is not worth repeating on every visit.
  void SetLoadedOnError(bool value) { FLoadedOnError = value; }
  // Adds an entry to the list's context menu. confirm(row) is the question asked first.
  void AddRowAction(const QString& name, const QString& caption,
                    std::function<QString(const QStringList& row)> confirm, TRowAction action);

  void Bind(const TExplorerTarget& target) override;
  void Load(bool force) override;
  [[nodiscard]] bool IsBusy() const override { return FBusy; }
  void Cancel() override;
  [[nodiscard]] QString ExportName() const override { return FListName; }
  bool Export(const QString& fileName, QString& error) const override;

  [[nodiscard]] bool Loaded() const { return FLoaded; }
  [[nodiscard]] QTreeWidget* List() const { return FList; }
  [[nodiscard]] QString StatusText() const;
  // Runs the named context action on the row at index (as the menu does, confirmation first).
  void RunRowAction(const QString& name, int row);

  // The status bar's empty text.
  static QString EmptyText();

private:
  struct TRowActionEntry {
    QString Name;
    QString Caption;
    std::function<QString(const QStringList&)> Confirm;
    TRowAction Action;
  };
  // The worker threads reach the page only through this, and only while it is alive.
  struct TGuard {
    std::mutex Lock;
    bool Alive = true;
  };

  void SetStatus(const QString& text);
  void SetBusy(bool busy);
  void ShowColumns(const std::vector<explorer::TPageColumn>& columns);
  void Finished(std::uint64_t generation, const TListLoad& load);
  void ShowMenu(const QPoint& point);
  // Runs work on a worker thread; done(result) then runs on the interface thread unless the page
  // is gone.
  void RunWorker(std::function<void()> work);
  [[nodiscard]] QStringList RowTexts(int row) const;

  QString FListName;
  TReader FReader;
  QTreeWidget* FList = nullptr;
  QLabel* FStatus = nullptr;
  QToolButton* FRefresh = nullptr;
  std::vector<explorer::TPageColumn> FDesignColumns;
  explorer::TPageTable FTable; // what the list shows, for the export
  std::vector<TRowActionEntry> FActions;
  TExplorerTarget FTarget;
  bool FBound = false;
  bool FLoaded = false;
  bool FBusy = false;
  bool FLoadedOnError = false;
  std::uint64_t FGeneration = 0; // a load's result counts only while this is unchanged
  std::shared_ptr<TGuard> FGuard = std::make_shared<TGuard>();
  std::vector<std::thread> FWorkers;
};

} // namespace ostrel::gui
