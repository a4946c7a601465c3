#include "gui/settings/KeychainSecretStore.h"

#include <QEventLoop>
#include <QTimer>
#include <qt6keychain/keychain.h>

#include <utility>

namespace ostrel::gui {
namespace {

os::TSecretStatus StatusOf(QKeychain::Error error) {
  switch (error) {
  case QKeychain::NoError:
    return os::TSecretStatus::Ok;
  case QKeychain::EntryNotFound:
    return os::TSecretStatus::NotFound;
  case QKeychain::NoBackendAvailable:
  case QKeychain::NotImplemented:
  case QKeychain::AccessDeniedByUser:
  case QKeychain::AccessDenied:
    return os::TSecretStatus::Unavailable;
  default:
    return os::TSecretStatus::Failed;
  }
}

// Starts the job and waits for it at most `timeout`. `onFinished` reads the job's result data.
template <typename TJob, typename TOnFinished>
os::TSecretResult RunJob(TJob* job, std::chrono::milliseconds timeout, TOnFinished onFinished) {
  job->setAutoDelete(true);
  job->setInsecureFallback(false);
  QEventLoop loop;
  bool finished = false;
  os::TSecretResult result;
  // The loop is the connection's context: once this function returns, a late answer reaches
  // nothing here.
  QObject::connect(job, &QKeychain::Job::finished, &loop, [&](QKeychain::Job* done) {
    finished = true;
    result.Status = StatusOf(done->error());
    if (result.Status == os::TSecretStatus::Ok) {
      onFinished(*static_cast<TJob*>(done), result);
    } else if (result.Status != os::TSecretStatus::NotFound) {
      result.Message = done->errorString().toStdString();
    }
    loop.quit();
  });
  QTimer::singleShot(timeout, &loop, &QEventLoop::quit);
  job->start();
  if (!finished) {
    loop.exec();
  }
  if (!finished) {
    return {os::TSecretStatus::TimedOut, {}, "The secret store did not answer in time"};
  }
  return result;
}

} // namespace

TKeychainSecretStore::TKeychainSecretStore(QString service) : FService(std::move(service)) {}

os::TSecretResult TKeychainSecretStore::ReadSecret(const std::string& name,
                                                   std::chrono::milliseconds timeout) {
  auto* job = new QKeychain::ReadPasswordJob(FService);
  job->setKey(QString::fromStdString(name));
  return RunJob(job, timeout, [](QKeychain::ReadPasswordJob& done, os::TSecretResult& result) {
    result.Value = done.textData().toStdString();
  });
}

os::TSecretResult TKeychainSecretStore::WriteSecret(const std::string& name,
                                                    const std::string& value,
                                                    std::chrono::milliseconds timeout) {
  auto* job = new QKeychain::WritePasswordJob(FService);
  job->setKey(QString::fromStdString(name));
  job->setTextData(QString::fromStdString(value));
  return RunJob(job, timeout, [](QKeychain::WritePasswordJob&, os::TSecretResult&) {});
}

os::TSecretResult TKeychainSecretStore::DeleteSecret(const std::string& name,
                                                     std::chrono::milliseconds timeout) {
  auto* job = new QKeychain::DeletePasswordJob(FService);
  job->setKey(QString::fromStdString(name));
  auto result = RunJob(job, timeout, [](QKeychain::DeletePasswordJob&, os::TSecretResult&) {});
  if (result.Status == os::TSecretStatus::NotFound) {
    result.Status = os::TSecretStatus::Ok; // nothing to delete is what the caller wanted
  }
  return result;
}

} // namespace ostrel::gui
