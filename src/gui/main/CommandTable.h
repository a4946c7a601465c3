#pragma once

#include <QString>

#include <map>
#include <span>

class QAction;
class QMenu;
class QWidget;

namespace ostrel::gui {

class TRibbon;

// The ribbon groups of the "HOME" tab, left to right.
enum class TRibbonGroupId { None, File, Scan, Application, Tools, Edit };

// Where a command sits on the ribbon: its group, its order there, its button size, and whether
// its button only drops down its menu.
struct TRibbonPlace {
  TRibbonGroupId Group = TRibbonGroupId::None;
  int Order = 0;
  bool Large = false;
  bool MenuButton = false;
};

// One command of the main window, as data. Texts are untranslated (translated when the action is
// made). An empty hint makes the text (without '&') the tool tip.
struct TCommandRow {
  const char* Name; // object name of the action ("acOpen")
  const char* Text;
  const char* Hint;
  const char* Icon; // theme icon name; empty: none
  int Shortcut = 0; // a combined Qt key and modifiers; 0: none
  TRibbonPlace Ribbon = {};
  const char* DropDown = nullptr; // the object name of the drop-down menu this command heads
  const char* InMenuOf = nullptr; // the command whose drop-down menu lists this command
  int ContextSlot = 0;            // place in the grid's context menu; a new tens digit: separator
};

// Every command of the main window, in the order they are made.
[[nodiscard]] std::span<const TCommandRow> CommandTable();

// Makes the actions of the table as children of owner (added to it, so their shortcuts work),
// with their drop-down menus. Every action gets the properties "IconName" and "Available".
void CreateCommands(QWidget& owner);

// The action with this object name among owner's children, or nullptr.
[[nodiscard]] QAction* FindCommand(const QWidget& owner, const QString& name);

// Builds the "HOME" tab of the ribbon from the table. A group's widget, if given, follows the
// group's large buttons.
void BuildRibbon(TRibbon& ribbon, const QWidget& owner,
                 const std::map<TRibbonGroupId, QWidget*>& groupWidgets);

// Adds the commands with a context slot to menu, in slot order, with their separators.
void FillContextMenu(QMenu& menu, const QWidget& owner);

} // namespace ostrel::gui
