#pragma once

#ifndef Q_MOC_RUN
#include "core/lookup/WhoisLookup.h"
#endif

#include <QDialog>
#include <QTimer>

#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

namespace ostrel::gui {

// One answer of the WHOIS dialog: a bold title that collapses and expands a read-only,
// unwrapped monospaced text.
class TWhoisResultPanel : public QWidget {
  Q_OBJECT

public:
  TWhoisResultPanel(const QString& caption, const QString& text, QWidget* parent = nullptr);

  [[nodiscard]] QString Caption() const;
  [[nodiscard]] QString Text() const;
  [[nodiscard]] bool Expanded() const;
  void SetExpanded(bool expanded);
  [[nodiscard]] QToolButton* Title() const { return FTitle; }

private:
  QToolButton* FTitle = nullptr;
  QPlainTextEdit* FText = nullptr;
};

// "WhoIs" (Tdlg_ost_WhoIs): looks the entries of eDomain up, all at the same time on worker
// threads, and shows one panel per entry. The dialog stays usable while the servers answer.
class TWhoisDialog : public QDialog {
  Q_OBJECT

public:
  TWhoisDialog(lookup::TWhoisQueryFunction query, lookup::TNameToAddress resolve,
               QWidget* parent = nullptr);
  ~TWhoisDialog() override;

  // The server table of eServer (key=host lines) replaces the built-in one.
  void SetServers(const lookup::TWhoisServerTable& servers);
  void SetQuery(const QString& text);
  // "Search": starts the lookups; ignored while a search runs.
  void Search();
  [[nodiscard]] bool Searching() const { return FPending != nullptr; }
  [[nodiscard]] QList<TWhoisResultPanel*> Panels() const;

  // Opens the dialog with a query, searching at once when it is not empty.
  static void Execute(QWidget* parent, const QString& query, lookup::TNameToAddress resolve);

signals:
  void SearchFinished();

private:
  struct TPending;
  void PollSearch();
  void ShowResults(const std::vector<lookup::TWhoisResult>& results);
  [[nodiscard]] lookup::TWhoisServerTable Servers() const;

  lookup::TWhoisQueryFunction FQuery;
  lookup::TNameToAddress FResolve;
  QLineEdit* FDomain = nullptr;
  QCheckBox* FConvert = nullptr;
  QListWidget* FServer = nullptr;
  QPushButton* FSearch = nullptr;
  QLabel* FStatus = nullptr;
  QScrollArea* FFlipContainer = nullptr;
  QVBoxLayout* FPanels = nullptr;
  std::shared_ptr<TPending> FPending; // the search that runs, shared with its worker thread
  QTimer FPoll;
};

} // namespace ostrel::gui
