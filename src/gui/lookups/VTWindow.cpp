#include "gui/lookups/VTWindow.h"

#include "core/text/ControlText.h"
#include "gui/dialogs/MessageBoxes.h"
#include "gui/lookups/BackgroundWork.h"

#include <QDateTime>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

#include <ctime>

namespace ostrel::gui {

namespace {

QString Safe(const std::string& text) {
  return QString::fromStdString(text::NeutraliseControlChars(text));
}

QPlainTextEdit* Memo(QWidget* parent, const char* name) {
  auto* memo = new QPlainTextEdit(parent);
  memo->setObjectName(QString::fromLatin1(name));
  memo->setReadOnly(true);
  memo->setLineWrapMode(QPlainTextEdit::NoWrap);
  memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  return memo;
}

QString DateText(const lookup::TvtDate& date) {
  if (!date)
    return {};
  return QDateTime::fromSecsSinceEpoch(date->time_since_epoch().count(), Qt::UTC)
      .toLocalTime()
      .toString(QLocale().dateTimeFormat(QLocale::ShortFormat));
}

} // namespace

TVTWindow::TVTWindow(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Twnd_ost_VT"));
  setWindowTitle(tr("VirusTotal Report"));
  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout();
  FForm = new QFormLayout();
  top->addLayout(FForm, 1);
  FWheel = new QProgressBar(this);
  FWheel->setObjectName(QStringLiteral("Wheel"));
  FWheel->setToolTip(tr("Threat probability"));
  FWheel->setOrientation(Qt::Vertical);
  FWheel->setValue(0);
  top->addWidget(FWheel);
  layout->addLayout(top);
  FFile = AddField("eFile", tr("Domain:"));
  FDate = AddField("eDate", tr("Scan Date:"));
  FVerdict = AddField("eVerdict", tr("Verdict:"));
  QFont bold = FVerdict->font();
  bold.setBold(true);
  FVerdict->setFont(bold);
  FVerdict->setAlignment(Qt::AlignCenter);
  FScore = AddField("eScore", tr("Safety score:"));
  FAdult = AddField("eAdult", tr("Adult content:"));
  FPos = AddField("ePos", tr("Positives:"));
  FVR = AddField("eVR", tr("Vendor reliability:"));
  FCS = AddField("eCS", tr("Child safety:"));
  FT = AddField("eT", tr("Trustworthiness:"));
  FP = AddField("eP", tr("Privacy:"));
  FWhoIs = Memo(this, "mWhoIs");
  FCat = Memo(this, "mCat");
  FIP = Memo(this, "mIP");
  FForm->addRow(tr("WhoIs:"), FWhoIs);
  FForm->addRow(tr("Categories:"), FCat);
  FForm->addRow(tr("Resolved IPv4 adresses:"), FIP);

  FTree = new QTreeWidget(this);
  FTree->setObjectName(QStringLiteral("Tree"));
  FTree->setHeaderLabels({tr("Scanner"), tr("Result")});
  FTree->setColumnWidth(0, 200);
  FTree->setColumnWidth(1, 350);
  FTree->setRootIsDecorated(false);
  FTree->setSortingEnabled(true);
  layout->addWidget(FTree, 1);
  FEmpty = new QLabel(this);
  FEmpty->setObjectName(QStringLiteral("lEmpty"));
  FEmpty->setTextFormat(Qt::PlainText); // may quote the looked-up name
  FEmpty->setWordWrap(true);
  layout->addWidget(FEmpty);
  FCount = new QLabel(this);
  FCount->setObjectName(QStringLiteral("tb"));
  FCount->setTextFormat(Qt::PlainText);
  layout->addWidget(FCount);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
  buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("bOK"));
  FWeb = buttons->addButton(tr("Go to Web"), QDialogButtonBox::ActionRole);
  FWeb->setObjectName(QStringLiteral("bWeb"));
  FWeb->setEnabled(false);
  connect(FWeb, &QPushButton::clicked, this,
          [this] { QDesktopServices::openUrl(QUrl(FPermalink)); });
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  layout->addWidget(buttons);
  resize(640, 720);
}

QLineEdit* TVTWindow::AddField(const char* name, const QString& label) {
  auto* field = new QLineEdit(this);
  field->setObjectName(QString::fromLatin1(name));
  field->setReadOnly(true);
  FForm->addRow(label, field);
  return field;
}

void TVTWindow::Fill(const std::string& domain, const lookup::TvtDomainReport& domainReport,
                     const lookup::TvtURLReport& urlReport) {
  FEmpty->setText(domainReport.response_code != 1 ? Safe(domainReport.verbose_msg) : QString());
  FEmpty->setVisible(!FEmpty->text().isEmpty());
  FFile->setText(Safe(domain));
  FPos->setText(QString::number(urlReport.positives));
  FDate->setText(DateText(urlReport.scan_date));
  FVerdict->setText(Safe(domainReport.Webutation_domain_info.Verdict).toUpper());
  FScore->setText(QString::number(domainReport.Webutation_domain_info.Safety_score));
  FAdult->setText(Safe(domainReport.Webutation_domain_info.Adult_content));
  FVR->setText(Safe(domainReport.WOT_domain_info.Vendor_reliability));
  FCS->setText(Safe(domainReport.WOT_domain_info.Child_safety));
  FT->setText(Safe(domainReport.WOT_domain_info.Trustworthiness));
  FP->setText(Safe(domainReport.WOT_domain_info.Privacy));
  FWhoIs->setPlainText(Safe(domainReport.whois));
  FWheel->setMaximum(std::max(1, urlReport.total));
  FWheel->setValue(std::min(urlReport.positives, std::max(1, urlReport.total)));
  QStringList categories;
  for (const auto& category : domainReport.categories)
    categories << Safe(category);
  FCat->setPlainText(categories.join(QLatin1Char('\n')));
  QStringList hosts;
  for (const auto& resolution : domainReport.resolutions)
    hosts << Safe(resolution.host);
  FIP->setPlainText(hosts.join(QLatin1Char('\n')));
  FTree->clear();
  for (const auto& scan : urlReport.scans) {
    auto* item = new QTreeWidgetItem(FTree, {Safe(scan.AVName), Safe(scan.result)});
    if (!scan.detected) {
      item->setForeground(0, Qt::gray);
      item->setForeground(1, Qt::gray);
    }
  }
  FTree->sortItems(0, Qt::AscendingOrder);
  FCount->setText(tr("%1 item(s)").arg(urlReport.scans.size()));
  FPermalink = QString::fromStdString(urlReport.permalink);
  const QUrl url(FPermalink);
  FWeb->setEnabled(
      !FPermalink.isEmpty() && urlReport.response_code == 1 &&
      (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http")));
}

void TVTWindow::ShowVTReport(QWidget* owner, os::IHttpClient& http, const std::string& host,
                             const std::string& apiKey, const std::string& domain) {
  if (apiKey.empty()) {
    InfoBox(QString::fromUtf8(lookup::EVirusTotalKeyMissing().what()));
    return;
  }
  lookup::TvtDomainReport domainReport;
  lookup::TvtURLReport urlReport;
  try {
    RunWhileWaiting([&] {
      lookup::TVirusTotalAPI api(http, host);
      api.SetApiKey(apiKey);
      domainReport = api.reportDomain(domain);
      urlReport = api.reportURL(domain, false);
    });
  } catch (const std::exception& error) {
    ErrorBox(QString::fromStdString(text::NeutraliseControlChars(error.what())));
    return;
  }
  TVTWindow window(owner);
  window.Fill(domain, domainReport, urlReport);
  window.exec();
}

} // namespace ostrel::gui
