#pragma once

#ifndef Q_MOC_RUN
#include "core/discovery/IPRangeRows.h"
#include "core/discovery/NetworkConfiguration.h"
#endif

#include <QDialog>

#include <array>
#include <optional>
#include <utility>

class QPushButton;
class QTabWidget;
class QTreeWidget;

namespace ostrel::gui {

// The "Detect IPv4 range" dialog (object name "Tdlg_ost_IntfList"): the interfaces, servers and
// ARP entries of the local configuration; OK turns the focused row of the active tab into a
// start and an end address.
class TIPRangeDialog : public QDialog {
  Q_OBJECT

public:
  TIPRangeDialog(discovery::TNetworkConfiguration& config, QWidget* parent = nullptr);

  // Reads the configuration (waiting for a refresh under way) and fills the three lists.
  void Fill();
  // The range of the focused row of the active tab; nullopt without one.
  [[nodiscard]] std::optional<std::pair<QString, QString>> Range() const;

  [[nodiscard]] QTreeWidget* Tree(int tab) const {
    return FTrees.at(static_cast<std::size_t>(tab));
  }
  [[nodiscard]] QTabWidget* Tabs() const { return FTabs; }

  static constexpr int kInterfacesTab = 0;
  static constexpr int kServersTab = 1;
  static constexpr int kARPTab = 2;

private:
  void UpdateButtons(QTreeWidget* changed);
  void CopyAddress();
  void ShowProperties();

  discovery::TNetworkConfiguration& FConfig;
  discovery::TNetworkPicture FPicture;
  QTabWidget* FTabs = nullptr;
  std::array<QTreeWidget*, 3> FTrees{};
  QPushButton* FOK = nullptr;
  QPushButton* FCopy = nullptr;
  QPushButton* FProperties = nullptr;
};

// Shows the dialog; on OK the range of the chosen row is returned.
[[nodiscard]] std::optional<std::pair<QString, QString>>
ShowIPRangeDialog(discovery::TNetworkConfiguration& config, QWidget* parent);

} // namespace ostrel::gui
