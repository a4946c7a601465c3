#pragma once

#include <QObject>

namespace ostrel::gui {

class TMainWindow;

// The main window's stored settings: registers the window, the grid's column layout, the address
// boxes, the panels' collapsed state, the theme and the stored values with the window's layout
// manager, applies them after a restore and gathers them before a save; and the "Preferences"
// command (acPrefs), which may switch the settings file between read-only and written.
class TWindowSettings : public QObject {
  Q_OBJECT

public:
  explicit TWindowSettings(TMainWindow& window);

  // Registers everything with the layout manager; read-only until the stored switch says
  // otherwise, so that a first start writes nothing.
  void RegisterLayout();
  void OnPrefs();

private:
  // The manager's after-restore and before-save handlers.
  void AfterLayoutRestore();
  void BeforeLayoutSave();
  // The next scan runs with the pool size of the settings.
  void ApplyThreadNumber();

  TMainWindow& FWindow;
};

} // namespace ostrel::gui
