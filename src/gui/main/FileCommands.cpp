#include "gui/main/FileCommands.h"

#include "core/Error.h"
#include "core/devices/DeviceFile.h"
#include "core/settings/LayoutManagerMRU.h"
#include "gui/devices/DeviceListModel.h"
#include "gui/dialogs/MessageBoxes.h"
#include "gui/main/DeviceGrid.h"
#include "gui/main/MainPanels.h"
#include "gui/main/MainWindow.h"
#include "gui/settings/MRUMenu.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QTreeView>

namespace ostrel::gui {

namespace {

const QString kListFilter = QStringLiteral("CSV files (*.csv);;All files (*)");

// The file dialog of "Open..." ("od") or "Save As..." ("sd"): our own dialog, for CSV lists.
void SetUpListDialog(QFileDialog& dialog, const QString& name, QFileDialog::AcceptMode mode) {
  dialog.setObjectName(name);
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(mode);
  dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile
                                                     : QFileDialog::AnyFile);
  dialog.setNameFilter(kListFilter);
  dialog.setDefaultSuffix(QStringLiteral("csv"));
}

// Restores the status text and the cursor however a file command ends.
class TBusyGuard {
public:
  TBusyGuard(TMainWindow& window, const QString& text) : FWindow(window) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    FWindow.SetStatusText(text);
    FWindow.repaint();
  }
  ~TBusyGuard() {
    FWindow.SetStatusText(QObject::tr("Ready"));
    QApplication::restoreOverrideCursor();
  }
  TBusyGuard(const TBusyGuard&) = delete;
  TBusyGuard& operator=(const TBusyGuard&) = delete;

private:
  TMainWindow& FWindow;
};

} // namespace

TFileCommands::TFileCommands(TMainWindow& window) : QObject(&window), FWindow(window) {
  const std::pair<const char*, void (TFileCommands::*)()> commands[] = {
      {"acNew", &TFileCommands::OnNew},
      {"acOpenFile", &TFileCommands::OnOpen},
      {"acSaveFile", &TFileCommands::OnSave},
      {"acSaveAs", &TFileCommands::OnSaveAs},
  };
  for (const auto& [name, handler] : commands) {
    connect(window.Action(QString::fromLatin1(name)), &QAction::triggered, this, handler);
  }
  AttachRecentFiles(window.findChild<QMenu*>(QStringLiteral("pmOpen")));
}

void TFileCommands::DetachRecentFiles() {
  if (settings::TLayoutManagerMRU* recent = FWindow.Services().Recent) {
    recent->SetMenu(nullptr);
    recent->SetOnMenuClick({});
  }
}

void TFileCommands::OpenFile(const QString& fileName) {
  TBusyGuard busy(FWindow, tr("Loading file..."));
  // The file is read completely before the list changes, so a failed read loses nothing.
  std::vector<model::TNetObject> records =
      devices::LoadDeviceFile(std::filesystem::path(fileName.toStdString()));
  FWindow.Panels().ClearInspector();
  FWindow.Devices().Assign(std::move(records));
  FWindow.DeviceModel().Reset();
  FWindow.SetFileName(fileName);
  FWindow.SetModified(false);
  FWindow.SetCountTexts();
  FWindow.SetControls();
  FWindow.Grid().Tree().setFocus();
}

void TFileCommands::SaveFile(const QString& fileName) {
  TBusyGuard busy(FWindow, tr("Saving file..."));
  devices::SaveDeviceFile(std::filesystem::path(fileName.toStdString()),
                          FWindow.Devices().TakeForSave());
  FWindow.SetModified(false);
  FWindow.DeviceModel().Refresh();
}

void TFileCommands::CheckSave() {
  if (FWindow.Modified() && ConfirmBox(tr("Save changes?"))) {
    FWindow.Action(QStringLiteral("acSaveFile"))->trigger();
  }
}

void TFileCommands::OnNew() {
  CheckSave();
  FWindow.SetFileName(QString());
  FWindow.SetModified(false);
  FWindow.Panels().ClearInspector();
  FWindow.Devices().Clear();
  FWindow.DeviceModel().Reset();
  FWindow.SetCountTexts();
  FWindow.SetControls();
}

void TFileCommands::OnOpen() {
  CheckSave();
  QFileDialog dialog(&FWindow, tr("Open"));
  SetUpListDialog(dialog, QStringLiteral("od"), QFileDialog::AcceptOpen);
  if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
    OpenFile(dialog.selectedFiles().constFirst());
    NoteRecent();
  }
}

void TFileCommands::OnSave() {
  if (FWindow.FileName().isEmpty()) {
    OnSaveAs();
    return;
  }
  SaveFile(FWindow.FileName());
}

void TFileCommands::OnSaveAs() {
  QFileDialog dialog(&FWindow, tr("Save As"));
  SetUpListDialog(dialog, QStringLiteral("sd"), QFileDialog::AcceptSave);
  if (!FWindow.FileName().isEmpty()) {
    dialog.selectFile(FWindow.FileName());
  }
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
    return;
  }
  const QFileInfo chosen(dialog.selectedFiles().constFirst());
  FWindow.SetFileName(chosen.dir().filePath(chosen.completeBaseName() + QStringLiteral(".csv")));
  SaveFile(FWindow.FileName());
  NoteRecent();
}

void TFileCommands::NoteRecent() {
  if (settings::TLayoutManagerMRU* recent = FWindow.Services().Recent) {
    recent->Add(FWindow.FileName().toStdString());
  }
}

void TFileCommands::AttachRecentFiles(QMenu* openMenu) {
  settings::TLayoutManagerMRU* recent = FWindow.Services().Recent;
  if (recent == nullptr) {
    return;
  }
  recent->SetOnMenuClick([this](settings::TLayoutManagerMRU& /*sender*/, const std::string& item) {
    OpenRecentFile(QString::fromStdString(item));
  });
  recent->SetMenu(new TMRUMenu(*openMenu, *recent, &FWindow));
  try {
    recent->Restore();
  } catch (const EOstrelError& error) {
    ErrorBox(QString::fromStdString(error.what()));
  }
}

void TFileCommands::OpenRecentFile(const QString& fileName) {
  CheckSave();
  try {
    OpenFile(fileName);
  } catch (const std::exception& error) {
    ErrorBox(QString::fromStdString(error.what()));
  }
}

} // namespace ostrel::gui
