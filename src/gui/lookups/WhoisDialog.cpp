#include "gui/lookups/WhoisDialog.h"

#include "platform/linux/LinuxStreamExchange.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <atomic>
#include <mutex>
#include <thread>

namespace ostrel::gui {

struct TWhoisDialog::TPending {
  std::mutex Lock;
  bool Done = false;                         // guarded by Lock
  std::vector<lookup::TWhoisResult> Results; // guarded by Lock
};

TWhoisResultPanel::TWhoisResultPanel(const QString& caption, const QString& text, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("ResultPanel"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  FTitle = new QToolButton(this);
  FTitle->setObjectName(QStringLiteral("Title"));
  FTitle->setText(caption);
  FTitle->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  FTitle->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  FTitle->setAutoRaise(true);
  QFont bold = FTitle->font();
  bold.setBold(true);
  FTitle->setFont(bold);
  FTitle->setStyleSheet(QStringLiteral("QToolButton { background: #E8EEF7; text-align: left; }"));
  layout->addWidget(FTitle);
  FText = new QPlainTextEdit(this);
  FText->setObjectName(QStringLiteral("Text"));
  FText->setReadOnly(true);
  FText->setLineWrapMode(QPlainTextEdit::NoWrap);
  QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  mono.setFamilies({QStringLiteral("Consolas"), mono.family()});
  mono.setPointSize(8);
  FText->setFont(mono);
  FText->setPlainText(text);
  const int lines = std::max(2, static_cast<int>(text.count(QLatin1Char('\n'))) + 1);
  FText->setMinimumHeight(std::min(600, QFontMetrics(mono).lineSpacing() * (lines + 1) + 8));
  layout->addWidget(FText);
  connect(FTitle, &QToolButton::clicked, this, [this] { SetExpanded(!Expanded()); });
  SetExpanded(true);
}

QString TWhoisResultPanel::Caption() const {
  return FTitle->text();
}

QString TWhoisResultPanel::Text() const {
  return FText->toPlainText();
}

bool TWhoisResultPanel::Expanded() const {
  return !FText->isHidden();
}

void TWhoisResultPanel::SetExpanded(bool expanded) {
  FText->setVisible(expanded);
  FTitle->setArrowType(expanded ? Qt::DownArrow : Qt::RightArrow);
}

TWhoisDialog::TWhoisDialog(lookup::TWhoisQueryFunction query, lookup::TNameToAddress resolve,
                           QWidget* parent)
    : QDialog(parent), FQuery(std::move(query)), FResolve(std::move(resolve)) {
  setObjectName(QStringLiteral("Tdlg_ost_WhoIs"));
  setWindowTitle(tr("WhoIs"));
  auto* layout = new QVBoxLayout(this);
  auto* header = new QLabel(tr("Who Is?"), this);
  QFont big = header->font();
  big.setBold(true);
  big.setPointSize(big.pointSize() + 4);
  header->setFont(big);
  layout->addWidget(header);
  auto* hint = new QLabel(tr("Enter domain names or IP addresses separated by comma to get their "
                             "domain registration records."),
                          this);
  hint->setWordWrap(true);
  layout->addWidget(hint);
  auto* row = new QHBoxLayout();
  FDomain = new QLineEdit(this);
  FDomain->setObjectName(QStringLiteral("eDomain"));
  row->addWidget(FDomain, 1);
  FSearch = new QPushButton(tr("Search"), this);
  FSearch->setObjectName(QStringLiteral("bSearch"));
  FSearch->setDefault(true);
  row->addWidget(FSearch);
  layout->addLayout(row);
  FConvert = new QCheckBox(tr("Convert domain name to IP address"), this);
  FConvert->setObjectName(QStringLiteral("cbxCnv"));
  layout->addWidget(FConvert);
  FServer = new QListWidget(this);
  FServer->setObjectName(QStringLiteral("eServer"));
  FServer->setVisible(false);
  FServer->setEnabled(false);
  SetServers(lookup::DefaultWhoisServers());
  FStatus = new QLabel(this);
  FStatus->setObjectName(QStringLiteral("lStatus"));
  FStatus->setTextFormat(Qt::PlainText); // quotes server answers and names
  layout->addWidget(FStatus);

  FFlipContainer = new QScrollArea(this);
  FFlipContainer->setObjectName(QStringLiteral("FlipContainer"));
  FFlipContainer->setWidgetResizable(true);
  FFlipContainer->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* box = new QWidget(FFlipContainer);
  FPanels = new QVBoxLayout(box);
  FPanels->addStretch(1);
  FFlipContainer->setWidget(box);
  layout->addWidget(FFlipContainer, 1);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
  buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("bOK"));
  buttons->button(QDialogButtonBox::Ok)->setAutoDefault(false);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  layout->addWidget(buttons);

  connect(FSearch, &QPushButton::clicked, this, &TWhoisDialog::Search);
  connect(FDomain, &QLineEdit::returnPressed, this, &TWhoisDialog::Search);
  FPoll.setInterval(30);
  connect(&FPoll, &QTimer::timeout, this, &TWhoisDialog::PollSearch);
  resize(640, 560);
}

// A running search keeps its own state; the worker finishes on its own after the dialog closed.
TWhoisDialog::~TWhoisDialog() {
  if (FPending)
    QApplication::restoreOverrideCursor();
}

void TWhoisDialog::SetServers(const lookup::TWhoisServerTable& servers) {
  FServer->clear();
  for (const auto& [key, host] : servers)
    FServer->addItem(QString::fromStdString(key + "=" + host));
}

lookup::TWhoisServerTable TWhoisDialog::Servers() const {
  lookup::TWhoisServerTable table;
  for (int i = 0; i < FServer->count(); ++i) {
    const std::string line = FServer->item(i)->text().toStdString();
    const std::size_t equals = line.find('=');
    if (equals != std::string::npos)
      table.emplace_back(line.substr(0, equals), line.substr(equals + 1));
  }
  return table;
}

void TWhoisDialog::SetQuery(const QString& text) {
  FDomain->setText(text);
}

QList<TWhoisResultPanel*> TWhoisDialog::Panels() const {
  return FFlipContainer->widget()->findChildren<TWhoisResultPanel*>(Qt::FindDirectChildrenOnly);
}

void TWhoisDialog::Search() {
  if (FPending)
    return;
  const auto entries = lookup::SplitWhoisQuery(FDomain->text().toStdString());
  for (TWhoisResultPanel* panel : Panels())
    delete panel;
  if (entries.empty()) {
    FStatus->clear();
    return;
  }
  lookup::TWhoisOptions options;
  options.Servers = Servers();
  options.ConvertToAddress = FConvert->isChecked();
  FPending = std::make_shared<TPending>();
  FSearch->setEnabled(false);
  FStatus->setText(tr("Searching..."));
  QApplication::setOverrideCursor(Qt::BusyCursor);
  std::thread([pending = FPending, entries, options, query = FQuery, resolve = FResolve] {
    auto results = lookup::LookupWhoisAll(entries, options, query, resolve);
    const std::lock_guard lock(pending->Lock);
    pending->Results = std::move(results);
    pending->Done = true;
  }).detach();
  FPoll.start();
}

void TWhoisDialog::PollSearch() {
  std::vector<lookup::TWhoisResult> results;
  {
    const std::lock_guard lock(FPending->Lock);
    if (!FPending->Done)
      return;
    results = std::move(FPending->Results);
  }
  FPoll.stop();
  FPending.reset();
  QApplication::restoreOverrideCursor();
  FSearch->setEnabled(true);
  ShowResults(results);
  emit SearchFinished();
}

void TWhoisDialog::ShowResults(const std::vector<lookup::TWhoisResult>& results) {
  int found = 0;
  for (const auto& result : results) {
    const QString text = QString::fromStdString(lookup::WhoisChainText(result));
    QString caption = QString::fromStdString(result.Caption);
    if (!result.Found)
      caption += tr(" - no record found");
    auto* panel = new TWhoisResultPanel(caption, text.trimmed(), FFlipContainer->widget());
    // Answers without a record are listed collapsed, so that no entry silently disappears.
    panel->SetExpanded(result.Found);
    FPanels->insertWidget(FPanels->count() - 1, panel);
    found += result.Found ? 1 : 0;
  }
  FStatus->setText(tr("%1 of %2 record(s) found").arg(found).arg(results.size()));
}

void TWhoisDialog::Execute(QWidget* parent, const QString& query, lookup::TNameToAddress resolve) {
  auto exchange = std::make_shared<platform::linux_os::TLinuxStreamExchange>();
  TWhoisDialog dialog(
      [exchange](const lookup::TWhoisEndpoint& server, const std::string& text) {
        return lookup::QueryWhois(*exchange, server, text);
      },
      std::move(resolve), parent);
  dialog.SetQuery(query);
  if (!query.trimmed().isEmpty())
    dialog.Search();
  dialog.exec();
}

} // namespace ostrel::gui
