#pragma once

#include "core/explorer/PageTables.h"
#include "core/model/FormatSettings.h"
#include "core/os/AccountReader.h"
#include "core/os/ShareReader.h"
#include "core/os/SystemReaders.h"

#include <cstdint>
#include <string>

namespace ostrel::explorer {

// One list page of the explorer read from its reader: the window's pages and
// `ostrel-cli explore` both read their lists here.
struct TPageRead {
  std::uint32_t Status = 0; // 0, or the Windows status of the failed read (50 without a reader)
  TPageTable Table;         // the page's columns, and its rows when the read succeeded
};

// Each reads from the host ("" for this machine). A null reader answers 50 ("The request is not
// supported.").
[[nodiscard]] TPageRead ReadSharesPage(os::IShareReader* reader, const std::string& host);
[[nodiscard]] TPageRead ReadOpenFilesPage(os::IShareReader* reader, const std::string& host);
[[nodiscard]] TPageRead ReadSessionsPage(os::IShareReader* reader, const std::string& host);
[[nodiscard]] TPageRead ReadServicesPage(os::IServiceReader* reader, const std::string& host);
[[nodiscard]] TPageRead ReadProcessesPage(os::IProcessReader* reader, const std::string& host,
                                          const model::TFormatSettings& format);
[[nodiscard]] TPageRead ReadSoftwarePage(os::ISoftwareReader* reader, const std::string& host,
                                         const model::TFormatSettings& format);
[[nodiscard]] TPageRead ReadTerminalSessionsPage(os::ITerminalSessionReader* reader,
                                                 const std::string& host);
[[nodiscard]] TPageRead ReadAccountsPage(os::IAccountReader* reader, const std::string& host,
                                         const model::TFormatSettings& format);

// The users of the host and, when it listed any, its groups and every membership. Groups and
// memberships that cannot be read stay empty, as the page shows them; the status is that of the
// user list.
[[nodiscard]] std::uint32_t ReadAccounts(os::IAccountReader& reader, const std::string& host,
                                         TAccountsData& data);

} // namespace ostrel::explorer
