#pragma once

#ifndef Q_MOC_RUN
#include "core/devices/DeviceList.h"
#include "core/discovery/NeighborhoodBrowser.h"
#include "core/discovery/NetworkNeighborhood.h"
#include "core/model/Prefs.h"
#include "core/os/Resolver.h"
#include "core/scan/ScanEngine.h"
#endif
#include "gui/main/WindowContext.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QWidget;

namespace ostrel::gui {

// The "Network Neighborhood Scan" command (acNN): asks which interface to browse on, gathers the
// neighbourhood there on a worker thread (Cancel stops it), puts a bare record per address into
// the device list and scans those addresses.
class TNeighborhoodController : public QObject {
  Q_OBJECT

public:
  using TWindow = TWindowContext;
  // Picks one of the offered interface names (the last choice is suggested); none: cancelled.
  using TInterfaceChooser =
      std::function<std::optional<QString>(const QStringList& names, const QString& last)>;

  TNeighborhoodController(TWindow window, discovery::TNeighborhoodBrowser& browser,
                          os::IResolver& resolver, QObject* parent = nullptr);

  void Run();

  // Tests answer the interface question themselves.
  void SetInterfaceChooser(TInterfaceChooser chooser) { FChoose = std::move(chooser); }
  void SetInterfaces(QStringList names) { FInterfaces = std::move(names); }
  [[nodiscard]] const discovery::TNetworkNeighborhood& Neighborhood() const { return FNN; }

  // The interfaces worth asking on: up, not loopback, with an IPv4 address.
  [[nodiscard]] static QStringList LocalInterfaces();

private:
  TWindow FWindow;
  discovery::TNeighborhoodBrowser& FBrowser;
  os::IResolver& FResolver;
  discovery::TNeighborhoodOptions FOptions; // of the running command; read by FNN's source
  discovery::TNetworkNeighborhood FNN;      // the neighbourhood found last
  TInterfaceChooser FChoose;
  std::optional<QStringList> FInterfaces;
  QString FInterface; // the last choice
};

} // namespace ostrel::gui
