#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class QLocalServer;

namespace ostrel::gui {

// Lets a second start of the program hand its files to the window that already runs, as a file
// manager expects when a device list is opened while the program is open. The socket lies in
// the user's runtime folder and admits only the same user.
class TSingleInstance : public QObject {
  Q_OBJECT

public:
  // serverPath: the socket's full path; DefaultServerPath() for the program.
  explicit TSingleInstance(QString serverPath, QObject* parent = nullptr);
  ~TSingleInstance() override;
  TSingleInstance(const TSingleInstance&) = delete;
  TSingleInstance& operator=(const TSingleInstance&) = delete;

  // $XDG_RUNTIME_DIR/ostrel.socket; without a runtime folder, ostrel.socket in a folder of this
  // user alone in the temporary folder (io::UserOnlyFolder), or empty when there is none: the
  // program then neither hands off nor answers.
  [[nodiscard]] static QString DefaultServerPath();

  // Sends the files to the running instance; true when one took them.
  [[nodiscard]] bool ForwardToRunning(const QStringList& files, int timeoutMs = 2000) const;

  // Starts answering later starts; false when another instance answers already or the socket
  // cannot be made (the program then runs on its own).
  bool Listen();

Q_SIGNALS:
  void FilesReceived(const QStringList& files);

private:
  QString FServerPath;
  QLocalServer* FServer = nullptr;
};

} // namespace ostrel::gui
