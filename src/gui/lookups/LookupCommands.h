#pragma once

#ifndef Q_MOC_RUN
#include "core/devices/DeviceList.h"
#include "core/model/Prefs.h"
#include "core/os/HttpClient.h"
#endif

#include <QObject>

class QLineEdit;
class QWidget;

namespace ostrel::gui {

// The internet lookups of the main window's tools group: "VirusTotal...", "Detect external
// IP..." and "Detect IP from Host name...". Network work runs off the GUI thread.
class TLookupCommands : public QObject {
  Q_OBJECT

public:
  // http may be null (then the two web lookups say so); prefs is read at every command.
  TLookupCommands(QWidget& owner, const model::TPrefs& prefs, os::IHttpClient* http,
                  devices::TNameResolver resolve, QLineEdit& rangeStart, QLineEdit& rangeEnd);

  void VirusTotal();
  void ExternalIP();
  void GetIP();

private:
  QWidget& FOwner;
  const model::TPrefs& FPrefs;
  os::IHttpClient* FHttp;
  devices::TNameResolver FResolve;
  QLineEdit& FRangeStart;
  QLineEdit& FRangeEnd;
};

} // namespace ostrel::gui
