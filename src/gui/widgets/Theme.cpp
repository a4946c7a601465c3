#include "gui/widgets/Theme.h"

#include <QApplication>
#include <QFile>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QStyleFactory>
#include <QSvgRenderer>

namespace ostrel::gui {

TTheme::TTheme(QObject* parent) : QObject(parent), FColors(ColorsOf(TThemeKind::Light)) {
  setObjectName(QStringLiteral("TThemeManager"));
}

void TTheme::SetThemePreset(int preset) {
  if (preset != static_cast<int>(TThemeKind::Light) &&
      preset != static_cast<int>(TThemeKind::Dark)) {
    return;
  }
  const auto kind = static_cast<TThemeKind>(preset);
  if (kind != FKind) {
    Apply(kind);
  }
}

QString TTheme::KindName(TThemeKind kind) {
  return kind == TThemeKind::Dark ? QStringLiteral("Dark") : QStringLiteral("Light");
}

TTheme::TColors TTheme::ColorsOf(TThemeKind kind) {
  TColors c;
  if (kind == TThemeKind::Dark) {
    c.Window = QColor(0x2b, 0x2d, 0x31);
    c.Base = QColor(0x1f, 0x21, 0x24);
    c.AlternateBase = QColor(0x25, 0x27, 0x2b);
    c.Text = QColor(0xe3, 0xe5, 0xe8);
    c.MutedText = QColor(0x9a, 0xa0, 0xa8);
    c.CaptionBar = QColor(0x1b, 0x1d, 0x20);
    c.CaptionText = QColor(0xe3, 0xe5, 0xe8);
    c.Ribbon = QColor(0x33, 0x36, 0x3b);
    c.RibbonText = QColor(0xb8, 0xbe, 0xc6);
    c.PanelHeader = QColor(0x3a, 0x3d, 0x43);
    c.Border = QColor(0x45, 0x49, 0x50);
    c.Selection = QColor(0x2f, 0x5f, 0x9e);
    c.SelectionText = QColor(0xff, 0xff, 0xff);
    c.Accent = QColor(0x4a, 0x9a, 0xf0);
    c.ModifiedText = QColor(0xff, 0x6b, 0x6b);
    c.InspectorBand = QColor(0x34, 0x32, 0x2c);
    c.InspectorLine = QColor(0x4a, 0x4d, 0x53);
    c.InspectorValue = QColor(0x8c, 0xb8, 0xff);
    c.InspectorText = QColor(0xe3, 0xe5, 0xe8);
    c.StatusBar = QColor(0x1b, 0x1d, 0x20);
    c.StatusText = QColor(0xc8, 0xcc, 0xd2);
  } else {
    c.Window = QColor(0xf5, 0xf6, 0xf8);
    c.Base = QColor(0xff, 0xff, 0xff);
    c.AlternateBase = QColor(0xf7, 0xf9, 0xfc);
    c.Text = QColor(0x1f, 0x23, 0x28);
    c.MutedText = QColor(0x6a, 0x72, 0x7c);
    c.CaptionBar = QColor(0x24, 0x4a, 0x7a);
    c.CaptionText = QColor(0xff, 0xff, 0xff);
    c.Ribbon = QColor(0xfb, 0xfc, 0xfd);
    c.RibbonText = QColor(0x5a, 0x63, 0x6e);
    c.PanelHeader = QColor(0xe6, 0xea, 0xf0);
    c.Border = QColor(0xd2, 0xd7, 0xde);
    c.Selection = QColor(0xcc, 0xe0, 0xfa);
    c.SelectionText = QColor(0x10, 0x20, 0x33);
    c.Accent = QColor(0x2f, 0x7f, 0xd8);
    c.ModifiedText = QColor(0xd0, 0x1f, 0x1f);
    c.InspectorBand = QColor(255, 251, 240);
    c.InspectorLine = QColor(212, 212, 212);
    c.InspectorValue = QColor(0x00, 0x00, 0x80);
    c.InspectorText = QColor(0x00, 0x00, 0x00);
    c.StatusBar = QColor(0x24, 0x4a, 0x7a);
    c.StatusText = QColor(0xf0, 0xf4, 0xf8);
  }
  return c;
}

void TTheme::Apply(TThemeKind kind) {
  FKind = kind;
  FColors = ColorsOf(kind);
  FIconCache.clear();
  if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) {
    app->setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QPalette p;
    p.setColor(QPalette::Window, FColors.Window);
    p.setColor(QPalette::WindowText, FColors.Text);
    p.setColor(QPalette::Base, FColors.Base);
    p.setColor(QPalette::AlternateBase, FColors.AlternateBase);
    p.setColor(QPalette::Text, FColors.Text);
    p.setColor(QPalette::Button, FColors.Window);
    p.setColor(QPalette::ButtonText, FColors.Text);
    p.setColor(QPalette::Highlight, FColors.Selection);
    p.setColor(QPalette::HighlightedText, FColors.SelectionText);
    p.setColor(QPalette::ToolTipBase, FColors.Base);
    p.setColor(QPalette::ToolTipText, FColors.Text);
    p.setColor(QPalette::PlaceholderText, FColors.MutedText);
    p.setColor(QPalette::Link, FColors.Accent);
    p.setColor(QPalette::Mid, FColors.Border);
    p.setColor(QPalette::Disabled, QPalette::Text, FColors.MutedText);
    p.setColor(QPalette::Disabled, QPalette::ButtonText, FColors.MutedText);
    p.setColor(QPalette::Disabled, QPalette::WindowText, FColors.MutedText);
    QApplication::setPalette(p);
    app->setStyleSheet(StyleSheet());
  }
  emit Changed();
}

QString TTheme::StyleSheet() const {
  const auto& c = FColors;
  QString css = QStringLiteral(R"(
QToolTip { color: %text; background: %base; border: 1px solid %border; padding: 3px; }
#gbCaption { background: %caption; }
#gbCaption QLabel { color: %captiontext; font-weight: 600; }
#gbCaption QToolButton { border: none; border-radius: 0; padding: 0; background: transparent; }
#gbCaption QToolButton:hover { background: rgba(255,255,255,0.16); }
#gbCaption QToolButton#bClose:hover { background: #d64545; }
#gbRibbon { background: %ribbon; border-bottom: 1px solid %border; }
#gbRibbon QTabBar::tab { background: transparent; color: %text; padding: 5px 18px; border: none;
  font-weight: 600; }
#gbRibbon QTabBar::tab:selected { color: %accent; border-bottom: 2px solid %accent; }
#RibbonClient, #RibbonClient > QWidget { background: %ribbon; }
#RibbonGroup { background: %ribbon; border-right: 1px solid %border; }
#RibbonGroup QLabel#RibbonGroupCaption { color: %ribbontext; font-size: 8pt; }
#RibbonGroup QToolButton { border: 1px solid transparent; border-radius: 4px; padding: 2px 3px;
  color: %text; background: transparent; }
#RibbonGroup QToolButton:hover { background: %selection; border-color: %border; }
#RibbonGroup QToolButton:pressed { background: %border; }
#RibbonGroup QToolButton:disabled { color: %muted; }
#RibbonGroup QToolButton::menu-indicator { subcontrol-position: bottom right; }
QLineEdit { border: 1px solid %border; border-radius: 3px; padding: 2px 4px; background: %base;
  color: %text; selection-background-color: %accent; }
QLineEdit:focus { border-color: %accent; }
#PanelHeader { background: %panelheader; border-bottom: 1px solid %border; }
#PanelHeader QLabel { color: %text; font-weight: 600; }
#PanelHeader QToolButton { border: none; background: transparent; }
QTreeView, QTableView, QListView { background: %base; alternate-background-color: %altbase;
  color: %text; border: none; selection-background-color: %selection;
  selection-color: %selectiontext; }
QHeaderView::section { background: %panelheader; color: %text; border: none;
  border-right: 1px solid %border; border-bottom: 1px solid %border; padding: 3px 6px; }
QSplitter::handle { background: %border; }
#gbStat { background: %statusbar; }
#gbStat QLabel { color: %statustext; padding: 0 8px; }
#gbStat QLabel#gbSep { padding: 0; }
#gbStat QProgressBar { border: 1px solid rgba(255,255,255,0.35); border-radius: 3px;
  background: rgba(0,0,0,0.18); color: %statustext; text-align: center; max-height: 14px; }
#gbStat QProgressBar::chunk { background: %accent; border-radius: 2px; }
#ThreadButtons { background: %ribbon; border-top: 1px solid %border; }
#gbIntfBar, #pIntf, #IntfChart { background: %ribbon; border: none; }
#gbIntfBar QLabel, #pIntf QLabel { color: %text; }
#gbIntfBar QToolButton { border: 1px solid transparent; border-radius: 3px; padding: 1px 4px;
  color: %text; background: transparent; }
#gbIntfBar QToolButton:hover { background: %selection; border-color: %border; }
QPushButton { border: 1px solid %border; border-radius: 4px; padding: 4px 14px; background: %base;
  color: %text; }
QPushButton:hover { border-color: %accent; }
QPushButton:default { border-color: %accent; }
QPushButton:disabled { color: %muted; }
QMenu { background: %base; color: %text; border: 1px solid %border; padding: 4px 0; }
QMenu::item { padding: 5px 24px 5px 28px; }
QMenu::item:selected { background: %selection; color: %selectiontext; }
QMenu::item:disabled { color: %muted; }
QMenu::separator { height: 1px; background: %border; margin: 4px 8px; }
QMenu::icon { padding-left: 6px; }
)");
  const std::pair<const char*, QColor> names[] = {{"%captiontext", c.CaptionText},
                                                  {"%caption", c.CaptionBar},
                                                  {"%ribbontext", c.RibbonText},
                                                  {"%ribbon", c.Ribbon},
                                                  {"%panelheader", c.PanelHeader},
                                                  {"%border", c.Border},
                                                  {"%selectiontext", c.SelectionText},
                                                  {"%selection", c.Selection},
                                                  {"%accent", c.Accent},
                                                  {"%altbase", c.AlternateBase},
                                                  {"%base", c.Base},
                                                  {"%text", c.Text},
                                                  {"%muted", c.MutedText},
                                                  {"%statusbar", c.StatusBar},
                                                  {"%statustext", c.StatusText}};
  for (const auto& [key, color] : names) {
    css.replace(QLatin1String(key), color.name());
  }
  return css;
}

QIcon TTheme::Icon(const QString& name, const QColor& tint) const {
  const QColor color = tint.isValid() ? tint : FColors.Text;
  const QString key = name + color.name();
  if (auto found = FIconCache.find(key); found != FIconCache.end()) {
    return found->second;
  }
  QFile file(QStringLiteral(":/icons/%1.svg").arg(name));
  QIcon icon;
  if (file.open(QIODevice::ReadOnly)) {
    QByteArray svg = file.readAll();
    svg.replace("currentColor", color.name().toLatin1());
    QSvgRenderer renderer(svg);
    for (const int size : {16, 20, 24, 32, 48, 64}) {
      QPixmap pixmap(size, size);
      pixmap.fill(Qt::transparent);
      QPainter painter(&pixmap);
      painter.setRenderHint(QPainter::Antialiasing);
      renderer.render(&painter);
      painter.end();
      icon.addPixmap(pixmap);
    }
  }
  FIconCache.emplace(key, icon);
  return icon;
}

} // namespace ostrel::gui
