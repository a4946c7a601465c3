#pragma once

#ifndef Q_MOC_RUN
#include "core/discovery/NetworkConfiguration.h"
#endif

#include <QDialog>

#include <utility>
#include <vector>

class QTreeWidget;

namespace ostrel::gui {

// The "Interface" dialog (object name "Tdlg_ost_Intf"): every property of one adapter in a
// two-column list, caption the adapter's name, one "OK" button.
class TInterfaceDialog : public QDialog {
  Q_OBJECT

public:
  TInterfaceDialog(const discovery::TAdapter& adapter, QWidget* parent = nullptr);

  // Property and value texts in the order shown.
  [[nodiscard]] static std::vector<std::pair<QString, QString>>
  PropertyRows(const discovery::TAdapter& adapter);

private:
  QTreeWidget* FList = nullptr;
};

// Shows the dialog modally.
void ShowInterfaceProperties(const discovery::TAdapter& adapter, QWidget* parent);

} // namespace ostrel::gui
