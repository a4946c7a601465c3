#pragma once

#ifndef Q_MOC_RUN
#include "core/discovery/directory/ActiveDirectory.h"
#include "core/os/Resolver.h"
#endif
#include "gui/discovery/ADDialog.h"
#include "gui/discovery/NeighborhoodController.h"

#include <QObject>

namespace ostrel::gui {

// The "Active Directory Scan" command (acAD): the dialog, then the domain's computers read on a
// worker thread, put into the device list by the addresses of their names, and scanned.
class TADController : public QObject {
  Q_OBJECT

public:
  using TWindow = TWindowContext;
  // Shows the dialog; tests answer it themselves.
  using TAsk = std::function<bool(QWidget* parent, TADDialog::TValues& values)>;

  TADController(TWindow window, os::IDirectory& directory, os::IResolver& resolver,
                TADDialog::TDomainLister listDomains, QObject* parent = nullptr);

  void Run();
  void SetAsk(TAsk ask) { FAsk = std::move(ask); }
  // Finds the domain controllers by their service records (null: the domain's own name).
  void SetLocator(os::ISrvLookup* locator) { FAD.Locator = locator; }
  [[nodiscard]] const discovery::TVarlo_AD& Directory() const { return FAD; }

private:
  TWindow FWindow;
  os::IResolver& FResolver;
  discovery::TVarlo_AD FAD;
  TADDialog::TDomainLister FListDomains; // this machine's domain first
  QString FCaFile;                       // the dialog's CA file, for this session
  TAsk FAsk;
};

} // namespace ostrel::gui
