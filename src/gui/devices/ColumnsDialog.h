#pragma once

#include <QDialog>

class QHeaderView;
class QListWidget;

namespace ostrel::gui {

// "Select columns" (object name "TdlgVTCols"): every column caption in column order, ticked when
// the column is visible; OK sets each column's visibility from its tick, column 0 included.
class TColumnsDialog : public QDialog {
  Q_OBJECT

public:
  TColumnsDialog(QHeaderView& header, QWidget* parent = nullptr);

  // Applies the ticks to the header.
  void Apply();

private:
  QHeaderView& FHeader;
  QListWidget* FList = nullptr;
};

} // namespace ostrel::gui
