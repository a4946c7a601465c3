#pragma once

// moc of Qt 6.4 cannot parse the C++20 library headers these pull in; it needs none of them.
#ifndef Q_MOC_RUN
#include "core/settings/LayoutManagerMRU.h"
#endif

#include <QObject>

#include <string>
#include <vector>

class QMenu;

namespace ostrel::gui {

// Shows a recent-items list as entries at the end of a menu: the separator "mru_Separator", then
// one entry "mru_%d" per item, oldest first, captioned with the item. A click on an entry reaches
// the list's click handler. The menu is not owned.
class TMRUMenu : public QObject, public settings::ILayoutManagerMRUMenu {
  Q_OBJECT

public:
  TMRUMenu(QMenu& menu, settings::TLayoutManagerMRU& list, QObject* parent = nullptr);

  void Rebuild(const std::vector<std::string>& items, int startImageIndex) override;
  void RemoveEntries() override;

private:
  QMenu& FMenu;
  settings::TLayoutManagerMRU& FList;
};

} // namespace ostrel::gui
