#include "gui/layout/LayoutProperties.h"

#include "core/settings/SameText.h"
#include "core/settings/SectionNames.h"
#include "core/settings/SettingsErrors.h"

#include <QApplication>
#include <QMetaProperty>
#include <QStringList>
#include <QWidget>

#include <algorithm>
#include <cstring>
#include <limits>

namespace ostrel::gui::layout_detail {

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

} // namespace ostrel::gui::layout_detail
