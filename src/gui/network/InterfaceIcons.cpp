#include "gui/network/InterfaceIcons.h"

#include <QHash>
#include <QPainter>
#include <QPixmap>

namespace ostrel::gui {

namespace {

struct TBadge {
  const char* Letter;
  QRgb Color;
};

TBadge BadgeOf(int imageIndex) {
  switch (imageIndex) {
  case 1:
    return {"O", 0x607D8B};
  case 2:
    return {"P", 0x8D6E63};
  case 3:
    return {"A", 0x6D4C41};
  case 4:
    return {"F", 0x5D4037};
  case 7:
    return {"E", 0x1E88E5};
  case 8:
    return {"W", 0x43A047};
  case 9:
    return {"F", 0x3949AB};
  case 10:
    return {"L", 0x757575};
  case 11:
    return {"T", 0x8E24AA};
  case 12:
    return {"M", 0x00897B};
  case 13:
    return {"S", 0xF4511E};
  case 14:
    return {"A", 0xFFB300};
  default:
    return {"", 0xBDBDBD};
  }
}

} // namespace

QIcon InterfaceIcon(int imageIndex) {
  static QHash<int, QIcon> cache;
  if (const auto found = cache.constFind(imageIndex); found != cache.constEnd())
    return *found;
  const TBadge badge = BadgeOf(imageIndex);
  QPixmap pixmap(32, 32);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(badge.Color));
  painter.drawRoundedRect(QRectF(2, 2, 28, 28), 6, 6);
  painter.setPen(Qt::white);
  QFont font = painter.font();
  font.setBold(true);
  font.setPixelSize(18);
  painter.setFont(font);
  painter.drawText(pixmap.rect(), Qt::AlignCenter, QString::fromLatin1(badge.Letter));
  painter.end();
  return *cache.insert(imageIndex, QIcon(pixmap));
}

} // namespace ostrel::gui
