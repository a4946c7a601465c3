#include "gui/layout/LayoutManager.h"

#include "core/settings/SameText.h"
#include "core/settings/SectionNames.h"
#include "core/settings/SettingsErrors.h"
#include "gui/layout/StorageCloser.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMetaProperty>
#include <QScreen>
#include <QStringList>
#include <QWidget>

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <utility>

namespace ostrel::gui {

namespace {

// Window states and styles as stored under "State" and "Style".
constexpr int kStateNormal = 0;
constexpr int kStateMinimized = 1;
constexpr int kStateMaximized = 2;
constexpr int kStyleNormal = 0;
constexpr int kStyleStayOnTop = 3;

constexpr const char* kLayoutReadOnly = "LayoutReadOnly";

QString ToQString(const std::string& text) {
  return QString::fromStdString(text);
}

std::string ToStdString(const QString& text) {
  return text.toStdString();
}

bool IsWindow(const QObject& object) {
  const auto* widget = qobject_cast<const QWidget*>(&object);
  return widget != nullptr && widget->isWindow();
}

// The "owner" of an object as the settings file sees it: the first window among its ancestors,
// else its topmost ancestor; none for an object without a parent.
QObject* OwnerOf(const QObject& object) {
  QObject* top = nullptr;
  for (QObject* parent = object.parent(); parent != nullptr; parent = parent->parent()) {
    if (IsWindow(*parent)) {
      return parent;
    }
    top = parent;
  }
  return top;
}

// The object name when set, else the meta-object class name without its namespaces.
std::string ClassNameOf(const QObject& object) {
  if (!object.objectName().isEmpty()) {
    return ToStdString(object.objectName());
  }
  const std::string_view name = object.metaObject()->className();
  const auto colons = name.rfind("::");
  return std::string(colons == std::string_view::npos ? name : name.substr(colons + 2));
}

std::string OwnerNameOf(const QObject& object) {
  const QObject* owner = IsWindow(object) ? nullptr : OwnerOf(object);
  return owner == nullptr ? std::string() : ToStdString(owner->objectName());
}

bool SameName(const QObject& object, std::string_view name) {
  return settings::SameText(ToStdString(object.objectName()), name);
}

// The object called `name` (without regard to case) inside `root`, at any depth.
QObject* FindNamedChild(const QObject* root, std::string_view name) {
  if (root == nullptr || name.empty()) {
    return nullptr;
  }
  const QList<QObject*> children = root->findChildren<QObject*>();
  const auto found = std::find_if(children.begin(), children.end(),
                                  [name](const QObject* child) { return SameName(*child, name); });
  return found == children.end() ? nullptr : *found;
}

QWidget* FindTopLevelWidget(std::string_view name) {
  const QWidgetList windows = QApplication::topLevelWidgets();
  const auto found = std::find_if(windows.begin(), windows.end(), [name](const QWidget* window) {
    return SameName(*window, name);
  });
  return found == windows.end() ? nullptr : *found;
}

// What a listed property is stored as.
enum class TPropertyKind { None, Integer, Boolean, Text, Character, Float, TextList, Reference };

TPropertyKind KindOf(const QMetaProperty& property) {
  if (property.isEnumType() || property.isFlagType()) {
    return TPropertyKind::Integer;
  }
  const QMetaType type = property.metaType();
  if ((type.flags() & QMetaType::PointerToQObject) != 0) {
    return TPropertyKind::Reference;
  }
  switch (type.id()) {
  case QMetaType::Int:
  case QMetaType::UInt:
  case QMetaType::Long:
  case QMetaType::ULong:
  case QMetaType::LongLong:
  case QMetaType::ULongLong:
  case QMetaType::Short:
  case QMetaType::UShort:
  case QMetaType::SChar:
  case QMetaType::UChar:
    return TPropertyKind::Integer;
  case QMetaType::Bool:
    return TPropertyKind::Boolean;
  case QMetaType::QString:
  case QMetaType::QByteArray:
    return TPropertyKind::Text;
  case QMetaType::QChar:
  case QMetaType::Char:
    return TPropertyKind::Character;
  case QMetaType::Double:
  case QMetaType::Float:
    return TPropertyKind::Float;
  case QMetaType::QStringList:
    return TPropertyKind::TextList;
  default:
    return TPropertyKind::None;
  }
}

// The ordinal of an integer, enumeration or flags value.
std::optional<std::int64_t> OrdinalOf(const QVariant& value) {
  bool ok = false;
  const qlonglong ordinal = value.toLongLong(&ok);
  if (ok) {
    return ordinal;
  }
  QVariant converted = value;
  if (converted.convert(QMetaType::fromType<qlonglong>())) {
    return converted.toLongLong();
  }
  // Flags of an enumeration nobody taught the meta-type system to convert: an int underneath.
  if (value.metaType().sizeOf() == static_cast<qsizetype>(sizeof(int))) {
    int raw = 0;
    std::memcpy(&raw, value.constData(), sizeof raw);
    return raw;
  }
  return std::nullopt;
}

// Whether `ordinal` fits the property's integer type; enumerations and flags take any int.
bool FitsIntegerProperty(const QMetaProperty& property, std::int64_t ordinal) {
  if (property.isEnumType() || property.isFlagType()) {
    return ordinal >= std::numeric_limits<int>::min() &&
           ordinal <= std::numeric_limits<unsigned>::max();
  }
  const auto size = static_cast<unsigned>(property.metaType().sizeOf());
  if (size >= sizeof(std::int64_t)) {
    return true;
  }
  const bool isUnsigned =
      property.metaType().id() == QMetaType::UInt || property.metaType().id() == QMetaType::ULong ||
      property.metaType().id() == QMetaType::UShort || property.metaType().id() == QMetaType::UChar;
  const unsigned bits = size * 8U;
  if (isUnsigned) {
    return ordinal >= 0 && ordinal < (std::int64_t{1} << bits);
  }
  const std::int64_t limit = std::int64_t{1} << (bits - 1U);
  return ordinal >= -limit && ordinal < limit;
}

void WriteOrdinal(QObject& object, const QMetaProperty& property, std::int64_t ordinal) {
  if (!FitsIntegerProperty(property, ordinal)) {
    return;
  }
  QVariant value(static_cast<qlonglong>(ordinal));
  if (property.isFlagType() || property.isEnumType()) {
    value = QVariant(static_cast<int>(ordinal));
  }
  property.write(&object, value);
}

std::optional<QMetaProperty> FindProperty(const QObject& object, std::string_view name) {
  const QMetaObject* meta = object.metaObject();
  for (int index = 0; index < meta->propertyCount(); ++index) {
    const QMetaProperty property = meta->property(index);
    if (settings::SameText(property.name(), name)) {
      return property;
    }
  }
  return std::nullopt;
}

std::vector<std::string> SortedUniqueNames(std::vector<std::string> names) {
  const auto less = [](const std::string& a, const std::string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
      return settings::AsciiLower(x) < settings::AsciiLower(y);
    });
  };
  std::stable_sort(names.begin(), names.end(), less);
  names.erase(std::unique(names.begin(), names.end(),
                          [](const std::string& a, const std::string& b) {
                            return settings::SameText(a, b);
                          }),
              names.end());
  names.erase(std::remove(names.begin(), names.end(), std::string()), names.end());
  return names;
}

int StateOf(const QWidget& window) {
  const Qt::WindowStates state = window.windowState();
  if ((state & Qt::WindowMinimized) != 0) {
    return kStateMinimized;
  }
  if ((state & (Qt::WindowMaximized | Qt::WindowFullScreen)) != 0) {
    return kStateMaximized;
  }
  return kStateNormal;
}

void ApplyState(QWidget& window, std::int64_t state) {
  const Qt::WindowStates current =
      window.windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen);
  switch (state) {
  case kStateNormal:
    window.setWindowState(current);
    break;
  case kStateMinimized:
    window.setWindowState(current | Qt::WindowMinimized);
    break;
  case kStateMaximized:
    window.setWindowState(current | Qt::WindowMaximized);
    break;
  default:
    break; // an ordinal we do not know keeps the current state
  }
}

void ApplyStyle(QWidget& window, std::int64_t style) {
  if (style != kStyleNormal && style != kStyleStayOnTop) {
    return; // the child-window styles have no meaning here
  }
  const bool onTop = style == kStyleStayOnTop;
  if (window.windowFlags().testFlag(Qt::WindowStaysOnTopHint) == onTop) {
    return;
  }
  const bool visible = window.isVisible();
  window.setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
  if (visible) {
    window.show(); // changing the flags hides a window
  }
}

} // namespace

std::string GetWindowMonitorSuffix(const QWidget& window) {
  const QScreen* screen = window.screen();
  if (screen == nullptr) {
    screen = QGuiApplication::primaryScreen();
  }
  if (screen == nullptr) {
    return settings::GetMonitorSuffix(0, 0, 0);
  }
  const QRect desktop = screen->virtualGeometry();
  const int dpi = static_cast<int>(std::lround(screen->logicalDotsPerInch()));
  return settings::GetMonitorSuffix(desktop.width(), desktop.height(), dpi);
}

// ---------------------------------------------------------------------------------------------
// TLayoutManagerControl

namespace {

// Restores and saves one entry with the storage open; the caller closes it.
class TEntryPersistence {
public:
  TEntryPersistence(const TLayoutManagerControl& entry, QObject& component,
                    settings::ILayoutManagerStorage& storage)
      : FEntry(entry), FComponent(component), FStorage(storage), FSection(entry.Section()) {}

  void RestoreWindow(QWidget& window) {
    const TLayoutManagerControlOptions options = FEntry.Options();
    const std::string suffix = FEntry.Manager().MonitorSuffix(window);
    QRect frame = window.geometry();
    if ((options & loPosition) != 0) {
      const std::string pos = FStorage.ReadString(FSection, "Pos" + suffix, {});
      if (!pos.empty()) {
        const auto [left, top] = settings::ParsePair(pos, frame.x(), frame.y());
        frame.moveTo(settings::ClampCoordinate(left), settings::ClampCoordinate(top));
      }
    }
    if ((options & loSize) != 0) {
      const std::string size = FStorage.ReadString(FSection, "Size" + suffix, {});
      if (!size.empty() && size.find(',') != std::string::npos) {
        const auto [width, height] = settings::ParsePair(size, frame.width(), frame.height());
        if (width > 0 && height > 0) {
          frame.setSize({settings::ClampExtent(width, 1), settings::ClampExtent(height, 1)});
        }
      }
    }
    if ((options & (loPosition | loSize)) != 0 && frame != window.geometry()) {
      window.setGeometry(frame);
    }
    if ((options & loState) != 0 && FStorage.ValueExists(FSection, "State")) {
      ApplyState(window, FStorage.ReadInteger(FSection, "State", StateOf(window)));
    }
    // The main window (a window without parent) keeps the style it was built with.
    if ((options & loStyle) != 0 && window.parentWidget() != nullptr &&
        FStorage.ValueExists(FSection, "Style")) {
      ApplyStyle(window, FStorage.ReadInteger(FSection, "Style", kStyleNormal));
    }
    const QVariant readOnly = window.property(kLayoutReadOnly);
    if (readOnly.isValid()) {
      window.setProperty(kLayoutReadOnly,
                         FStorage.ReadBoolean(FSection, kLayoutReadOnly, readOnly.toBool()));
    }
  }

  void SaveWindow(const QWidget& window) {
    const TLayoutManagerControlOptions options = FEntry.Options();
    const std::string suffix = FEntry.Manager().MonitorSuffix(window);
    const int state = StateOf(window);
    // Only a normal window has the geometry to remember: a maximised one keeps its last
    // normal position and size.
    if ((options & loSize) != 0 && state == kStateNormal) {
      FStorage.WriteString(FSection, "Size" + suffix,
                           settings::FormatPair(window.width(), window.height()));
    }
    if ((options & loPosition) != 0) {
      if (state == kStateNormal) {
        const QRect frame = window.geometry();
        FStorage.WriteString(FSection, "Pos" + suffix, settings::FormatPair(frame.x(), frame.y()));
      }
      FStorage.WriteInteger(FSection, "Align", 0);
    }
    if ((options & loState) != 0 && state != kStateMinimized) {
      FStorage.WriteInteger(FSection, "State", state);
    }
    if ((options & loStyle) != 0) {
      FStorage.WriteInteger(
          FSection, "Style",
          window.windowFlags().testFlag(Qt::WindowStaysOnTopHint) ? kStyleStayOnTop : kStyleNormal);
    }
    const QVariant readOnly = window.property(kLayoutReadOnly);
    if (readOnly.isValid()) {
      FStorage.WriteBoolean(FSection, kLayoutReadOnly, readOnly.toBool());
    }
  }

  void RestoreControl(QWidget& control) {
    const TLayoutManagerControlOptions options = FEntry.Options();
    if ((options & loSize) != 0) {
      const int width =
          settings::ClampExtent(FStorage.ReadInteger(FSection, "Width", control.width()));
      const int height =
          settings::ClampExtent(FStorage.ReadInteger(FSection, "Height", control.height()));
      if (width >= 0 && height >= 0) {
        control.resize(width, height);
      }
    }
    if ((options & loPosition) != 0) {
      const int left =
          settings::ClampCoordinate(FStorage.ReadInteger(FSection, "Left", control.x()));
      const int top = settings::ClampCoordinate(FStorage.ReadInteger(FSection, "Top", control.y()));
      control.move(left, top);
    }
    if ((options & loState) != 0) {
      // The control's own settings, not the ones it shows because of a hidden or disabled
      // parent.
      control.setVisible(FStorage.ReadBoolean(FSection, "Visible", !control.isHidden()));
      control.setEnabled(
          FStorage.ReadBoolean(FSection, "Enabled", !control.testAttribute(Qt::WA_ForceDisabled)));
    }
  }

  void SaveControl(const QWidget& control) {
    const TLayoutManagerControlOptions options = FEntry.Options();
    if ((options & loSize) != 0) {
      FStorage.WriteInteger(FSection, "Width", control.width());
      FStorage.WriteInteger(FSection, "Height", control.height());
    }
    if ((options & loPosition) != 0) {
      FStorage.WriteInteger(FSection, "Left", control.x());
      FStorage.WriteInteger(FSection, "Top", control.y());
    }
    if ((options & loState) != 0) {
      FStorage.WriteBoolean(FSection, "Visible", !control.isHidden());
      FStorage.WriteBoolean(FSection, "Enabled", !control.testAttribute(Qt::WA_ForceDisabled));
    }
  }

  void RestoreProperties() {
    for (const std::string& name : FEntry.Properties()) {
      const auto property = FindProperty(FComponent, name);
      if (property && property->isReadable() && property->isWritable()) {
        RestoreProperty(*property, name);
      }
    }
  }

  void SaveProperties() {
    for (const std::string& name : FEntry.Properties()) {
      const auto property = FindProperty(FComponent, name);
      if (property && property->isReadable()) {
        SaveProperty(*property, name);
      }
    }
  }

private:
  // Keys take the listed spelling ("Text", where Qt calls the property "text").
  void RestoreProperty(const QMetaProperty& property, const std::string& key) {
    const QVariant current = property.read(&FComponent);
    switch (KindOf(property)) {
    case TPropertyKind::Integer: {
      const auto ordinal = OrdinalOf(current);
      if (ordinal) {
        WriteOrdinal(FComponent, property, FStorage.ReadInteger(FSection, key, *ordinal));
      }
      break;
    }
    case TPropertyKind::Boolean:
      property.write(&FComponent,
                     FStorage.ReadInteger(FSection, key, current.toBool() ? 1 : 0) != 0);
      break;
    case TPropertyKind::Text:
    case TPropertyKind::Character: {
      const QString text =
          ToQString(FStorage.ReadString(FSection, key, ToStdString(current.toString())));
      if (KindOf(property) == TPropertyKind::Text) {
        property.write(&FComponent, text);
      } else if (!text.isEmpty()) {
        property.write(&FComponent, text.front());
      }
      break;
    }
    case TPropertyKind::Float: {
      // NaN or infinity from a damaged file would reach the control as they are.
      const double value = FStorage.ReadFloat(FSection, key, current.toDouble());
      if (std::isfinite(value)) {
        property.write(&FComponent, value);
      }
      break;
    }
    case TPropertyKind::TextList:
      RestoreTextList(property, key, current.toStringList());
      break;
    case TPropertyKind::Reference:
      RestoreReference(property, key, current.value<QObject*>());
      break;
    case TPropertyKind::None:
      break;
    }
  }

  void SaveProperty(const QMetaProperty& property, const std::string& key) {
    const QVariant current = property.read(&FComponent);
    switch (KindOf(property)) {
    case TPropertyKind::Integer:
      if (const auto ordinal = OrdinalOf(current)) {
        FStorage.WriteInteger(FSection, key, *ordinal);
      }
      break;
    case TPropertyKind::Boolean:
      FStorage.WriteInteger(FSection, key, current.toBool() ? 1 : 0);
      break;
    case TPropertyKind::Text:
    case TPropertyKind::Character:
      FStorage.WriteString(FSection, key, ToStdString(current.toString()));
      break;
    case TPropertyKind::Float:
      FStorage.WriteFloat(FSection, key, current.toDouble());
      break;
    case TPropertyKind::TextList:
      SaveTextList(key, current.toStringList());
      break;
    case TPropertyKind::Reference:
      SaveReference(key, current.value<QObject*>());
      break;
    case TPropertyKind::None:
      break;
    }
  }

  // The stored items are appended: a list filled by the window's construction keeps its items.
  void RestoreTextList(const QMetaProperty& property, const std::string& key, QStringList list) {
    const std::string section = settings::GetPropertySectionName(FSection, key);
    // At most as many items as the sub-section has keys besides "Count": a "Count" of a
    // billion appends no billion empty texts.
    std::vector<std::string> keys;
    FStorage.ReadSection(section, keys);
    const auto items = static_cast<std::int64_t>(keys.empty() ? 0 : keys.size() - 1);
    const std::int64_t count =
        std::min<std::int64_t>(FStorage.ReadInteger(section, "Count", 0), items);
    if (count <= 0) {
      return;
    }
    for (std::int64_t index = 0; index < count; ++index) {
      list.append(ToQString(FStorage.ReadString(section, fmt::format("{}", index), {})));
    }
    property.write(&FComponent, list);
  }

  // The sub-section is written afresh, so items of a longer or earlier list do not come back.
  void SaveTextList(const std::string& key, const QStringList& list) {
    const std::string section = settings::GetPropertySectionName(FSection, key);
    FStorage.DeleteSection(section);
    if (list.isEmpty()) {
      return;
    }
    FStorage.WriteInteger(section, "Count", list.size());
    for (qsizetype index = 0; index < list.size(); ++index) {
      FStorage.WriteString(section, fmt::format("{}", index), ToStdString(list.at(index)));
    }
  }

  // "name" for an object of the registered object's window, "window.name" for one of another
  // window.
  [[nodiscard]] std::string ReferenceName(const QObject& target) const {
    const std::string targetOwner = OwnerNameOf(target);
    const std::string name = ToStdString(target.objectName());
    if (targetOwner.empty() || settings::SameText(targetOwner, OwnerNameOf(FComponent))) {
      return name;
    }
    return targetOwner + '.' + name;
  }

  void SaveReference(const std::string& key, const QObject* target) {
    if (target == nullptr || target->objectName().isEmpty()) {
      FStorage.DeleteValue(FSection, key);
      return;
    }
    FStorage.WriteString(FSection, key, ReferenceName(*target));
  }

  [[nodiscard]] QObject* FindReference(const std::string& text) const {
    const auto dot = text.find('.');
    if (dot != std::string::npos) {
      return FindNamedChild(FindTopLevelWidget(std::string_view(text).substr(0, dot)),
                            std::string_view(text).substr(dot + 1));
    }
    if (QObject* found =
            FindNamedChild(IsWindow(FComponent) ? nullptr : OwnerOf(FComponent), text)) {
      return found;
    }
    QWidget* managerOwner = FEntry.Manager().Owner();
    if (QObject* found = FindNamedChild(managerOwner, text)) {
      return found;
    }
    // The main window: the window the manager's window belongs to.
    QWidget* mainWindow = managerOwner;
    while (mainWindow != nullptr && mainWindow->parentWidget() != nullptr) {
      mainWindow = mainWindow->parentWidget()->window();
    }
    if (QObject* found = mainWindow != managerOwner ? FindNamedChild(mainWindow, text) : nullptr) {
      return found;
    }
    return FindTopLevelWidget(text);
  }

  void RestoreReference(const QMetaProperty& property, const std::string& key,
                        const QObject* current) {
    const std::string text = FStorage.ReadString(
        FSection, key, current == nullptr ? std::string() : ReferenceName(*current));
    if (text.empty()) {
      return;
    }
    QObject* found = FindReference(text);
    const QMetaObject* declared = property.metaType().metaObject();
    if (found == nullptr || declared == nullptr || !found->metaObject()->inherits(declared)) {
      return;
    }
    property.write(&FComponent, QVariant::fromValue(found));
  }

  const TLayoutManagerControl& FEntry;
  QObject& FComponent;
  settings::ILayoutManagerStorage& FStorage;
  std::string FSection;
};

} // namespace

TLayoutManagerControl::TLayoutManagerControl(TLayoutManager& manager, QObject& component,
                                             std::vector<std::string> properties,
                                             TLayoutManagerControlOptions options)
    : FLM(manager), FComponent(&component), FProps(SortedUniqueNames(std::move(properties))) {
  SetOptions(options);
}

TLayoutManagerControl::~TLayoutManagerControl() {
  if (FLayout) {
    FLayout->BindControl(nullptr);
  }
}

void TLayoutManagerControl::SetOptions(TLayoutManagerControlOptions options) {
  FOptions =
      qobject_cast<QWidget*>(FComponent.data()) != nullptr ? (options & kAllLayoutOptions) : 0U;
}

void TLayoutManagerControl::SetLayout(std::unique_ptr<ILayoutManagerControlLayout> layout) {
  if (layout) {
    layout->BindControl(this); // raises before anything changes when the layout does not fit
  }
  if (FLayout) {
    FLayout->BindControl(nullptr);
  }
  FLayout = std::move(layout);
}

settings::ILayoutManagerStorage* TLayoutManagerControl::Storage() const {
  return FLM.Storage().get();
}

std::string TLayoutManagerControl::Section() const {
  const QObject* component = FComponent.data();
  if (component == nullptr) {
    return {};
  }
  const auto describe = [](const QObject& object) {
    return settings::TSectionComponent{ClassNameOf(object), ToStdString(object.objectName()),
                                       IsWindow(object), true};
  };
  // The owner is a window or the root of a parent chain, so the chain ends with it.
  std::vector<settings::TSectionComponent> owners;
  if (const QObject* owner = IsWindow(*component) ? nullptr : OwnerOf(*component)) {
    owners.push_back(describe(*owner));
  }
  return settings::GetSectionName(describe(*component), owners);
}

void TLayoutManagerControl::Restore() {
  settings::ILayoutManagerStorage* storage = Storage();
  QObject* component = FComponent.data();
  if (storage == nullptr || component == nullptr) {
    return;
  }
  TStorageCloser closer(*storage);
  storage->Open(true);
  TEntryPersistence persistence(*this, *component, *storage);
  if (auto* widget = qobject_cast<QWidget*>(component)) {
    if (widget->isWindow()) {
      persistence.RestoreWindow(*widget);
    } else {
      persistence.RestoreControl(*widget);
      if (FLayout) {
        FLayout->Restore();
      }
    }
  }
  persistence.RestoreProperties();
  closer.Close();
}

void TLayoutManagerControl::Save() {
  settings::ILayoutManagerStorage* storage = Storage();
  const QObject* component = FComponent.data();
  if (storage == nullptr || component == nullptr) {
    return;
  }
  TStorageCloser closer(*storage);
  storage->Open(false);
  TEntryPersistence persistence(*this, *FComponent, *storage);
  if (const auto* widget = qobject_cast<const QWidget*>(component)) {
    if (widget->isWindow()) {
      persistence.SaveWindow(*widget);
    } else {
      persistence.SaveControl(*widget);
      if (FLayout) {
        FLayout->Save();
      }
    }
  }
  persistence.SaveProperties();
  closer.Close();
}

void TLayoutManagerControl::DeleteData() {
  settings::ILayoutManagerStorage* storage = Storage();
  if (storage == nullptr || FComponent.isNull()) {
    return;
  }
  TStorageCloser closer(*storage);
  storage->DeleteSection(Section());
  closer.Close();
}

// ---------------------------------------------------------------------------------------------
// TLayoutManager

TLayoutManager::TLayoutManager(QWidget* owner) : FOwner(owner) {}

TLayoutManager::~TLayoutManager() = default; // each entry unbinds its layout

std::string TLayoutManager::MonitorSuffix(const QWidget& window) const {
  return FMonitorSuffix ? FMonitorSuffix(window) : GetWindowMonitorSuffix(window);
}

void TLayoutManager::SetMonitorSuffixFunction(TMonitorSuffixFunction function) {
  FMonitorSuffix = std::move(function);
}

void TLayoutManager::SetStorage(std::shared_ptr<settings::ILayoutManagerStorage> storage) {
  if (FStorage && FStorage != storage) {
    FStorage->Close();
  }
  FStorage = std::move(storage); // entries reach the storage through the manager
}

void TLayoutManager::SetStoredValues(const settings::TLayoutManagerValues& values) {
  FValues = values;
}

settings::TLayoutManagerVariant TLayoutManager::GetValueByName(std::string_view name) const {
  return FValues.GetValueByName(name);
}

void TLayoutManager::SetValueByName(std::string_view name, settings::TLayoutManagerVariant value) {
  FValues.SetValueByName(name, std::move(value));
}

int TLayoutManager::Add(QObject* component, std::vector<std::string> properties) {
  if (component == nullptr || FindComponent(component) >= 0) {
    return -1;
  }
  FList.push_back(
      std::make_unique<TLayoutManagerControl>(*this, *component, std::move(properties), 0U));
  return Count() - 1;
}

int TLayoutManager::Add(QWidget* control, std::vector<std::string> properties,
                        TLayoutManagerControlOptions options, const TLayoutClass& layoutClass) {
  if (control == nullptr || FindComponent(control) >= 0) {
    return -1;
  }
  auto entry =
      std::make_unique<TLayoutManagerControl>(*this, *control, std::move(properties), options);
  if (layoutClass) {
    entry->SetLayout(layoutClass());
  }
  FList.push_back(std::move(entry));
  if (ILayoutManagerControlLayout* layout = FList.back()->Layout(); layout != nullptr && !FRO) {
    layout->SaveDefault(false); // the layout as built becomes the default the first time
  }
  return Count() - 1;
}

void TLayoutManager::Delete(QObject* component) {
  const int index = FindComponent(component);
  if (index < 0) {
    return;
  }
  const auto position = FList.begin() + index;
  (*position)->SetLayout(nullptr);
  FList.erase(position);
}

void TLayoutManager::Clear(bool deleteData) {
  for (const auto& entry : FList) {
    entry->SetLayout(nullptr);
    if (deleteData) {
      entry->DeleteData();
    }
  }
  FList.clear();
}

int TLayoutManager::FindComponent(const QObject* component) const {
  if (component == nullptr) {
    return -1;
  }
  const auto found = std::find_if(FList.begin(), FList.end(), [component](const auto& entry) {
    return entry->Component() == component;
  });
  return found == FList.end() ? -1 : static_cast<int>(found - FList.begin());
}

TLayoutManagerControl& TLayoutManager::GetControl(int index) const {
  if (index < 0 || index >= Count()) {
    throw settings::ELayoutManager(fmt::format("List index out of bounds ({})", index));
  }
  return *FList[static_cast<std::size_t>(index)];
}

void TLayoutManager::SetOptions(QWidget* control, TLayoutManagerControlOptions options) {
  const int index = FindComponent(control);
  if (index >= 0) {
    GetControl(index).SetOptions(options);
  }
}

void TLayoutManager::Restore() {
  struct TRestoringFlag {
    bool& Flag;
    explicit TRestoringFlag(bool& flag) : Flag(flag) { Flag = true; }
    ~TRestoringFlag() { Flag = false; }
    TRestoringFlag(const TRestoringFlag&) = delete;
    TRestoringFlag& operator=(const TRestoringFlag&) = delete;
    TRestoringFlag(TRestoringFlag&&) = delete;
    TRestoringFlag& operator=(TRestoringFlag&&) = delete;
  } restoring(FRestoring);
  if (OnBeforeRestore) {
    OnBeforeRestore(*this);
  }
  for (std::size_t index = 0; index < FList.size(); ++index) {
    FList[index]->Restore(); // by index: an event may register more objects meanwhile
  }
  if (FStorage) {
    FValues.Restore(*FStorage);
  }
  if (OnAfterRestore) {
    OnAfterRestore(*this);
  }
}

void TLayoutManager::Restore(QObject* component) {
  const int index = FindComponent(component);
  if (index >= 0) {
    GetControl(index).Restore();
  }
}

void TLayoutManager::Save() {
  if (FRO || FRestoring) {
    return;
  }
  if (OnBeforeSave) {
    OnBeforeSave(*this);
  }
  for (std::size_t index = 0; index < FList.size(); ++index) {
    FList[index]->Save();
  }
  if (FStorage) {
    FValues.Save(*FStorage);
  }
  if (OnAfterSave) {
    OnAfterSave(*this);
  }
}

void TLayoutManager::Save(QObject* component) {
  if (FRO) {
    return;
  }
  const int index = FindComponent(component);
  if (index >= 0) {
    GetControl(index).Save();
  }
}

void TLayoutManager::DeleteData() {
  for (const auto& entry : FList) {
    entry->DeleteData();
  }
}

void TLayoutManager::DeleteData(QObject* component) {
  const int index = FindComponent(component);
  if (index >= 0) {
    GetControl(index).DeleteData();
  }
}

} // namespace ostrel::gui
