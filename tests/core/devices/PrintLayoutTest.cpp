#include "core/devices/PrintLayout.h"

#include <gtest/gtest.h>

namespace ostrel::devices {
namespace {

using model::TDeviceColumn;

model::TNetObject Device(std::string address, std::string model, std::string description) {
  model::TNetObject device;
  device.IPv4Address = std::move(address);
  device.Model = std::move(model);
  device.Desc = std::move(description);
  device.MACVendor = "NIC Maker";
  device.Vendor = "Board Maker";
  return device;
}

const std::vector<TGridColumn> kGrid = {
    {TDeviceColumn::Alive, "", 20},
    {TDeviceColumn::Model, "Model", 120},
    {TDeviceColumn::IPv4Address, "IPv4 Address", 100},
    {TDeviceColumn::NICVendor, "NIC Vendor", 150},
    {TDeviceColumn::Vendor, "Vendor", 80},
};

TEST(PrintLayoutTest, ColumnsTextRoundTripsAndMatchesWholeItemsOnly) {
  const std::string columns =
      BuildPrintColumns({{"IPv4 Address", true}, {"NIC Vendor", true}, {"Vendor", false}});
  EXPECT_EQ(columns, "IPv4 Address=1,NIC Vendor=1,Vendor=0");
  EXPECT_EQ(ParsePrintColumns(columns),
            (std::vector<TPrintColumnItem>{
                {"IPv4 Address", true}, {"NIC Vendor", true}, {"Vendor", false}}));
  EXPECT_TRUE(IsColumnPrinted(columns, "nic vendor"));
  EXPECT_FALSE(IsColumnPrinted(columns, "Vendor"));
  EXPECT_FALSE(IsColumnPrinted(columns, "IPv4"));
  EXPECT_FALSE(IsColumnPrinted("", "Vendor"));
}

TEST(PrintLayoutTest, PrintsTheTickedColumnsInGridOrderWithGridWidths) {
  model::TPrintOptions options;
  options.Title = "Office";
  options.Columns = "Vendor=0,NIC Vendor=1,IPv4 Address=1,Model=1";
  const auto table = BuildReportTable(options, kGrid, {Device("10.0.0.2", "", "Printer")},
                                      model::FixedFormatSettings());
  ASSERT_EQ(table.Columns.size(), 3U);
  EXPECT_EQ(table.Columns[0].Caption, "Model");
  EXPECT_EQ(table.Columns[1].Caption, "IPv4 Address");
  EXPECT_EQ(table.Columns[1].Left, 120);
  EXPECT_EQ(table.Columns[2].Caption, "NIC Vendor");
  EXPECT_EQ(table.Columns[2].Left, 220);
  EXPECT_EQ(table.Columns[2].Width, 150);
  EXPECT_EQ(table.Rows, (std::vector<std::vector<std::string>>{{"", "10.0.0.2", "NIC Maker"}}));
  EXPECT_EQ(table.Title, "Office");
}

TEST(PrintLayoutTest, DescriptionStandsInForAnEmptyModelOnlyWhenAsked) {
  struct TCase {
    bool Mimic;
    std::string Model;
    std::string Expected;
  };
  const TCase cases[] = {
      {true, "", "Printer"},
      {true, "OptiPlex", "OptiPlex"},
      {false, "", ""},
  };
  for (const auto& item : cases) {
    SCOPED_TRACE(item.Expected);
    model::TPrintOptions options;
    options.Columns = "Model=1";
    options.MimicModel = item.Mimic;
    const auto table = BuildReportTable(options, kGrid, {Device("10.0.0.2", item.Model, "Printer")},
                                        model::FixedFormatSettings());
    ASSERT_EQ(table.Rows.size(), 1U);
    EXPECT_EQ(table.Rows[0], std::vector<std::string>{item.Expected});
  }
}

TEST(PrintLayoutTest, DefaultOptionsTickTheDefaultVisibleColumnsInLandscape) {
  const auto options = DefaultPrintOptions("List");
  const auto items = ParsePrintColumns(options.Columns);
  ASSERT_EQ(items.size(), 24U);
  EXPECT_EQ(items.front(), (TPrintColumnItem{"IPv4 Address", true}));
  EXPECT_EQ(options.Orientation, model::TPrintOrientation::Landscape);
  EXPECT_EQ(DefaultGridColumns().size(), 24U);
}

TEST(PrintLayoutTest, PagesRepeatTheHeaderAndNeverLoseARow) {
  TReportMetrics metrics;
  metrics.AreaTop = 15;
  metrics.AreaBottom = 215; // 200 high
  metrics.FirstHeaderTop = 65;
  metrics.HeaderHeight = 15;
  metrics.RowHeight = 10;
  metrics.FooterReserve = 25;
  // First page rows from 80 up to 190: 11 rows; later pages from 30: 16 rows.
  const auto pages = PaginateReport(metrics, 40);
  ASSERT_EQ(pages.size(), 3U);
  EXPECT_EQ(pages[0].HeaderTop, 65);
  EXPECT_EQ(pages[0].FirstRowTop, 80);
  EXPECT_EQ(pages[0].RowCount, 11);
  EXPECT_EQ(pages[1].HeaderTop, 15);
  EXPECT_EQ(pages[1].FirstRowTop, 30);
  EXPECT_EQ(pages[1].FirstRow, 11);
  EXPECT_EQ(pages[1].RowCount, 16);
  EXPECT_EQ(pages[2].FirstRow, 27);
  EXPECT_EQ(pages[2].RowCount, 13);

  EXPECT_EQ(PaginateReport(metrics, 0).size(), 1U);
  metrics.RowHeight = 1000; // taller than a page: one row per page, no endless paging
  EXPECT_EQ(PaginateReport(metrics, 3).size(), 3U);
}

} // namespace
} // namespace ostrel::devices
