#pragma once

#include <QObject>

namespace ostrel::gui {

class TMainWindow;

// The edit commands of the device list: "Add..." (acAdd), "Edit..." (acEdit), "Delete" (acDel),
// "Clear" (acClearContent) and "Clear list" (acClear). Connects itself to its actions.
class TEditCommands : public QObject {
  Q_OBJECT

public:
  explicit TEditCommands(TMainWindow& window);

  void OnAdd();
  void OnEdit();
  void OnDelete();
  void OnClearContent();
  void OnClearList();

private:
  TMainWindow& FWindow;
};

} // namespace ostrel::gui
