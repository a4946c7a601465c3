#include "gui/explorer/LocalMachine.h"

#include <QHostAddress>
#include <QHostInfo>
#include <QNetworkInterface>
#include <QString>

namespace ostrel::gui {

std::string LocalComputerName() {
  return QHostInfo::localHostName().toUpper().toStdString();
}

bool IsLocalHost(const std::string& host) {
  const QString text = QString::fromStdString(host).trimmed();
  if (text.isEmpty())
    return false;
  const QHostAddress address(text);
  if (address.isNull() || address.protocol() != QAbstractSocket::IPv4Protocol) {
    const QString name = QHostInfo::localHostName();
    const auto shortName = [](const QString& value) {
      return value.section(QLatin1Char('.'), 0, 0);
    };
    return text.compare(name, Qt::CaseInsensitive) == 0 ||
           shortName(text).compare(shortName(name), Qt::CaseInsensitive) == 0;
  }
  const auto own = QNetworkInterface::allAddresses();
  return std::any_of(own.begin(), own.end(),
                     [&address](const QHostAddress& item) { return item.isEqual(address); });
}

} // namespace ostrel::gui
