#pragma once

#include <QObject>
#include <QString>

class QMenu;

namespace ostrel::gui {

class TMainWindow;

// The file commands of the device list: "New" (acNew), "Open..." (acOpenFile), "Save"
// (acSaveFile), "Save As..." (acSaveAs), "Save changes?" and the recent files at the end of the
// "Open" menu. Connects itself to its actions.
class TFileCommands : public QObject {
  Q_OBJECT

public:
  explicit TFileCommands(TMainWindow& window);

  // Reads the list completely, then replaces the window's list with it; raises on failure.
  void OpenFile(const QString& fileName);
  void SaveFile(const QString& fileName);
  // Offers to save a modified list ("Save changes?").
  void CheckSave();

  void OnNew();
  void OnOpen();
  void OnSave();
  void OnSaveAs();

  // The recent files no longer point at the window's menu; the window calls this while closing.
  void DetachRecentFiles();

private:
  void AttachRecentFiles(QMenu* openMenu);
  void OpenRecentFile(const QString& fileName);
  void NoteRecent();

  TMainWindow& FWindow;
};

} // namespace ostrel::gui
