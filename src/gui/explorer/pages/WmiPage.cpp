#include "gui/explorer/pages/WmiPage.h"

#include "core/explorer/PageTables.h"
#include "core/os/StatusCodes.h"
#include "core/remote/SystemMessage.h"
#include "core/remote/Wmi.h"
#include "gui/explorer/pages/PageLists.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <memory>
#include <utility>

namespace ostrel::gui {
namespace {

using ostrel::os::kAccessDenied;

struct TWmiOutcome {
  bool Connected = false;
  os::TInstances Instances;
  std::string QueryError; // the query failed after the connection was made
};

} // namespace

QStringList TWmiPage::PresetQueries() {
  return {
      QStringLiteral("select Name, Version from Win32_BIOS"),
      QStringLiteral("select Name,CSDVersion,InstallDate from Win32_OperatingSystem"),
      QStringLiteral("select Name,Domain,Model from Win32_ComputerSystem"),
      QStringLiteral("select Name,MaxClockSpeed from Win32_Processor"),
      QStringLiteral("select Product,Version,Manufacturer from Win32_BaseBoard"),
      QStringLiteral("select Caption,Description,MACAddress,IPAddress,IPSubnet,DHCPServer from "
                     "Win32_NetworkAdapterConfiguration where IPEnabled=True"),
      QStringLiteral(
          "select Caption,ProcessID,SessionID,Commandline,WorkingSetSize from Win32_Process"),
      QStringLiteral("select Name,Version,Vendor,Installdate from Win32_Product"),
      QStringLiteral("select Description,FixComments,HotFixID,ServicePackInEffect,InstalledOn "
                     "from Win32_QuickFixEngineering where HotfixID<>'File 1'"),
      QStringLiteral("select DeviceID,Description,FileSystem,Size,FreeSpace,VolumeSerialNumber "
                     "from Win32_LogicalDisk"),
      QStringLiteral("select Caption,MediaType,Size from Win32_DiskDrive"),
      QStringLiteral("select Name,Description from Win32_CDROMDrive"),
      QStringLiteral("select Name,Manufacturer from Win32_SoundDevice"),
      QStringLiteral("select Name,VideoProcessor,AdapterDACType,AdapterRAM,VideoModeDescription "
                     "from Win32_VideoController"),
      QStringLiteral("select Name,SlotDesignation from Win32_SystemSlot"),
      QStringLiteral("select * from Win32_NTLogEvent"),
      QStringLiteral("select * from Win32_PhysicalMemory"),
  };
}

QString TWmiPage::NoWmiHereText() {
  return tr("WMI is a Windows service: this machine runs Linux and has none. Bind a Windows "
            "device to query it.");
}

TWmiPage::TWmiPage(os::IWmiLocator* locator, QWidget* parent)
    : TToolPage(parent), FLocator(locator) {
  setObjectName(QStringLiteral("11-WMI"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  FPanel = new QWidget(this);
  FPanel->setObjectName(QStringLiteral("WMIPanel"));
  auto* panel = new QHBoxLayout(FPanel);
  FQuery = new QComboBox(FPanel);
  FQuery->setObjectName(QStringLiteral("eWMI"));
  FQuery->setEditable(true);
  FQuery->setMaxVisibleItems(20);
  FQuery->setInsertPolicy(QComboBox::NoInsert);
  FQuery->addItems(PresetQueries());
  FQuery->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  auto* execute = new QPushButton(tr("Execute"), FPanel);
  execute->setObjectName(QStringLiteral("bWMIExec"));
  panel->addWidget(new QLabel(tr("Query:"), FPanel));
  panel->addWidget(FQuery, 1);
  panel->addWidget(execute);
  layout->addWidget(FPanel);
  FList = MakeReportList(this, QStringLiteral("WMIList"));
  FList->setColumnCount(0);
  layout->addWidget(FList, 1);
  connect(execute, &QPushButton::clicked, this, [this] { Execute(); });
  connect(FQuery->lineEdit(), &QLineEdit::returnPressed, this, [this] { Execute(); });
}

void TWmiPage::Bind(const TExplorerTarget& target) {
  // The result of the previous device stays listed until the next query, as it was asked for.
  SetTarget(target);
}

void TWmiPage::Execute() {
  if (FTask.Running())
    return;
  FList->clear();
  FList->setColumnCount(0);
  FInstances.clear();
  if (Target().Host.empty())
    return;
  if (Target().PCHost.empty()) {
    SetStatus(NoWmiHereText());
    return;
  }
  if (FLocator == nullptr) {
    SetStatus(NotAvailableText());
    return;
  }
  SetStatus(tr("Retrieving WMI data...please wait"));
  FPanel->setEnabled(false);
  SetBusy(true);
  const std::string query = FQuery->currentText().toStdString();
  const TExplorerTarget target = Target();
  const int generation = Generation();
  FTask.Start(
      [this, query, target, generation](TBackgroundTask& task) {
        auto outcome = std::make_shared<TWmiOutcome>();
        std::unique_ptr<os::IWmiServices> services;
        outcome->Connected = remote::WMIConnect(
            *FLocator, target.Host, "", "", std::string(remote::kWmiDefaultNamespace), services);
        for (const auto& [user, password] : target.WmiLogons) {
          if (outcome->Connected || task.Cancelled())
            break;
          outcome->Connected =
              remote::WMIConnect(*FLocator, target.Host, user, password,
                                 std::string(remote::kWmiDefaultNamespace), services);
        }
        if (outcome->Connected && !task.Cancelled()) {
          try {
            remote::WMIQuery(services.get(), query, outcome->Instances);
          } catch (const std::exception& e) {
            outcome->Instances.clear();
            outcome->QueryError = e.what();
          }
        }
        remote::WMIDisconnect(services);
        task.Post([this, outcome, generation] {
          if (generation != Generation())
            return;
          if (!outcome->Connected)
            SetStatus(QString::fromStdString(remote::SystemMessageText(kAccessDenied)));
          else if (!outcome->QueryError.empty())
            SetStatus(tr("0 item(s): %1").arg(QString::fromStdString(outcome->QueryError)));
          else
            ShowResult(outcome->Instances);
        });
      },
      [this] {
        FPanel->setEnabled(true);
        SetBusy(false);
      });
}

void TWmiPage::ShowResult(const os::TInstances& instances) {
  FInstances = instances;
  if (!instances.empty()) {
    const explorer::TPageTable table = explorer::WmiTable(instances);
    SetListColumns(*FList, table.Columns);
    AddListRows(*FList, table);
  }
  SetStatus(tr("%1 item(s)").arg(instances.size()));
}

void TWmiPage::Cancel() {
  FTask.Cancel();
}

bool TWmiPage::Export(const QString& fileName, QString& error) const {
  return WriteExportFile(fileName, explorer::ExportText(explorer::WmiTable(FInstances)), error);
}

} // namespace ostrel::gui
