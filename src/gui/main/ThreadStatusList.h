#pragma once

#include <QIcon>
#include <QList>
#include <QString>
#include <QTimer>
#include <QTreeWidget>

#include <cstddef>

namespace ostrel::gui {

class TTheme;

// The thread-status list of a range scan: one row per address with its state icon and elapsed
// time. Built for ranges of 65,536 addresses: rows go in together in batches, a row's icon is only
// set when its state changes, and the selection follows the row that finished last at most
// twenty times a second, since every selection change makes the view lay out all of its rows.
class TThreadStatusList final : public QTreeWidget {
public:
  TThreadStatusList(const TTheme& theme, QWidget* parent);
  ~TThreadStatusList() override;
  TThreadStatusList(const TThreadStatusList&) = delete;
  TThreadStatusList& operator=(const TThreadStatusList&) = delete;

  // Removes every row, also those still waiting to go in.
  void ClearRows();
  // Adds a row after the last; it shows once a batch is full or a later call needs it.
  void AddRow(const QString& caption, const QString& address);
  // Sets the state icon of a row by its theme name ("" for none).
  void SetRowIcon(std::size_t row, const QString& name);
  // Sets the elapsed-time cell; focus selects the row and scrolls it into view.
  void SetRowTime(std::size_t row, const QString& text, bool focus);
  // Puts waiting rows in and selects the row to be focused now.
  void Flush();
  // Icons again from the theme, after it changed.
  void RefreshIcons();

private:
  QTreeWidgetItem* Row(std::size_t row);
  void FlushRows();
  void ApplyFocus();
  [[nodiscard]] QIcon StateIcon(const QString& name) const; // the theme's icon, none for ""

  const TTheme& FTheme;
  QList<QTreeWidgetItem*> FPending; // rows not in the list yet
  int FFocusRow = -1;               // the row to select when the focus timer fires
  QTimer FFocusTimer;
};

} // namespace ostrel::gui
