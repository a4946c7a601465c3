#include "gui/main/Application.h"
#include "gui/main/MainWindow.h"
#include "gui/widgets/Theme.h"

int main(int argc, char** argv) {
  ostrel::gui::TApplication application(argc, argv);
  ostrel::gui::InitGuiResources();
  ostrel::gui::TTheme theme;
  theme.Apply(ostrel::gui::TThemeKind::Light);
  ostrel::gui::TMainWindow window(theme);
  window.show();
  return ostrel::gui::TApplication::exec();
}
