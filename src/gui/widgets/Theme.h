#pragma once

#include <QColor>
#include <QIcon>
#include <QObject>
#include <QString>

#include <map>

namespace ostrel::gui {

enum class TThemeKind { Light, Dark };

// The colours of one theme preset, the stylesheet built from them and the icon set tinted for
// them. Widgets ask the theme for colours instead of hard-coding any, so a switch repaints all.
// Object name "TThemeManager": the settings section of the preset stored by the main window.
class TTheme : public QObject {
  Q_OBJECT
  // The preset as stored: 0 light, 1 dark. Other values are ignored.
  Q_PROPERTY(int ThemePreset READ ThemePreset WRITE SetThemePreset)

public:
  struct TColors {
    QColor Window;         // client areas of panels
    QColor Base;           // grids and edit boxes
    QColor AlternateBase;  // every other grid row
    QColor Text;           // ordinary text
    QColor MutedText;      // captions of ribbon groups, hints
    QColor CaptionBar;     // our own window caption
    QColor CaptionText;    // text on the caption bar
    QColor Ribbon;         // ribbon background
    QColor RibbonText;     // ribbon group labels
    QColor PanelHeader;    // caption bars of the collapsible panels
    QColor Border;         // frames and separators
    QColor Selection;      // selected rows
    QColor SelectionText;  // text of selected rows
    QColor Accent;         // focus frames and the progress gauge
    QColor ModifiedText;   // rows changed since the list was saved
    QColor InspectorBand;  // category rows and the indent band of the inspector
    QColor InspectorLine;  // grid lines of the inspector
    QColor InspectorValue; // value text of property rows
    QColor InspectorText;  // caption text of property rows
    QColor StatusBar;      // status bar background
    QColor StatusText;     // status bar text
  };

  explicit TTheme(QObject* parent = nullptr);

  [[nodiscard]] TThemeKind Kind() const { return FKind; }
  [[nodiscard]] const TColors& Colors() const { return FColors; }
  [[nodiscard]] static QString KindName(TThemeKind kind);

  // Makes the theme current: palette and stylesheet of the application, icon tint.
  void Apply(TThemeKind kind);

  [[nodiscard]] int ThemePreset() const { return static_cast<int>(FKind); }
  // Applies the preset when it differs from the current one.
  void SetThemePreset(int preset);

  // An icon of our set (resource ":/icons/NAME.svg") with its line colour set to the theme's
  // text colour (or to tint when given), rendered sharply at the usual sizes.
  [[nodiscard]] QIcon Icon(const QString& name, const QColor& tint = QColor()) const;

  [[nodiscard]] static TColors ColorsOf(TThemeKind kind);

signals:
  void Changed();

private:
  [[nodiscard]] QString StyleSheet() const;

  TThemeKind FKind = TThemeKind::Light;
  TColors FColors;
  mutable std::map<QString, QIcon> FIconCache; // key: name + tint, emptied on every Apply
};

} // namespace ostrel::gui
