#pragma once

#include "gui/layout/LayoutManager.h"

#include <QStringList>

#include <string>

class QMetaProperty;
class QObject;
class QWidget;

namespace ostrel::gui::layout_detail {

// Restores and saves one entry with the storage open; the caller closes it.
class TEntryPersistence {
public:
  TEntryPersistence(const TLayoutManagerControl& entry, QObject& component,
                    settings::ILayoutManagerStorage& storage);
  void RestoreWindow(QWidget& window);
  void SaveWindow(const QWidget& window);
  void RestoreControl(QWidget& control);
  void SaveControl(const QWidget& control);
  void RestoreProperties();
  void SaveProperties();

private:
  // Keys take the listed spelling ("Text", where Qt calls the property "text").
  void RestoreProperty(const QMetaProperty& property, const std::string& key);

  void SaveProperty(const QMetaProperty& property, const std::string& key);

  // The stored items are appended: a list filled by the window's construction keeps its items.
  void RestoreTextList(const QMetaProperty& property, const std::string& key, QStringList list);

  // The sub-section is written afresh, so items of a longer or earlier list do not come back.
  void SaveTextList(const std::string& key, const QStringList& list);

  // "name" for an object of the registered object's window, "window.name" for one of another
  // window.
  [[nodiscard]] std::string ReferenceName(const QObject& target) const;

  void SaveReference(const std::string& key, const QObject* target);

  [[nodiscard]] QObject* FindReference(const std::string& text) const;

  void RestoreReference(const QMetaProperty& property, const std::string& key,
                        const QObject* current);

  const TLayoutManagerControl& FEntry;
  QObject& FComponent;
  settings::ILayoutManagerStorage& FStorage;
  std::string FSection;
};

} // namespace ostrel::gui::layout_detail
