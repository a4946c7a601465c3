#include "gui/lookups/LookupCommands.h"
#include "gui/lookups/VTWindow.h"
#include "gui/support/ModalHelper.h"

#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace ostrel::gui {
namespace {

// Types text into the next input dialog and presses OK; records its caption and given text.
void AnswerInput(const QString& text, QString* caption = nullptr, QString* offered = nullptr) {
  test::AnswerNextModal([=](QWidget* modal) {
    auto* dialog = qobject_cast<QInputDialog*>(modal);
    ASSERT_NE(dialog, nullptr);
    if (caption != nullptr)
      *caption = dialog->windowTitle();
    if (offered != nullptr)
      *offered = dialog->textValue();
    dialog->setTextValue(text);
    dialog->accept();
  });
}

TEST(LookupCommandsTest, DetectIpFromHostNameOffersTheSlash24OfTheChosenAddress) {
  struct TCase {
    std::vector<std::string> Resolved;
    QString Typed; // what the user leaves in the address box
    QString Start;
    QString End;
  };
  const TCase cases[] = {
      {{"192.168.5.20"}, "192.168.5.20", "192.168.5.1", "192.168.5.254"},
      {{"192.168.5.20", "192.168.6.1"}, "10.0.0.7,10.0.0.8", "10.0.0.1", "10.0.0.254"},
  };
  for (const auto& item : cases) {
    SCOPED_TRACE(item.Typed.toStdString());
    QWidget owner;
    QLineEdit start(QStringLiteral("0.0.0.0"));
    QLineEdit end(QStringLiteral("0.0.0.0"));
    std::string asked;
    TLookupCommands commands(
        owner, model::TPrefs{}, nullptr,
        [&](const std::string& name) {
          asked = name;
          return item.Resolved;
        },
        start, end);
    QString caption;
    QString offered;
    AnswerInput(QStringLiteral(" nas.lan "), nullptr, nullptr);
    // The second box opens after the first was answered.
    QTimer::singleShot(300, [&] { AnswerInput(item.Typed, &caption, &offered); });
    commands.GetIP();
    EXPECT_EQ(asked, "nas.lan");
    EXPECT_EQ(caption, "nas.lan");
    QStringList resolved;
    for (const auto& address : item.Resolved)
      resolved << QString::fromStdString(address);
    EXPECT_EQ(offered, resolved.join(','));
    EXPECT_EQ(start.text(), item.Start);
    EXPECT_EQ(end.text(), item.End);
  }
}

TEST(LookupCommandsTest, AHostThatDoesNotResolveLeavesTheRangeAndWarns) {
  QWidget owner;
  QLineEdit start(QStringLiteral("1.2.3.4"));
  QLineEdit end(QStringLiteral("1.2.3.5"));
  TLookupCommands commands(
      owner, model::TPrefs{}, nullptr,
      [](const std::string&) { return std::vector<std::string>(); }, start, end);
  QString warning;
  AnswerInput(QStringLiteral("nowhere.lan"));
  QTimer::singleShot(300, [&] {
    test::AnswerNextModal([&](QWidget* modal) {
      if (auto* box = qobject_cast<QMessageBox*>(modal))
        warning = box->text();
      modal->close();
    });
  });
  commands.GetIP();
  EXPECT_EQ(warning, "Unable to resolve IP address.");
  EXPECT_EQ(start.text(), "1.2.3.4");
  EXPECT_EQ(end.text(), "1.2.3.5");
}

TEST(LookupCommandsTest, VirusTotalWithoutAKeyExplainsInsteadOfAsking) {
  QWidget owner;
  QLineEdit start;
  QLineEdit end;
  model::TPrefs prefs;
  TLookupCommands commands(owner, prefs, nullptr, {}, start, end);
  AnswerInput(QStringLiteral("example.com"));
  QString message;
  QTimer::singleShot(300, [&] {
    test::AnswerNextModal([&](QWidget* modal) {
      if (auto* box = qobject_cast<QMessageBox*>(modal))
        message = box->text();
      modal->close();
    });
  });
  commands.VirusTotal();
  // No HTTP client at all here: the missing key is reported before anything is tried.
  EXPECT_TRUE(message.startsWith("No VirusTotal API key is set")) << message.toStdString();
  EXPECT_TRUE(message.contains("\"API key:\""));
}

TEST(VTWindowTest, FillsTheFieldsAndTheScannerList) {
  lookup::TvtDomainReport domain;
  domain.response_code = 1;
  domain.whois = "Domain Name: EXAMPLE.COM\nRegistrar: X";
  domain.categories = {"parked", "news"};
  domain.resolutions = {{std::nullopt, "93.184.216.34"}, {std::nullopt, "93.184.216.35"}};
  domain.Webutation_domain_info = {80, "no", "safe"};
  domain.WOT_domain_info = {"Excellent", "Good", "Fair", "Poor"};
  lookup::TvtURLReport url;
  url.response_code = 1;
  url.positives = 1;
  url.total = 3;
  url.permalink = "https://www.virustotal.com/url/abc/";
  url.scans = {{"beta", false, "clean site"}, {"Alpha", true, "malware site"}};
  TVTWindow window;
  window.Fill("example.com", domain, url);
  EXPECT_EQ(window.windowTitle(), "VirusTotal Report");
  EXPECT_EQ(window.findChild<QLineEdit*>("eVerdict")->text(), "SAFE");
  EXPECT_EQ(window.findChild<QLineEdit*>("eScore")->text(), "80");
  EXPECT_EQ(window.findChild<QLineEdit*>("ePos")->text(), "1");
  EXPECT_EQ(window.findChild<QLineEdit*>("eP")->text(), "Poor");
  EXPECT_EQ(window.findChild<QPlainTextEdit*>("mWhoIs")->toPlainText(),
            "Domain Name: EXAMPLE.COM\nRegistrar: X");
  EXPECT_EQ(window.findChild<QPlainTextEdit*>("mCat")->toPlainText(), "parked\nnews");
  EXPECT_EQ(window.findChild<QPlainTextEdit*>("mIP")->toPlainText(),
            "93.184.216.34\n93.184.216.35");
  auto* tree = window.findChild<QTreeWidget*>("Tree");
  ASSERT_EQ(tree->topLevelItemCount(), 2);
  EXPECT_EQ(tree->topLevelItem(0)->text(0), "Alpha"); // sorted without regard to case
  EXPECT_EQ(tree->topLevelItem(1)->foreground(0).color(), QColor(Qt::gray));
  EXPECT_EQ(window.findChild<QLabel*>("tb")->text(), "2 item(s)");
  EXPECT_TRUE(window.findChild<QPushButton*>("bWeb")->isEnabled());
}

TEST(VTWindowTest, AnUnknownDomainShowsTheServicesMessageAndNoWebLink) {
  lookup::TvtDomainReport domain;
  domain.response_code = 0;
  domain.verbose_msg = "Domain not found in dataset";
  lookup::TvtURLReport url;
  url.response_code = 0;
  url.permalink = "https://www.virustotal.com/url/abc/";
  TVTWindow window;
  window.Fill("nope.example", domain, url);
  EXPECT_EQ(window.findChild<QLabel*>("lEmpty")->text(), "Domain not found in dataset");
  EXPECT_FALSE(window.findChild<QPushButton*>("bWeb")->isEnabled());
  EXPECT_EQ(window.findChild<QTreeWidget*>("Tree")->topLevelItemCount(), 0);
  EXPECT_EQ(window.findChild<QLabel*>("tb")->text(), "0 item(s)");
}

} // namespace
} // namespace ostrel::gui
