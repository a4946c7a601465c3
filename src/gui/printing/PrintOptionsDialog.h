#pragma once

#ifndef Q_MOC_RUN
#include "core/model/PrintOptions.h"
#endif

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QListWidget;

namespace ostrel::gui {

// "Print Options" (Tdlg_ost_PO): the report title, one tick per column of the Columns text and
// "Use Description if Model is empty". OK writes them back into the options.
class TPrintOptionsDialog : public QDialog {
  Q_OBJECT

public:
  TPrintOptionsDialog(const model::TPrintOptions& options, QWidget* parent = nullptr);

  // The options with the dialog's title, ticks and rule; the orientation is kept.
  [[nodiscard]] model::TPrintOptions Options() const;

  // Shows the dialog; on OK writes back into options and returns true.
  static bool Execute(QWidget* parent, model::TPrintOptions& options);

private:
  model::TPrintOptions FOptions;
  QLineEdit* FTitle = nullptr;
  QListWidget* FColumns = nullptr;
  QCheckBox* FMimicModel = nullptr;
};

} // namespace ostrel::gui
