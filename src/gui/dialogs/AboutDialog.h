#pragma once

#include <QDialog>

namespace ostrel::gui {

class TTheme;

// The About box: program name, version and licence.
class TAboutDialog : public QDialog {
  Q_OBJECT

public:
  TAboutDialog(TTheme& theme, QWidget* parent = nullptr);
};

} // namespace ostrel::gui
