#pragma once

// The property and window helpers of the layout manager: how a registered object is named in
// the settings file, which properties are stored and how, and the window states and styles.

#include <QMetaProperty>
#include <QString>
#include <QVariant>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QObject;
class QWidget;

namespace ostrel::gui::layout_detail {

// Window states and styles as stored under "State" and "Style".
inline constexpr int kStateNormal = 0;
inline constexpr int kStateMinimized = 1;
inline constexpr int kStateMaximized = 2;
inline constexpr int kStyleNormal = 0;
inline constexpr int kStyleStayOnTop = 3;

inline constexpr const char* kLayoutReadOnly = "LayoutReadOnly";

// What a listed property is stored as.
enum class TPropertyKind { None, Integer, Boolean, Text, Character, Float, TextList, Reference };

QString ToQString(const std::string& text);

std::string ToStdString(const QString& text);

bool IsWindow(const QObject& object);

// The "owner" of an object as the settings file sees it: the first window among its ancestors,
// else its topmost ancestor; none for an object without a parent.
QObject* OwnerOf(const QObject& object);

// The object name when set, else the meta-object class name without its namespaces.
std::string ClassNameOf(const QObject& object);

std::string OwnerNameOf(const QObject& object);

bool SameName(const QObject& object, std::string_view name);

// The object called `name` (without regard to case) inside `root`, at any depth.
QObject* FindNamedChild(const QObject* root, std::string_view name);

QWidget* FindTopLevelWidget(std::string_view name);

TPropertyKind KindOf(const QMetaProperty& property);

// The ordinal of an integer, enumeration or flags value.
std::optional<std::int64_t> OrdinalOf(const QVariant& value);

// Whether `ordinal` fits the property's integer type; enumerations and flags take any int.
bool FitsIntegerProperty(const QMetaProperty& property, std::int64_t ordinal);

void WriteOrdinal(QObject& object, const QMetaProperty& property, std::int64_t ordinal);

std::optional<QMetaProperty> FindProperty(const QObject& object, std::string_view name);

std::vector<std::string> SortedUniqueNames(std::vector<std::string> names);

int StateOf(const QWidget& window);

void ApplyState(QWidget& window, std::int64_t state);

void ApplyStyle(QWidget& window, std::int64_t style);

} // namespace ostrel::gui::layout_detail
