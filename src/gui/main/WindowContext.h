#pragma once

#include <functional>

class QWidget;

namespace ostrel::devices {
class TDeviceList;
} // namespace ostrel::devices

namespace ostrel::model {
struct TPrefs;
} // namespace ostrel::model

namespace ostrel::scan {
class TScanEngine;
} // namespace ostrel::scan

namespace ostrel::gui {

// What a command controller uses of the main window: the window as the parent of its dialogs,
// the scan engine (null without probes), the device list, the scan settings, and the hand-back
// that brings the grid, the counts and the modified mark up to date.
struct TWindowContext {
  QWidget* Window = nullptr;
  scan::TScanEngine* Engine = nullptr;
  devices::TDeviceList* Devices = nullptr;
  model::TPrefs* Prefs = nullptr;
  std::function<void()> ListChanged; // main thread: the grid, the counts, the modified mark
};

} // namespace ostrel::gui
