#include "core/devices/PrintLayout.h"
#include "core/net/IPv4.h"
#include "gui/devices/DeviceListModel.h"
#include "gui/main/MainWindow.h"
#include "gui/printing/PrintController.h"
#include "gui/printing/PrintPreviewWindow.h"
#include "gui/support/FakeHostProbes.h"
#include "gui/support/ModalHelper.h"
#include "gui/widgets/Theme.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

#include <gtest/gtest.h>

namespace ostrel::gui {
namespace {

using model::TDeviceColumn;

class PrintCommandTest : public testing::Test {
protected:
  void SetUp() override {
    FTheme.Apply(TThemeKind::Light);
    FWindow = std::make_unique<TMainWindow>(FTheme, TMainServices{&FProbes, nullptr, {}});
    FWindow->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(FWindow.get()));
    FTree = FWindow->findChild<QTreeView*>("Tree");
    FController = FWindow->findChild<TPrintController*>();
    ASSERT_NE(FController, nullptr);
  }
  void TearDown() override {
    FWindow->SetModified(false);
    FWindow.reset();
  }

  void AddDevices(int count) {
    for (int i = 0; i < count; ++i) {
      model::TNetObject record;
      record.IPv4 = net::TIPv4{0x0A000000U + static_cast<std::uint32_t>(i + 1)};
      record.IPv4Address = net::IPv4ToStr(record.IPv4);
      record.Name = "HOST" + std::to_string(i);
      record.Desc = "Desc" + std::to_string(i);
      std::int64_t changes = 0;
      FWindow->Devices().AddDevice(-1, record, false, changes);
    }
    FWindow->DeviceModel().Refresh();
  }

  TTheme FTheme;
  test::TFakeHostProbes FProbes;
  std::unique_ptr<TMainWindow> FWindow;
  QTreeView* FTree = nullptr;
  TPrintController* FController = nullptr;
};

TEST_F(PrintCommandTest, OptionsStartFromTheVisibleColumnsAndTheDialogWritesThemBack) {
  AddDevices(3);
  QHeaderView* header = FTree->header();
  header->setSectionHidden(model::ColumnIndex(TDeviceColumn::NICVendor), false);
  header->setSectionHidden(model::ColumnIndex(TDeviceColumn::Vendor), true);
  header->setSectionHidden(model::ColumnIndex(TDeviceColumn::Model), false);
  FController->SetPO(model::TPrintOrientation::Portrait); // left over from an earlier print

  QStringList captions;
  QString previewTitle;
  QString pageText;
  QStringList zoom;
  QString zoomCurrent;
  test::AnswerNextModal([&](QWidget* options) {
    EXPECT_EQ(options->windowTitle(), "Print Options");
    EXPECT_EQ(options->objectName(), "Tdlg_ost_PO");
    auto* list = options->findChild<QListWidget*>("clbCols");
    for (int i = 0; i < list->count(); ++i) {
      const QString caption = list->item(i)->text();
      captions << caption;
      if (caption == "NIC Vendor") {
        EXPECT_EQ(list->item(i)->checkState(), Qt::Checked);
      }
      if (caption == "Vendor") {
        EXPECT_EQ(list->item(i)->checkState(), Qt::Unchecked);
      }
      if (caption == "IPv6 Address")
        list->item(i)->setCheckState(Qt::Unchecked);
    }
    options->findChild<QLineEdit*>("eTitle")->setText("Office inventory");
    options->findChild<QCheckBox*>("cbxMimicModel")->setChecked(true);
    // The preview comes next.
    test::AnswerNextModal([&](QWidget* preview) {
      previewTitle = preview->windowTitle();
      pageText = preview->findChild<QLabel*>("lPage")->text();
      auto* box = preview->findChild<QComboBox*>("cbZoom");
      for (int i = 0; i < box->count(); ++i)
        zoom << box->itemText(i);
      zoomCurrent = box->currentText();
      preview->findChild<QPushButton*>("bClose")->click();
    });
    options->findChild<QPushButton*>("bOK")->click();
  });
  FWindow->Action("acPrint")->trigger();

  EXPECT_EQ(captions.size(), 24);
  EXPECT_FALSE(captions.contains(""));
  EXPECT_EQ(previewTitle, "Report Preview");
  EXPECT_EQ(pageText, "Page 1 / 1");
  EXPECT_EQ(zoom, (QStringList{"50%", "100%", "150%", "200%", "Page Width", "Whole Page"}));
  EXPECT_EQ(zoomCurrent, "100%");

  const model::TPrintOptions& options = FController->PrintOptions();
  EXPECT_EQ(options.Title, "Office inventory");
  EXPECT_TRUE(options.MimicModel);
  EXPECT_EQ(options.Orientation, model::TPrintOrientation::Landscape);
  EXPECT_TRUE(devices::IsColumnPrinted(options.Columns, "NIC Vendor"));
  EXPECT_FALSE(devices::IsColumnPrinted(options.Columns, "Vendor"));
  EXPECT_FALSE(devices::IsColumnPrinted(options.Columns, "IPv6 Address"));

  // The report follows the grid: Model shows the description, rows in the grid's order.
  FTree->sortByColumn(model::ColumnIndex(TDeviceColumn::Name), Qt::DescendingOrder);
  const auto table = FController->BuildTable();
  ASSERT_EQ(table.Rows.size(), 3U);
  std::size_t model = 0;
  std::size_t name = 0;
  for (std::size_t i = 0; i < table.Columns.size(); ++i) {
    model = table.Columns[i].Caption == "Model" ? i : model;
    name = table.Columns[i].Caption == "Name" ? i : name;
  }
  EXPECT_EQ(table.Rows[0][name], "HOST2");
  EXPECT_EQ(table.Rows[0][model], "Desc2");
}

TEST_F(PrintCommandTest, CancelInTheOptionsShowsNoPreview) {
  AddDevices(1);
  bool previewShown = false;
  test::AnswerNextModal([&](QWidget* options) {
    options->findChild<QLineEdit*>("eTitle")->setText("changed");
    test::AnswerNextModal(
        [&](QWidget* preview) {
          previewShown = true;
          preview->close();
        },
        300);
    options->findChild<QPushButton*>("bCancel")->click();
  });
  FWindow->Action("acPrint")->trigger();
  QTest::qWait(400);
  EXPECT_FALSE(previewShown);
  EXPECT_EQ(FController->PrintOptions().Title, "");
}

TEST_F(PrintCommandTest, PreviewPagesThroughALongList) {
  AddDevices(200);
  FController->SetupPrintColumns();
  auto preview = FController->CreatePreview();
  preview->show();
  preview->Redraw();
  const int pages = preview->Preview().pageCount();
  ASSERT_GE(pages, 3);
  auto* label = preview->findChild<QLabel*>("lPage");
  const auto page = [&](const char* button) {
    preview->findChild<QToolButton*>(button)->click();
    return label->text();
  };
  const QString last = QStringLiteral("Page %1 / %1").arg(pages);
  EXPECT_EQ(label->text(), QStringLiteral("Page 1 / %1").arg(pages));
  EXPECT_EQ(page("bPrior"), QStringLiteral("Page 1 / %1").arg(pages));
  EXPECT_EQ(page("bNext"), QStringLiteral("Page 2 / %1").arg(pages));
  EXPECT_EQ(page("bLast"), last);
  EXPECT_EQ(page("bNext"), last);
  EXPECT_EQ(page("bFirst"), QStringLiteral("Page 1 / %1").arg(pages));

  // Portrait holds fewer columns but more rows per page than landscape.
  FController->SetPO(model::TPrintOrientation::Portrait);
  auto portrait = FController->CreatePreview();
  portrait->show();
  portrait->Redraw();
  EXPECT_LT(portrait->Preview().pageCount(), pages);
}

} // namespace
} // namespace ostrel::gui
