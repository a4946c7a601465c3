#pragma once

#include <string>

namespace ostrel::model {

enum class TInspectorRowKind { Category, Property };

// Colours of the inspector by role; the view maps them to its palette.
enum class TInspectorColor { Default, Window, Navy };

struct TFontStyles {
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;
  bool StrikeOut = false;

  friend constexpr bool operator==(TFontStyles, TFontStyles) = default;
};

// Ids of inspector rows that are not device properties.
inline constexpr int kCategoryRowId = -1;
inline constexpr int kServerRowId = -100;

// The data of one row of the device inspector.
struct TInspectorRow {
  std::string Caption;
  TInspectorRowKind Kind = TInspectorRowKind::Property;
  std::string Value;
  int Id = kCategoryRowId; // row id of the vocabulary, kCategoryRowId or kServerRowId
  TInspectorColor ValueColor = TInspectorColor::Navy;
  TFontStyles ValueStyle;
  TInspectorColor Color = TInspectorColor::Window;
  bool Expanded = false; // initial expansion of a category
  bool Reserved = false; // kept with the row, read by nothing

  friend bool operator==(const TInspectorRow&, const TInspectorRow&) = default;
};

} // namespace ostrel::model
