#include "gui/widgets/PlainText.h"

#include <QTextDocument>

namespace ostrel::gui {

QString PlainToolTip(const QString& text) {
  if (text.isEmpty()) {
    return {};
  }
  // "<qt>" marks the text as rich for every Qt version; white-space: pre-wrap keeps blanks and
  // line breaks of the value while long lines still wrap.
  return QStringLiteral("<qt><span style=\"white-space: pre-wrap\">%1</span></qt>")
      .arg(text.toHtmlEscaped());
}

} // namespace ostrel::gui
