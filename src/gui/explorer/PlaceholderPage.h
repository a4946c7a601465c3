#pragma once

#include "gui/explorer/ExplorerPage.h"

namespace ostrel::gui {

// Stands in for a tool page that this build does not have: says so and loads nothing.
class TPlaceholderPage : public TExplorerPage {
  Q_OBJECT

public:
  explicit TPlaceholderPage(const QString& name, QWidget* parent = nullptr);

  void Bind(const TExplorerTarget& /*target*/) override {}
  void Load(bool /*force*/) override {}
  [[nodiscard]] bool IsBusy() const override { return false; }
  void Cancel() override {}
  [[nodiscard]] QString ExportName() const override { return {}; }
  bool Export(const QString& fileName, QString& error) const override;
};

} // namespace ostrel::gui
