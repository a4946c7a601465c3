#include "gui/main/SingleInstance.h"

#include "core/io/PrivateFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QUrl>

#include <memory>
#include <string>

#include <unistd.h>

namespace ostrel::gui {
namespace {

// One message: a header line, one percent-encoded absolute file name per line, an empty line.
constexpr char kHeader[] = "OSTREL-OPEN 1";
constexpr qsizetype kMaxMessage = 64 * 1024;

} // namespace

TSingleInstance::TSingleInstance(QString serverPath, QObject* parent)
    : QObject(parent), FServerPath(std::move(serverPath)) {}

TSingleInstance::~TSingleInstance() = default;

QString TSingleInstance::DefaultServerPath() {
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (folder.isEmpty()) {
    // A shared folder: only in a folder of this user alone, or there is no hand-off at all.
    const auto own =
        io::UserOnlyFolder(QDir::tempPath().toStdString(), "ostrel-" + std::to_string(::geteuid()));
    return own ? QDir(QString::fromStdString(*own)).filePath(QStringLiteral("ostrel.socket"))
               : QString();
  }
  return QDir(folder).filePath(QStringLiteral("ostrel.socket"));
}

bool TSingleInstance::ForwardToRunning(const QStringList& files, int timeoutMs) const {
  if (FServerPath.isEmpty()) {
    return false;
  }
  QLocalSocket socket;
  socket.connectToServer(FServerPath);
  if (!socket.waitForConnected(timeoutMs)) {
    return false;
  }
  QByteArray message = QByteArray(kHeader) + '\n';
  for (const QString& file : files) {
    message += QUrl::toPercentEncoding(QFileInfo(file).absoluteFilePath(), "/") + '\n';
  }
  message += '\n';
  socket.write(message);
  if (!socket.waitForBytesWritten(timeoutMs)) {
    return false;
  }
  // The running instance answers with one byte once it has the list.
  return socket.waitForReadyRead(timeoutMs) && socket.read(1) == "1";
}

bool TSingleInstance::Listen() {
  if (FServer != nullptr) {
    return true;
  }
  if (FServerPath.isEmpty()) {
    return false;
  }
  {
    QLocalSocket probe;
    probe.connectToServer(FServerPath);
    if (probe.waitForConnected(500)) {
      return false; // another instance answers
    }
  }
  // What is left at the path answers nobody, as after a crash: take its place.
  QLocalServer::removeServer(FServerPath);
  auto* server = new QLocalServer(this);
  server->setSocketOptions(QLocalServer::UserAccessOption);
  if (!server->listen(FServerPath)) {
    delete server;
    return false;
  }
  FServer = server;
  connect(FServer, &QLocalServer::newConnection, this, [this] {
    while (QLocalSocket* socket = FServer->nextPendingConnection()) {
      connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
      auto buffer = std::make_shared<QByteArray>();
      connect(socket, &QLocalSocket::readyRead, this, [this, socket, buffer] {
        *buffer += socket->readAll();
        // A client that does not speak the protocol is dropped at its first bytes.
        const QByteArray header(kHeader);
        if (buffer->size() > kMaxMessage || !header.startsWith(buffer->left(header.size()))) {
          socket->abort();
          return;
        }
        if (!buffer->endsWith("\n\n")) {
          return; // the rest of the message is still on its way
        }
        QList<QByteArray> lines = buffer->split('\n');
        if (lines.value(0) != kHeader) {
          socket->abort();
          return;
        }
        QStringList files;
        for (qsizetype i = 1; i < lines.size(); ++i) {
          if (!lines[i].isEmpty()) {
            files << QUrl::fromPercentEncoding(lines[i]);
          }
        }
        buffer->clear();
        socket->write("1");
        socket->flush();
        Q_EMIT FilesReceived(files);
      });
    }
  });
  return true;
}

} // namespace ostrel::gui
