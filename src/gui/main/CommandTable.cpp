#include "gui/main/CommandTable.h"

#include "gui/widgets/Ribbon.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QToolButton>
#include <QWidget>

#include <algorithm>
#include <array>
#include <vector>

namespace ostrel::gui {

namespace {

using enum TRibbonGroupId;

constexpr int kCtrlO = (Qt::CTRL | Qt::Key_O).toCombined();
constexpr int kCtrlS = (Qt::CTRL | Qt::Key_S).toCombined();

// clang-format off
// name, text, hint, icon, shortcut, ribbon place {group, order, large, menu button}, the drop-down
// menu it heads, the command whose drop-down lists it, context menu slot.
constexpr std::array kCommands{
  // File
  TCommandRow{"acOpen",     "Open",       "Open", "open", 0,      {File, 1, true, true}, "pmOpen"},
  TCommandRow{"acOpenFile", "&Open...",   "",     "open", kCtrlO, {}, nullptr, "acOpen"},
  TCommandRow{"acSave",     "Save",       "Save", "save", 0,      {File, 2, true, true}, "pmSave"},
  TCommandRow{"acSaveFile", "Save",       "",     "save", kCtrlS, {}, nullptr, "acSave"},
  TCommandRow{"acSaveAs",   "Save &As...", "",    "",     0,      {}, nullptr, "acSave"},
  TCommandRow{"acNew",      "New",        "New",   "new",   0, {File, 3}},
  TCommandRow{"acPrint",    "Print",      "Print", "print", 0, {File, 4}},
  // Scan
  TCommandRow{"acIPRange",   "IP Range Scan", "IP Range Scan", "scan",    0, {Scan, 1, true}},
  TCommandRow{"acRefresh",   "Refresh list",  "Refresh list",  "refresh", 0, {Scan, 2, false, true},
              "pmRescan"},
  TCommandRow{"acRescanAll", "Rescan whole list", "", "refresh", 0, {}, nullptr, "acRefresh"},
  TCommandRow{"acRescanSelected", "Rescan selected devices", "", "", 0, {}, nullptr, "acRefresh",
              41},
  TCommandRow{"acNN", "Network Neighborhood Scan", "Network Neighborhood Scan", "neighborhood", 0,
              {Scan, 3}},
  TCommandRow{"acAD", "Active Directory Scan", "Active Directory Scan", "directory", 0, {Scan, 4}},
  TCommandRow{"acCancel", "Cancel", "Cancel", "cancel"},
  // Application
  TCommandRow{"acExit",  "Exit",        "", "exit",        0, {Application, 1, true}},
  TCommandRow{"acPrefs", "Preferences", "", "preferences", 0, {Application, 2}},
  TCommandRow{"acAbout", "About",       "", "about",       0, {Application, 3}},
  // Tools
  TCommandRow{"acGetIP",        "Detect IP from Host name...", "", "hostlookup", 0, {Tools, 1}},
  TCommandRow{"acVT",           "VirusTotal...",               "", "virustotal", 0, {Tools, 2}},
  TCommandRow{"acADE",          "Advanced Device Explorer...", "", "explorer",   0, {Tools, 3}},
  TCommandRow{"acADEContext",   "Advanced Device Explorer...", "", "explorer",   0, {}, nullptr,
              nullptr, 32},
  TCommandRow{"acWhoIs",        "Who Is...",                   "", "whois",      0, {Tools, 4}},
  TCommandRow{"acWhoIsContext", "Who Is...",                   "", "whois",      0, {}, nullptr,
              nullptr, 31},
  TCommandRow{"acExtIP",        "Detect external IP...",       "", "externalip", 0, {Tools, 5}},
  // Edit
  TCommandRow{"acAdd",          "Add...",     "Add",        "add",       0, {Edit, 1}, nullptr, nullptr, 11},
  TCommandRow{"acEdit",         "Edit...",    "Edit",       "edit",      0, {Edit, 4}, nullptr, nullptr, 12},
  TCommandRow{"acDel",          "Delete",     "Remove",     "delete",    0, {Edit, 3}, nullptr, nullptr, 14},
  TCommandRow{"acClearContent", "Clear",      "",           "clear",     0, {},        nullptr, nullptr, 13},
  TCommandRow{"acClear",        "Clear list", "Clear list", "clearlist", 0, {Edit, 2}, nullptr, nullptr, 21},
  // The second address box's own button; enabled once the local interfaces have been read.
  TCommandRow{"acDetectRange", "Detect local IP range", "Detect local IP range", "detectrange"},
};
// clang-format on

struct TGroupRow {
  TRibbonGroupId Id;
  const char* Caption;
};

constexpr std::array kGroups{
    TGroupRow{File, ".:: File ::."},
    TGroupRow{Scan, ".:: Scan ::."},
    TGroupRow{Application, ".:: Application ::."},
    TGroupRow{Tools, ".:: Tools ::."},
    TGroupRow{Edit, ".:: Edit ::."},
};

// The texts were written for the main window and are translated in its context.
QString Translate(const char* text) {
  return QCoreApplication::translate("ostrel::gui::TMainWindow", text);
}

std::vector<const TCommandRow*> RowsWhere(auto keep, auto order) {
  std::vector<const TCommandRow*> rows;
  for (const TCommandRow& row : kCommands)
    if (keep(row))
      rows.push_back(&row);
  std::stable_sort(rows.begin(), rows.end(), [&order](const TCommandRow* a, const TCommandRow* b) {
    return order(*a) < order(*b);
  });
  return rows;
}

} // namespace

std::span<const TCommandRow> CommandTable() {
  return kCommands;
}

QAction* FindCommand(const QWidget& owner, const QString& name) {
  return owner.findChild<QAction*>(name);
}

void CreateCommands(QWidget& owner) {
  for (const TCommandRow& row : kCommands) {
    const QString text = Translate(row.Text);
    auto* action = new QAction(text, &owner);
    action->setObjectName(QString::fromLatin1(row.Name));
    action->setToolTip(*row.Hint == '\0' ? QString(text).remove(QLatin1Char('&'))
                                         : Translate(row.Hint));
    action->setProperty("IconName", QString::fromLatin1(row.Icon));
    action->setProperty("Available", true);
    if (row.Shortcut != 0)
      action->setShortcut(QKeySequence(row.Shortcut));
    owner.addAction(action);
  }
  for (const TCommandRow& row : kCommands) {
    if (row.DropDown == nullptr)
      continue;
    auto* menu = new QMenu(&owner);
    menu->setObjectName(QString::fromLatin1(row.DropDown));
    for (const TCommandRow& item : kCommands)
      if (item.InMenuOf != nullptr && std::string_view(item.InMenuOf) == row.Name)
        menu->addAction(FindCommand(owner, QString::fromLatin1(item.Name)));
    FindCommand(owner, QString::fromLatin1(row.Name))->setMenu(menu);
  }
}

void BuildRibbon(TRibbon& ribbon, const QWidget& owner,
                 const std::map<TRibbonGroupId, QWidget*>& groupWidgets) {
  const int home = ribbon.AddTab(Translate("HOME"));
  for (const TGroupRow& groupRow : kGroups) {
    TRibbonGroup* group = ribbon.AddGroup(Translate(groupRow.Caption), home);
    const auto found = groupWidgets.find(groupRow.Id);
    QWidget* widget = found != groupWidgets.end() ? found->second : nullptr;
    const auto rows =
        RowsWhere([&groupRow](const TCommandRow& row) { return row.Ribbon.Group == groupRow.Id; },
                  [](const TCommandRow& row) { return row.Ribbon.Order; });
    for (const TCommandRow* row : rows) {
      if (!row->Ribbon.Large && widget != nullptr) {
        group->AddWidget(widget);
        widget = nullptr;
      }
      QAction* action = FindCommand(owner, QString::fromLatin1(row->Name));
      QToolButton* button = row->Ribbon.Large ? group->AddLarge(action) : group->AddSmall(action);
      if (row->Ribbon.MenuButton)
        button->setPopupMode(QToolButton::InstantPopup);
    }
    if (widget != nullptr)
      group->AddWidget(widget);
  }
  ribbon.SelectTab(home);
}

void FillContextMenu(QMenu& menu, const QWidget& owner) {
  const auto rows = RowsWhere([](const TCommandRow& row) { return row.ContextSlot > 0; },
                              [](const TCommandRow& row) { return row.ContextSlot; });
  int section = -1;
  for (const TCommandRow* row : rows) {
    if (section >= 0 && row->ContextSlot / 10 != section)
      menu.addSeparator();
    section = row->ContextSlot / 10;
    menu.addAction(FindCommand(owner, QString::fromLatin1(row->Name)));
  }
}

} // namespace ostrel::gui
