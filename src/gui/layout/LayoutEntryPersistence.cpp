#include "gui/layout/LayoutEntryPersistence.h"

#include "core/settings/SameText.h"
#include "core/settings/SectionNames.h"
#include "core/settings/SettingsErrors.h"
#include "gui/layout/LayoutProperties.h"

#include <QApplication>
#include <QMetaProperty>
#include <QWidget>

#include <fmt/format.h>

#include <algorithm>
#include <cstdint>
#include <optional>

namespace ostrel::gui::layout_detail {

TEntryPersistence::TEntryPersistence(const TLayoutManagerControl& entry, QObject& component,
                                     settings::ILayoutManagerStorage& storage)
    : FEntry(entry), FComponent(component), FStorage(storage), FSection(entry.Section()) {}

void TEntryPersistence::RestoreWindow(QWidget& window) {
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

void TEntryPersistence::SaveWindow(const QWidget& window) {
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
    FStorage.WriteInteger(FSection, "Style",
                          window.windowFlags().testFlag(Qt::WindowStaysOnTopHint) ? kStyleStayOnTop
                                                                                  : kStyleNormal);
  }
  const QVariant readOnly = window.property(kLayoutReadOnly);
  if (readOnly.isValid()) {
    FStorage.WriteBoolean(FSection, kLayoutReadOnly, readOnly.toBool());
  }
}

void TEntryPersistence::RestoreControl(QWidget& control) {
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
    const int left = settings::ClampCoordinate(FStorage.ReadInteger(FSection, "Left", control.x()));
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

void TEntryPersistence::SaveControl(const QWidget& control) {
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

void TEntryPersistence::RestoreProperties() {
  for (const std::string& name : FEntry.Properties()) {
    const auto property = FindProperty(FComponent, name);
    if (property && property->isReadable() && property->isWritable()) {
      RestoreProperty(*property, name);
    }
  }
}

void TEntryPersistence::SaveProperties() {
  for (const std::string& name : FEntry.Properties()) {
    const auto property = FindProperty(FComponent, name);
    if (property && property->isReadable()) {
      SaveProperty(*property, name);
    }
  }
}

void TEntryPersistence::RestoreProperty(const QMetaProperty& property, const std::string& key) {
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
    property.write(&FComponent, FStorage.ReadInteger(FSection, key, current.toBool() ? 1 : 0) != 0);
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

void TEntryPersistence::SaveProperty(const QMetaProperty& property, const std::string& key) {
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

void TEntryPersistence::RestoreTextList(const QMetaProperty& property, const std::string& key,
                                        QStringList list) {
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

void TEntryPersistence::SaveTextList(const std::string& key, const QStringList& list) {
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

[[nodiscard]] std::string TEntryPersistence::ReferenceName(const QObject& target) const {
  const std::string targetOwner = OwnerNameOf(target);
  const std::string name = ToStdString(target.objectName());
  if (targetOwner.empty() || settings::SameText(targetOwner, OwnerNameOf(FComponent))) {
    return name;
  }
  return targetOwner + '.' + name;
}

void TEntryPersistence::SaveReference(const std::string& key, const QObject* target) {
  if (target == nullptr || target->objectName().isEmpty()) {
    FStorage.DeleteValue(FSection, key);
    return;
  }
  FStorage.WriteString(FSection, key, ReferenceName(*target));
}

[[nodiscard]] QObject* TEntryPersistence::FindReference(const std::string& text) const {
  const auto dot = text.find('.');
  if (dot != std::string::npos) {
    return FindNamedChild(FindTopLevelWidget(std::string_view(text).substr(0, dot)),
                          std::string_view(text).substr(dot + 1));
  }
  if (QObject* found = FindNamedChild(IsWindow(FComponent) ? nullptr : OwnerOf(FComponent), text)) {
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

void TEntryPersistence::RestoreReference(const QMetaProperty& property, const std::string& key,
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

} // namespace ostrel::gui::layout_detail
