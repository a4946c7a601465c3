#pragma once

#include <QDialog>

#include <optional>

class QLineEdit;

namespace ostrel::gui {

// The three texts the device dialog edits.
struct TDeviceTexts {
  QString IPv4Address;
  QString Name;
  QString Desc;
};

// The device dialog (object name "Tdlg_ost_Edit", caption "Device"): address ("eIP") and name
// ("eName"), both forced to upper case, and description ("eDesc").
class TEditDialog : public QDialog {
  Q_OBJECT

public:
  explicit TEditDialog(QWidget* parent = nullptr);

  void SetTexts(const TDeviceTexts& texts);
  [[nodiscard]] TDeviceTexts Texts() const;

  // Shows the dialog with texts; the edited texts on OK, nothing on Cancel.
  static std::optional<TDeviceTexts> Execute(QWidget* parent, const TDeviceTexts& texts);

private:
  QLineEdit* FIP = nullptr;
  QLineEdit* FName = nullptr;
  QLineEdit* FDesc = nullptr;
};

} // namespace ostrel::gui
