#include "core/devices/DeviceFile.h"
#include "core/model/DeviceColumn.h"
#include "core/net/IPv4.h"
#include "core/scan/Targets.h"
#include "gui/devices/DeviceListModel.h"
#include "gui/devices/InspectorView.h"
#include "gui/dialogs/MessageBoxes.h"
#include "gui/main/MainWindow.h"
#include "gui/support/FakeHostProbes.h"
#include "gui/support/ModalHelper.h"
#include "gui/widgets/CollapsiblePanel.h"
#include "gui/widgets/Theme.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace ostrel::gui {
namespace {

using model::TDeviceColumn;
using model::TNetObject;

TNetObject Device(const std::string& address, const std::string& name = {}) {
  TNetObject record;
  record.IPv4Address = address;
  if (net::IsIPv4(address)) {
    record.IPv4 = net::StrToIPv4(address);
  }
  record.Name = name;
  return record;
}

void PressInNextBox(QMessageBox::StandardButton button, QString* text = nullptr) {
  test::AnswerNextModal([button, text](QWidget* modal) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    ASSERT_NE(box, nullptr);
    if (text != nullptr) {
      *text = box->text();
    }
    box->button(button)->click();
  });
}

class DeviceCommandsTest : public testing::Test {
protected:
  void SetUp() override {
    FTheme.Apply(TThemeKind::Light);
    FWindow = std::make_unique<TMainWindow>(FTheme, TMainServices{&FProbes, nullptr, {}});
    FWindow->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(FWindow.get()));
    FTree = FWindow->findChild<QTreeView*>("Tree");
  }
  void TearDown() override {
    FWindow->SetModified(false);
    FWindow.reset();
  }

  // Appends records as a scan would and waits for the batched refresh.
  void AddRecords(const std::vector<TNetObject>& records) {
    for (const TNetObject& record : records) {
      std::int64_t count = 0;
      FWindow->Devices().AddDevice(-1, record, false, count);
    }
    FWindow->DeviceModel().Refresh();
  }

  QString Cell(int row, TDeviceColumn column) const {
    return FWindow->DeviceModel().index(row, model::ColumnIndex(column)).data().toString();
  }
  QStringList Column(TDeviceColumn column) const {
    QStringList texts;
    for (int row = 0; row < FWindow->DeviceModel().rowCount(); ++row) {
      texts << Cell(row, column);
    }
    return texts;
  }
  void SelectRows(std::initializer_list<int> rows) {
    FTree->selectionModel()->clear();
    for (const int row : rows) {
      FTree->selectionModel()->setCurrentIndex(FWindow->DeviceModel().index(row, 1),
                                               QItemSelectionModel::Select |
                                                   QItemSelectionModel::Rows);
    }
  }
  QString Field(const char* name) const { return FWindow->findChild<QLabel*>(name)->text(); }
  bool Enabled(const char* name) const { return FWindow->Action(name)->isEnabled(); }

  TTheme FTheme;
  test::TFakeHostProbes FProbes;
  std::unique_ptr<TMainWindow> FWindow;
  QTreeView* FTree = nullptr;
};

TEST_F(DeviceCommandsTest, GridHasTheTwentyFiveColumnsWithCaptionsWidthsAndVisibility) {
  ASSERT_EQ(FWindow->DeviceModel().columnCount(), 25);
  QHeaderView* header = FTree->header();
  for (int column = 0; column < 25; ++column) {
    SCOPED_TRACE(column);
    const model::TColumnInfo& info = model::DeviceColumns()[static_cast<std::size_t>(column)];
    EXPECT_EQ(header->isSectionHidden(column), !info.Visible);
    if (column > 0) {
      EXPECT_EQ(
          FWindow->DeviceModel().headerData(column, Qt::Horizontal, Qt::DisplayRole),
          QString::fromUtf8(info.Caption.data(), static_cast<qsizetype>(info.Caption.size())));
    }
    if (column > 0 && info.Width > 0) {
      header->setSectionHidden(column, false); // a hidden column shows with its own width
      EXPECT_EQ(header->sectionSize(column),
                std::lround(info.Width * TMainWindow::ColumnScale(FTree->fontMetrics())));
    }
  }
  EXPECT_EQ(header->sortIndicatorSection(), 1);
  EXPECT_EQ(header->sortIndicatorOrder(), Qt::AscendingOrder);
  const auto memory = FWindow->DeviceModel().headerData(15, Qt::Horizontal, Qt::TextAlignmentRole);
  EXPECT_TRUE((memory.toInt() & Qt::AlignRight) != 0);
}

TEST_F(DeviceCommandsTest, ScanReportsAreBatchedAndNewRowsLandInSortOrder) {
  AddRecords({Device("10.0.0.20")});
  for (const char* address : {"10.0.0.5", "10.0.0.100", "10.0.0.1"}) {
    std::int64_t count = 0;
    FWindow->Devices().AddDevice(-1, Device(address), false, count);
    FWindow->DeviceModel().NoteChanged();
  }
  EXPECT_EQ(FWindow->DeviceModel().rowCount(), 1) << "no refresh per report";
  for (int i = 0; i < 100 && FWindow->DeviceModel().rowCount() < 4; ++i) {
    QTest::qWait(10);
  }
  EXPECT_EQ(Column(TDeviceColumn::IPv4Address),
            (QStringList{"10.0.0.1", "10.0.0.5", "10.0.0.20", "10.0.0.100"}));
  EXPECT_EQ(Field("gbCount"), "4");
}

TEST_F(DeviceCommandsTest, GridSortsAddressesNumericallyAndResponseTimeByPingOnly) {
  TNetObject ten = Device("10.0.0.10", "b");
  ten.PingTime = 5;
  TNetObject nine = Device("10.0.0.9", "A");
  nine.PingTime = -1;
  nine.PSTime = 12; // shown as a port-probe time but sorts as "no ICMP answer"
  TNetObject empty = Device("", "c");
  TNetObject listed = Device("10.0.0.1, 10.0.0.2", "d");
  listed.PingTime = 1;
  AddRecords({ten, nine, empty, listed});

  EXPECT_EQ(Column(TDeviceColumn::IPv4Address),
            (QStringList{"", "10.0.0.1, 10.0.0.2", "10.0.0.9", "10.0.0.10"}));

  FTree->sortByColumn(model::ColumnIndex(TDeviceColumn::ResponseTime), Qt::AscendingOrder);
  const QStringList response = Column(TDeviceColumn::ResponseTime);
  EXPECT_EQ(response.mid(2), (QStringList{"ICMP: 1 ms", "ICMP: 5 ms"}));
  EXPECT_TRUE(response.mid(0, 2).contains("PortScan: 12 ms"));

  FTree->sortByColumn(model::ColumnIndex(TDeviceColumn::Name), Qt::DescendingOrder);
  EXPECT_EQ(Column(TDeviceColumn::Name), (QStringList{"d", "c", "b", "A"}));
}

TEST_F(DeviceCommandsTest, SortingKeepsTheSelectionOnItsDevices) {
  AddRecords({Device("10.0.0.3", "x"), Device("10.0.0.1", "z"), Device("10.0.0.2", "y")});
  SelectRows({0}); // 10.0.0.1
  FTree->sortByColumn(model::ColumnIndex(TDeviceColumn::Name), Qt::AscendingOrder);
  const QModelIndexList selected = FTree->selectionModel()->selectedRows();
  ASSERT_EQ(selected.size(), 1);
  EXPECT_EQ(Cell(selected[0].row(), TDeviceColumn::IPv4Address), "10.0.0.1");
  EXPECT_EQ(selected[0].row(), 2);
}

TEST_F(DeviceCommandsTest, ModifiedRowsAreRedAndLivenessShowsInColumnZero) {
  TNetObject saved = Device("10.0.0.1");
  TNetObject scanned = Device("10.0.0.2");
  scanned.ALive = true;
  AddRecords({scanned});
  FWindow->Devices().Assign({saved, FWindow->Devices().At(0)});
  FWindow->DeviceModel().Reset();
  const TDeviceListModel& gridModel = FWindow->DeviceModel();
  EXPECT_FALSE(gridModel.index(0, 1).data(Qt::ForegroundRole).isValid());
  EXPECT_EQ(gridModel.index(1, 1).data(Qt::ForegroundRole).value<QColor>(),
            FTheme.Colors().ModifiedText);
  EXPECT_TRUE(gridModel.index(0, 1).data(Qt::DisplayRole).isValid());
  EXPECT_FALSE(gridModel.index(0, 0).data(Qt::DisplayRole).isValid());
  const QIcon silent = gridModel.index(0, 0).data(Qt::DecorationRole).value<QIcon>();
  const QIcon alive = gridModel.index(1, 0).data(Qt::DecorationRole).value<QIcon>();
  ASSERT_FALSE(silent.isNull());
  ASSERT_FALSE(alive.isNull());
  EXPECT_NE(silent.pixmap(16).toImage(), alive.pixmap(16).toImage());
}

TEST_F(DeviceCommandsTest, IncrementalSearchMatchesOverTheShorterLengthWithoutCase) {
  const std::tuple<const char*, const char*, bool> cases[] = {{"ser", "SERVER-1", true},
                                                              {"server-12", "Server-1", true},
                                                              {"x", "Server", false},
                                                              {"a", "", false},
                                                              {"", "abc", true}};
  for (const auto& [typed, cell, matches] : cases) {
    SCOPED_TRACE(std::string(typed) + " / " + cell);
    EXPECT_EQ(TDeviceListModel::SearchMatches(typed, cell), matches);
  }
  AddRecords({Device("10.0.0.1", "alpha"), Device("10.0.0.2", ""), Device("10.0.0.3", "Beta")});
  FTree->setCurrentIndex(FWindow->DeviceModel().index(0, 4));
  FTree->keyboardSearch("BE");
  EXPECT_EQ(FTree->currentIndex().row(), 2);
}

TEST_F(DeviceCommandsTest, EnablingRulesFollowRowsSelectionAndFocus) {
  AddRecords({Device("10.0.0.1"), Device("10.0.0.2")});
  EXPECT_TRUE(Enabled("acClear"));
  EXPECT_TRUE(Enabled("acRefresh"));
  FTree->selectionModel()->clear();
  EXPECT_FALSE(Enabled("acDel"));
  EXPECT_FALSE(Enabled("acClearContent"));
  EXPECT_FALSE(Enabled("acRescanSelected"));
  EXPECT_FALSE(Enabled("acEdit"));
  SelectRows({1});
  EXPECT_TRUE(Enabled("acDel"));
  EXPECT_TRUE(Enabled("acClearContent"));
  EXPECT_TRUE(Enabled("acRescanSelected"));
  EXPECT_TRUE(Enabled("acEdit"));
  EXPECT_FALSE(Enabled("acCancel"));
  EXPECT_EQ(Field("gbCount"), "2");
  EXPECT_EQ(FWindow->findChild<TCollapsiblePanel*>("ClientPanel")->Caption(), "Device List (2)");
}

TEST_F(DeviceCommandsTest, InspectorFollowsTheFocusedRowWithItsCaption) {
  TNetObject device = Device("10.0.0.7", "PRINTER");
  device.Timestamp = model::TDateTime::FromDate(2024, 5, 17);
  AddRecords({device, Device("10.0.0.8", "BYHAND")});
  auto* panel = FWindow->findChild<TCollapsiblePanel*>("gbInspector");
  auto* inspector = FWindow->findChild<TInspectorView*>("Inspector");
  SelectRows({0});
  EXPECT_TRUE(panel->Caption().startsWith("Device Inspector - ")) << panel->Caption().toStdString();
  EXPECT_TRUE(panel->Caption().contains("2024")) << panel->Caption().toStdString();
  const QList<QTreeWidgetItem*> names = inspector->findItems("PRINTER", Qt::MatchRecursive, 1);
  ASSERT_EQ(names.size(), 1);
  EXPECT_EQ(names[0]->text(0), "Name");
  inspector->setCurrentItem(names[0]);
  FWindow->findChild<QAction*>("pmCopyValue")->trigger();
  EXPECT_EQ(QApplication::clipboard()->text(), "PRINTER");

  SelectRows({1});
  EXPECT_EQ(panel->Caption(), "Device Inspector");
  EXPECT_EQ(inspector->findItems("BYHAND", Qt::MatchRecursive, 1).size(), 1);
}

TEST_F(DeviceCommandsTest, AddEditDeleteAndClearCommands) {
  // Add by address: upper-case texts, focused afterwards.
  test::AnswerNextModal([](QWidget* modal) {
    modal->findChild<QLineEdit*>("eIP")->setText("10.1.1.5");
    modal->findChild<QLineEdit*>("eName")->setText("gateway");
    modal->findChild<QLineEdit*>("eDesc")->setText("Core router");
    modal->findChild<QPushButton*>("bOK")->click();
  });
  FWindow->Action("acAdd")->trigger();
  ASSERT_EQ(FWindow->DeviceModel().rowCount(), 1);
  EXPECT_EQ(Cell(0, TDeviceColumn::Name), "GATEWAY");
  EXPECT_EQ(Cell(0, TDeviceColumn::Description), "Core router");
  EXPECT_EQ(FTree->currentIndex().row(), 0);

  // Edit with an address that is not one: the error is raised, the record stays.
  test::AnswerNextModal([](QWidget* modal) {
    modal->findChild<QLineEdit*>("eIP")->setText("NOT-AN-ADDRESS");
    modal->findChild<QPushButton*>("bOK")->click();
  });
  EXPECT_THROW(FWindow->Action("acEdit")->trigger(), net::EIPv4Error);
  EXPECT_EQ(Cell(0, TDeviceColumn::IPv4Address), "10.1.1.5");

  test::AnswerNextModal([](QWidget* modal) {
    modal->findChild<QLineEdit*>("eName")->setText("edge");
    modal->findChild<QPushButton*>("bOK")->click();
  });
  FWindow->Action("acEdit")->trigger();
  EXPECT_EQ(Cell(0, TDeviceColumn::Name), "EDGE");

  AddRecords({Device("10.1.1.1"), Device("10.1.1.2"), Device("10.1.1.3"), Device("10.1.1.4")});
  SelectRows({3, 0}); // 10.1.1.4 and 10.1.1.1
  QString question;
  PressInNextBox(QMessageBox::Yes, &question);
  FWindow->Action("acDel")->trigger();
  EXPECT_EQ(question, "Delete 2 selected items?");
  EXPECT_EQ(Column(TDeviceColumn::IPv4Address), (QStringList{"10.1.1.2", "10.1.1.3", "10.1.1.5"}));

  SelectRows({2});
  PressInNextBox(QMessageBox::Yes, &question);
  FWindow->Action("acClearContent")->trigger();
  EXPECT_EQ(question, "Clear content of selected item?");
  EXPECT_EQ(Cell(2, TDeviceColumn::IPv4Address), "10.1.1.5");
  EXPECT_EQ(Cell(2, TDeviceColumn::Name), "");

  PressInNextBox(QMessageBox::No, &question);
  FWindow->Action("acClear")->trigger();
  EXPECT_EQ(question, "Clear list?");
  EXPECT_EQ(FWindow->DeviceModel().rowCount(), 3);
  PressInNextBox(QMessageBox::Yes);
  FWindow->Action("acClear")->trigger();
  EXPECT_EQ(FWindow->DeviceModel().rowCount(), 0);
  EXPECT_EQ(Field("gbCount"), "0");
  EXPECT_FALSE(Enabled("acClear"));
}

TEST_F(DeviceCommandsTest, SaveAsThenOpenKeepsTheDevicesAndClearsModified) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  TNetObject device = Device("192.0.2.10", "NAS");
  device.PSTime = 42;
  device.SystemUpTime = 3000000000LL;
  AddRecords({device, Device("192.0.2.11", "CAM")});
  test::AnswerNextModal([&dir](QWidget* modal) {
    auto* files = qobject_cast<QFileDialog*>(modal);
    ASSERT_NE(files, nullptr);
    files->selectFile(dir.filePath("office.txt"));
    QMetaObject::invokeMethod(files, "accept", Qt::QueuedConnection);
  });
  FWindow->Action("acSaveFile")->trigger(); // no file name yet: "Save As..."
  const QString saved = dir.filePath("office.csv");
  EXPECT_EQ(FWindow->FileName(), saved);
  EXPECT_EQ(FWindow->windowTitle(), "Ostrel - office.csv");
  ASSERT_TRUE(QFile::exists(saved));
  EXPECT_FALSE(FWindow->Modified());
  EXPECT_FALSE(FWindow->Devices().At(0).Modified) << "saving clears the red rows";
  EXPECT_EQ(Field("gbStatus"), "Ready");

  // A further change marks the list modified; "New" asks to save it.
  AddRecords({Device("192.0.2.12")});
  FWindow->SetModified(true);
  QString question;
  PressInNextBox(QMessageBox::No, &question);
  FWindow->Action("acNew")->trigger();
  EXPECT_EQ(question, "Save changes?");
  EXPECT_EQ(FWindow->DeviceModel().rowCount(), 0);
  EXPECT_EQ(FWindow->FileName(), "");

  FWindow->OpenFile(saved);
  ASSERT_EQ(FWindow->DeviceModel().rowCount(), 2);
  const TNetObject read = FWindow->Devices().At(0);
  EXPECT_EQ(read.Name, "NAS");
  EXPECT_EQ(read.PSTime, 42);
  EXPECT_EQ(read.SystemUpTime, 3000000000LL);
  EXPECT_FALSE(read.ALive);
  EXPECT_FALSE(read.Modified);
  EXPECT_FALSE(FWindow->Modified());
  EXPECT_EQ(FWindow->windowTitle(), "Ostrel - office.csv");
}

TEST_F(DeviceCommandsTest, OpeningAMissingFileRaisesAndKeepsTheList) {
  AddRecords({Device("10.0.0.1")});
  EXPECT_THROW(FWindow->OpenFile("/nonexistent/list.csv"), devices::EDeviceFileError);
  EXPECT_EQ(FWindow->Devices().Count(), 1);
  EXPECT_EQ(FWindow->DeviceModel().rowCount(), 1);
  EXPECT_EQ(Field("gbStatus"), "Ready");
}

TEST_F(DeviceCommandsTest, RangeScanFillsTheGridAndTheThreadPanel) {
  FProbes.SetLive({net::StrToIPv4("10.9.0.2").Value, net::StrToIPv4("10.9.0.4").Value});
  FWindow->findChild<QLineEdit*>("eIP1")->setText("10.9.0.1");
  FWindow->findChild<QLineEdit*>("eIP2")->setText("10.9.0.5");
  FWindow->Action("acIPRange")->trigger();
  EXPECT_FALSE(FWindow->Scanning());
  EXPECT_EQ(Column(TDeviceColumn::IPv4Address), (QStringList{"10.9.0.2", "10.9.0.4"}));
  EXPECT_EQ(Column(TDeviceColumn::Name), (QStringList{"HOST-2", "HOST-4"}));
  auto* threads = FWindow->findChild<QTreeWidget*>("ThreadList");
  ASSERT_EQ(threads->topLevelItemCount(), 5);
  EXPECT_EQ(threads->topLevelItem(0)->text(0), "1");
  EXPECT_EQ(threads->topLevelItem(4)->text(1), "10.9.0.5");
  EXPECT_EQ(threads->topLevelItem(1)->data(0, Qt::UserRole).toString(), "alive");
  EXPECT_EQ(threads->topLevelItem(0)->data(0, Qt::UserRole).toString(), "silent");
  EXPECT_EQ(FWindow->findChild<TCollapsiblePanel*>("gbThreads")->Caption(), "Thread Status (5)");
  EXPECT_TRUE(Field("gbStatus").startsWith("IP range scan finished ("))
      << Field("gbStatus").toStdString();
  EXPECT_FALSE(FWindow->findChild<QWidget*>("Gauge")->isVisible());
  EXPECT_TRUE(Enabled("acIPRange"));
  EXPECT_FALSE(Enabled("acCancel"));
}

TEST_F(DeviceCommandsTest, RangeBoxesTakeTargetsAndRefuseTooMany) {
  FProbes.SetLive({net::StrToIPv4("10.9.2.3").Value});
  FWindow->findChild<QLineEdit*>("eIP1")->setText("10.9.2.0/29");
  FWindow->findChild<QLineEdit*>("eIP2")->setText("0.0.0.0");
  FWindow->Action("acIPRange")->trigger();
  auto* threads = FWindow->findChild<QTreeWidget*>("ThreadList");
  ASSERT_EQ(threads->topLevelItemCount(), 6) << "a /29 without network and broadcast address";
  EXPECT_EQ(threads->topLevelItem(0)->text(1), "10.9.2.1");
  EXPECT_EQ(threads->topLevelItem(5)->text(1), "10.9.2.6");
  EXPECT_EQ(Column(TDeviceColumn::IPv4Address), (QStringList{"10.9.2.3"}));

  // A mistyped end address must not queue millions of tasks.
  FWindow->findChild<QLineEdit*>("eIP1")->setText("10.0.0.1");
  FWindow->findChild<QLineEdit*>("eIP2")->setText("10.200.0.1");
  try {
    FWindow->Action("acIPRange")->trigger();
    ADD_FAILURE() << "a range of 13 million addresses was accepted";
  } catch (const scan::ETargetError& error) {
    EXPECT_NE(std::string(error.what()).find("scan at most 65536 at once"), std::string::npos);
  }
  EXPECT_EQ(threads->topLevelItemCount(), 6) << "the last scan's rows stay";
  EXPECT_FALSE(FWindow->Scanning());
}

TEST_F(DeviceCommandsTest, ClosingDuringAScanCancelsItAndThenOffersToSave) {
  FProbes.SetDelay(std::chrono::milliseconds(100));
  FWindow->Prefs().ThreadNumber = 1;
  FWindow->SetFileName("/tmp/ostrel-close-test.csv");
  FWindow->SetModified(true);
  FWindow->findChild<QLineEdit*>("eIP1")->setText("10.9.1.1");
  FWindow->findChild<QLineEdit*>("eIP2")->setText("10.9.1.20");
  bool scanningAtClose = false;
  QString question;
  QTimer::singleShot(250, FWindow.get(), [&] {
    scanningAtClose = FWindow->Scanning();
    PressInNextBox(QMessageBox::No, &question);
    FWindow->close();
  });
  FWindow->Action("acIPRange")->trigger(); // returns when the cancelled scan has ended
  EXPECT_TRUE(scanningAtClose);
  EXPECT_EQ(question, "Save changes?");
  EXPECT_FALSE(FWindow->isVisible());
  EXPECT_FALSE(FWindow->Scanning());
  auto* threads = FWindow->findChild<QTreeWidget*>("ThreadList");
  ASSERT_EQ(threads->topLevelItemCount(), 20);
  EXPECT_EQ(threads->topLevelItem(19)->text(2), "Cancelled");
  EXPECT_EQ(threads->topLevelItem(19)->data(0, Qt::UserRole).toString(), "stopped");
}

// Text as the user sees it (rich-text tooltips rendered back to plain text).
QString Rendered(const QString& toolTip) {
  if (!Qt::mightBeRichText(toolTip)) {
    return toolTip;
  }
  QTextDocument document;
  document.setHtml(toolTip);
  return document.toPlainText();
}

// Day counts that no calendar shows (from a damaged file) show as empty and
// never throw out of the model's data(), a paint or the inspector.
TEST_F(DeviceCommandsTest, DayCountsBeyondTheCalendarShowAsEmpty) {
  const double values[] = {2958466.0,
                           1e300,
                           -1e300,
                           std::numeric_limits<double>::infinity(),
                           -std::numeric_limits<double>::infinity(),
                           std::numeric_limits<double>::quiet_NaN(),
                           -5.0};
  std::vector<TNetObject> records;
  for (const double value : values) {
    TNetObject device = Device("10.0.0." + std::to_string(records.size() + 1), "PC");
    device.Timestamp.Value = value;
    device.InstallDate.Value = value;
    device.RemoteTime.Value = value;
    records.push_back(device);
  }
  AddRecords(records);
  auto* panel = FWindow->findChild<TCollapsiblePanel*>("gbInspector");
  const TDeviceListModel& model = FWindow->DeviceModel();
  for (int row = 0; row < model.rowCount(); ++row) {
    SCOPED_TRACE(row);
    for (const TDeviceColumn column : {TDeviceColumn::InstallDate, TDeviceColumn::RemoteTime}) {
      const QModelIndex index = model.index(row, model::ColumnIndex(column));
      QVariant text;
      EXPECT_NO_THROW(text = model.data(index, Qt::DisplayRole));
      EXPECT_TRUE(text.toString().isEmpty()) << text.toString().toStdString();
    }
    EXPECT_NO_THROW(SelectRows({row}));
    EXPECT_EQ(panel->Caption(), "Device Inspector");
    // Sorting by the day-count columns keeps a strict order even with NaN.
    EXPECT_NO_THROW(
        FTree->sortByColumn(model::ColumnIndex(TDeviceColumn::RemoteTime), Qt::AscendingOrder));
  }
  EXPECT_NO_THROW(FTree->grab()); // paints every visible cell
}

// A value that looks like HTML is shown as the text it is, in grid tooltips,
// inspector tooltips, the file name field and message boxes.
TEST_F(DeviceCommandsTest, TextThatLooksLikeHtmlIsShownAsPlainText) {
  const QString hostile = QStringLiteral("<b>big</b><img src=\"x\">&amp;");
  AddRecords({Device("10.0.0.1", hostile.toStdString())});
  const QModelIndex name = FWindow->DeviceModel().index(0, model::ColumnIndex(TDeviceColumn::Name));
  EXPECT_EQ(name.data(Qt::DisplayRole).toString(), hostile);
  EXPECT_EQ(Rendered(name.data(Qt::ToolTipRole).toString()), hostile);

  SelectRows({0});
  auto* inspector = FWindow->findChild<TInspectorView*>("Inspector");
  const QList<QTreeWidgetItem*> items = inspector->findItems(hostile, Qt::MatchRecursive, 1);
  ASSERT_EQ(items.size(), 1);
  EXPECT_EQ(Rendered(items[0]->toolTip(1)), hostile);

  FWindow->SetFileName(QStringLiteral("/tmp/<i>list</i>.csv"));
  auto* file = FWindow->findChild<QLabel*>("gbFile");
  EXPECT_EQ(file->textFormat(), Qt::PlainText);
  EXPECT_EQ(Rendered(file->toolTip()), QStringLiteral("/tmp/<i>list</i>.csv"));
  auto* caption = FWindow->findChild<QLabel*>("lCaption");
  ASSERT_NE(caption, nullptr);
  EXPECT_EQ(caption->textFormat(), Qt::PlainText);
  FWindow->SetFileName(QString());

  test::AnswerNextModal([](QWidget* modal) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->textFormat(), Qt::PlainText);
    box->button(QMessageBox::Ok)->click();
  });
  ErrorBox(QStringLiteral("Cannot open file \"<b>x</b>\""));
}

} // namespace
} // namespace ostrel::gui
