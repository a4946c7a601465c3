#include "gui/main/SingleInstance.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <future>

namespace ostrel::gui {
namespace {

using namespace std::chrono_literals;

// Runs a client on another thread, as a second process would, while this thread serves.
template <typename TClient> auto WhileServing(TClient client) {
  auto done = std::async(std::launch::async, std::move(client));
  for (int i = 0; i < 400 && done.wait_for(0ms) != std::future_status::ready; ++i)
    QTest::qWait(10);
  return done.get();
}

bool ForwardWhileServing(const QString& path, const QStringList& files) {
  return WhileServing(
      [path, files] { return TSingleInstance(path).ForwardToRunning(files, 3000); });
}

class SingleInstanceTest : public ::testing::Test {
protected:
  QTemporaryDir Folder;
  const QString Path = Folder.filePath(QStringLiteral("ostrel.socket"));
};

TEST_F(SingleInstanceTest, ASecondStartHandsItsFilesToTheFirst) {
  const QString& path = Path;
  TSingleInstance first(path);
  ASSERT_TRUE(first.Listen());
  QSignalSpy received(&first, &TSingleInstance::FilesReceived);

  EXPECT_TRUE(
      ForwardWhileServing(path, {QStringLiteral("office.csv"), QStringLiteral("/srv/lab.csv")}));
  ASSERT_EQ(received.count(), 1);
  const QStringList files = received.at(0).at(0).toStringList();
  EXPECT_EQ(files, (QStringList{QDir::current().absoluteFilePath(QStringLiteral("office.csv")),
                                QStringLiteral("/srv/lab.csv")}))
      << "relative names are made absolute for the running instance";

  TSingleInstance another(path);
  EXPECT_FALSE(another.Listen()) << "only one instance answers";
  EXPECT_EQ(QFile::permissions(path) &
                (QFile::ReadOther | QFile::WriteOther | QFile::ReadGroup | QFile::WriteGroup),
            QFile::Permissions{})
      << "other users cannot reach the socket";
}

TEST_F(SingleInstanceTest, NoRunningInstanceOrAStaleSocket) {
  const QString& path = Path;
  const TSingleInstance lone(path);
  EXPECT_FALSE(lone.ForwardToRunning({QStringLiteral("a.csv")}, 500));

  // A file left where the socket belongs, as after a crash, is taken over.
  QFile stale(path);
  ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
  stale.close();
  TSingleInstance first(path);
  EXPECT_TRUE(first.Listen());
  QSignalSpy received(&first, &TSingleInstance::FilesReceived);
  EXPECT_TRUE(ForwardWhileServing(path, {QStringLiteral("/tmp/x.csv")}));
  EXPECT_EQ(received.count(), 1);
}

TEST_F(SingleInstanceTest, GarbageIsDropped) {
  const QString& path = Path;
  TSingleInstance first(path);
  ASSERT_TRUE(first.Listen());
  QSignalSpy received(&first, &TSingleInstance::FilesReceived);
  WhileServing([path] {
    QLocalSocket socket;
    socket.connectToServer(path);
    if (socket.waitForConnected(2000)) {
      socket.write(QByteArray(64, '\x7f'));
      socket.waitForBytesWritten(2000);
      socket.waitForDisconnected(2000);
    }
  });
  EXPECT_EQ(received.count(), 0);
  // The server still answers after the bad client.
  EXPECT_TRUE(ForwardWhileServing(path, {QStringLiteral("/tmp/y.csv")}));
  EXPECT_EQ(received.count(), 1);
}

} // namespace
} // namespace ostrel::gui
