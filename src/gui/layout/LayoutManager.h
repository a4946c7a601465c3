#pragma once

// moc of Qt 6.4 cannot parse the C++20 library headers these pull in; it needs none of them.
#ifndef Q_MOC_RUN
#include "core/settings/LayoutManagerStorage.h"
#include "core/settings/LayoutManagerValues.h"
#endif

#include <QPointer>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QObject;
class QWidget;

namespace ostrel::gui {

class TLayoutManager;
class TLayoutManagerControl;

// What a registered window or control keeps besides its listed properties (a bit mask). The
// option names are the established ones.
// NOLINTBEGIN(readability-identifier-naming)
enum TLayoutManagerControlOption : unsigned {
  loPosition = 1U << 0U, // form: "Pos<suffix>" and "Align"; control: "Left", "Top"
  loSize = 1U << 1U,     // form: "Size<suffix>"; control: "Width", "Height"
  loState = 1U << 2U,    // form: "State"; control: "Visible", "Enabled"
  loStyle = 1U << 3U,    // form: "Style" (0 normal, 3 stays on top)
};
// NOLINTEND(readability-identifier-naming)
using TLayoutManagerControlOptions = unsigned;
inline constexpr TLayoutManagerControlOptions kAllLayoutOptions =
    loPosition | loSize | loState | loStyle;

// Extra persistence bound to one registered control (a tree's column layout, for example).
class ILayoutManagerControlLayout {
public:
  virtual ~ILayoutManagerControlLayout() = default;
  [[nodiscard]] virtual TLayoutManagerControl* BoundControl() const = 0;
  // Binds to an entry (nullptr unbinds). Raises ELayoutManager when the entry's component is
  // not of the kind the layout handles.
  virtual void BindControl(TLayoutManagerControl* control) = 0;
  // Writes the current layout as the default unless a default exists (or force is set).
  virtual void SaveDefault(bool force) = 0;
  virtual void Save() = 0;
  // Loads the default layout; nothing changes when no default was saved.
  virtual void RestoreDefault() = 0;
  virtual void Restore() = 0;
  virtual void DeleteData() = 0;
};

// Makes a layout for a registration (the "layout class"); empty for none.
using TLayoutClass = std::function<std::unique_ptr<ILayoutManagerControlLayout>()>;

// One registered object: a top-level window (a "form"), a child widget (a "window control"), or
// any other QObject. Listed properties are Qt meta-object properties, looked up by name without
// regard to case: integer, enumeration, flags, Boolean, character, string, byte-array and
// floating-point properties are stored as their value; a QStringList property goes to the
// sub-section "<section>\<property>" as "Count" and the items "0", "1", ...; a QObject-pointer
// property stores the referenced object's name. Keys take the spelling the property was listed
// with ("Text" for the property Qt calls "text"); other property types are skipped.
class TLayoutManagerControl {
public:
  TLayoutManagerControl(TLayoutManager& manager, QObject& component,
                        std::vector<std::string> properties, TLayoutManagerControlOptions options);
  ~TLayoutManagerControl();
  TLayoutManagerControl(const TLayoutManagerControl&) = delete;
  TLayoutManagerControl& operator=(const TLayoutManagerControl&) = delete;

  [[nodiscard]] TLayoutManager& Manager() const { return FLM; }
  // nullptr once the object is destroyed.
  [[nodiscard]] QObject* Component() const { return FComponent.data(); }
  // The listed property names: sorted without regard to case, duplicates dropped.
  [[nodiscard]] const std::vector<std::string>& Properties() const { return FProps; }
  [[nodiscard]] TLayoutManagerControlOptions Options() const { return FOptions; }
  // Options apply to widgets only; for any other object they stay empty.
  void SetOptions(TLayoutManagerControlOptions options);
  [[nodiscard]] ILayoutManagerControlLayout* Layout() const { return FLayout.get(); }
  // Takes the layout and binds it to this entry; nullptr unbinds and drops the current one.
  void SetLayout(std::unique_ptr<ILayoutManagerControlLayout> layout);
  // The storage of the manager (nullptr without one).
  [[nodiscard]] settings::ILayoutManagerStorage* Storage() const;

  // The entry's section: for a window, or an object without a parent, its class name (the object
  // name when one is set, else the unqualified meta-object class name); for anything else its
  // object name, prefixed by the class name of its window (the first top-level widget among
  // its ancestors) and "\". An object outside any window takes the class name of its topmost
  // ancestor instead.
  //
  // A window keeps "Pos"/"Size" with the manager's monitor suffix, "Align" (always 0), "State"
  // (0 normal, 1 minimised, 2 maximised; not written while minimised) and "Style" (0 normal, 3
  // stays on top; restored only for a window with a parent widget, so never for the main window).
  // A window that has a Qt property "LayoutReadOnly" (the layout-aware form bases) also keeps it.
  [[nodiscard]] std::string Section() const;

  // Each opens the storage and closes it at the end; nothing happens without a storage or once
  // the component is gone.
  void Restore();
  void Save();
  // Erases the entry's section (not its sub-sections).
  void DeleteData();

private:
  TLayoutManager& FLM;
  QPointer<QObject> FComponent;
  std::vector<std::string> FProps;
  TLayoutManagerControlOptions FOptions = 0;
  std::unique_ptr<ILayoutManagerControlLayout> FLayout;
};

// The persistence engine of one window: registered objects and the window's stored values,
// restored from and saved to a shared storage. Used on the GUI thread only.
class TLayoutManager {
public:
  using TNotifyEvent = std::function<void(TLayoutManager& sender)>;
  // The "(WxHxDPI)" suffix of a window's "Pos" and "Size" keys.
  using TMonitorSuffixFunction = std::function<std::string(const QWidget& window)>;

  // owner: the window the manager belongs to (may be nullptr in tests).
  explicit TLayoutManager(QWidget* owner = nullptr);
  ~TLayoutManager();
  TLayoutManager(const TLayoutManager&) = delete;
  TLayoutManager& operator=(const TLayoutManager&) = delete;

  [[nodiscard]] QWidget* Owner() const { return FOwner; }
  [[nodiscard]] const std::shared_ptr<settings::ILayoutManagerStorage>& Storage() const {
    return FStorage;
  }
  // Closes the previous storage (if open) and hands the new one to every entry.
  void SetStorage(std::shared_ptr<settings::ILayoutManagerStorage> storage);
  [[nodiscard]] bool ReadOnly() const { return FRO; }
  void SetReadOnly(bool readOnly) { FRO = readOnly; }
  [[nodiscard]] bool Restoring() const { return FRestoring; }

  // GetWindowMonitorSuffix unless replaced (tests stand in for another monitor arrangement);
  // an empty function reinstates it.
  [[nodiscard]] std::string MonitorSuffix(const QWidget& window) const;
  void SetMonitorSuffixFunction(TMonitorSuffixFunction function);

  [[nodiscard]] settings::TLayoutManagerValues& StoredValues() { return FValues; }
  [[nodiscard]] const settings::TLayoutManagerValues& StoredValues() const { return FValues; }
  // Copies the given collection.
  void SetStoredValues(const settings::TLayoutManagerValues& values);
  [[nodiscard]] settings::TLayoutManagerVariant GetValueByName(std::string_view name) const;
  void SetValueByName(std::string_view name, settings::TLayoutManagerVariant value);

  // Registers any object with no options and no layout. Returns the index, or -1 when the
  // object is null or already registered.
  int Add(QObject* component, std::vector<std::string> properties);
  // Registers a widget with options and an optional layout. Returns -1 when the widget is null
  // or already registered. A given layout is bound at once and, unless the manager is read-only,
  // its SaveDefault(false) runs, so the built layout becomes the default the first time.
  int Add(QWidget* control, std::vector<std::string> properties,
          TLayoutManagerControlOptions options, const TLayoutClass& layoutClass = {});
  // Unbinds the entry's layout and removes the entry; nothing happens for an unknown object.
  void Delete(QObject* component);
  // Unbinds all layouts, erases each entry's section when deleteData is set, empties the list.
  void Clear(bool deleteData);

  [[nodiscard]] int Count() const { return static_cast<int>(FList.size()); }
  [[nodiscard]] int FindComponent(const QObject* component) const;
  [[nodiscard]] TLayoutManagerControl& GetControl(int index) const;
  // Sets the options of a registered widget; nothing happens for an unknown one.
  void SetOptions(QWidget* control, TLayoutManagerControlOptions options);

  // Full restore: OnBeforeRestore, every entry in registration order, the stored values,
  // OnAfterRestore. Restoring() is true meanwhile (cleared even when something raises).
  void Restore();
  // Restores one registered object.
  void Restore(QObject* component);
  // Full save: nothing while read-only or restoring; else OnBeforeSave, every entry, the stored
  // values, OnAfterSave.
  void Save();
  // Saves one registered object unless read-only.
  void Save(QObject* component);
  // Erases the section of every entry, or of one registered object.
  void DeleteData();
  void DeleteData(QObject* component);

  TNotifyEvent OnBeforeRestore;
  TNotifyEvent OnAfterRestore;
  TNotifyEvent OnBeforeSave;
  TNotifyEvent OnAfterSave;

private:
  QWidget* FOwner;
  std::shared_ptr<settings::ILayoutManagerStorage> FStorage;
  std::vector<std::unique_ptr<TLayoutManagerControl>> FList;
  settings::TLayoutManagerValues FValues;
  TMonitorSuffixFunction FMonitorSuffix;
  bool FRestoring = false;
  bool FRO = false;
};

// "(WxHxDPI)": the size of the whole virtual desktop and the DPI of the window's screen (the
// primary screen when the window has none; 0 without any screen).
[[nodiscard]] std::string GetWindowMonitorSuffix(const QWidget& window);

} // namespace ostrel::gui
