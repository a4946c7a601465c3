#include "gui/settings/MRUMenu.h"

#include <QAction>
#include <QMenu>

namespace ostrel::gui {

TMRUMenu::TMRUMenu(QMenu& menu, settings::TLayoutManagerMRU& list, QObject* parent)
    : QObject(parent), FMenu(menu), FList(list) {}

void TMRUMenu::RemoveEntries() {
  for (QAction* action : FMenu.actions()) {
    if (action->objectName().startsWith(QStringLiteral("mru_"))) {
      FMenu.removeAction(action);
      action->deleteLater();
    }
  }
}

void TMRUMenu::Rebuild(const std::vector<std::string>& items, int /*startImageIndex*/) {
  RemoveEntries();
  QAction* separator = FMenu.addSeparator();
  separator->setObjectName(QStringLiteral("mru_Separator"));
  for (std::size_t index = 0; index < items.size(); ++index) {
    const int position = static_cast<int>(index);
    QAction* entry = FMenu.addAction(QString::fromStdString(items[index]));
    entry->setObjectName(QStringLiteral("mru_%1").arg(position));
    entry->setData(position);
    connect(entry, &QAction::triggered, this, [this, position] { FList.ClickItem(position); });
  }
}

} // namespace ostrel::gui
