#pragma once

#ifndef Q_MOC_RUN
#include "core/model/FormatSettings.h"
#include "core/os/AccountReader.h"
#include "core/os/ShareReader.h"
#include "core/os/SystemReaders.h"
#endif
#include "gui/explorer/ListPage.h"

namespace ostrel::gui {

// The readers behind the explorer's list pages; a null reader makes its page say that this build
// cannot read it.
struct TListReaders {
  os::IShareReader* Shares = nullptr;
  os::IServiceReader* Services = nullptr;
  os::IProcessReader* Processes = nullptr;
  os::ISoftwareReader* Software = nullptr;
  os::ITerminalSessionReader* TerminalSessions = nullptr;
  os::IAccountReader* Accounts = nullptr;
};

// The list pages. Each passes the host "" for this machine (the bound device's PCHost) and the
// device's host otherwise. The readers must outlive the pages.
TListPage* MakeSharesPage(os::IShareReader* reader, QWidget* parent);
// With the context action "Close file" (after a confirmation).
TListPage* MakeOpenFilesPage(os::IShareReader* reader, QWidget* parent);
TListPage* MakeSessionsPage(os::IShareReader* reader, QWidget* parent);
TListPage* MakeTerminalSessionsPage(os::ITerminalSessionReader* reader, QWidget* parent);
// With the context actions "Start service" and "Stop service" (after a confirmation).
TListPage* MakeServicesPage(os::IServiceReader* reader, QWidget* parent);
TListPage* MakeProcessesPage(os::IProcessReader* reader, const model::TFormatSettings& format,
                             QWidget* parent);
TListPage* MakeSoftwarePage(os::ISoftwareReader* reader, const model::TFormatSettings& format,
                            QWidget* parent);
// Users with their memberships, then local and global groups with their members.
TListPage* MakeAccountsPage(os::IAccountReader* reader, const model::TFormatSettings& format,
                            QWidget* parent);

} // namespace ostrel::gui
