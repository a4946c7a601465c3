#include "gui/main/Application.h"
#include "gui/main/MainWindow.h"
#include "gui/widgets/Theme.h"

int main(int argc, char** argv) {
  ostrel::gui::TApplication application(argc, argv);
  ostrel::gui::InitGuiResources();
  ostrel::gui::TTheme theme;
  theme.Apply(ostrel::gui::TThemeKind::Light);
  // The Linux probe backend plugs in here (TMainServices::Probes and Resolve) once the scan's
  // probe adapter is part of the core; until then the scan commands stay disabled.
  ostrel::gui::TMainWindow window(theme, ostrel::gui::TMainServices{});
  window.show();
  return ostrel::gui::TApplication::exec();
}
