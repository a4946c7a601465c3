#pragma once

#include "cli/Cli.h"
#include "core/os/NetApi.h"
#include "support/CliRunner.h"

#include <sstream>
#include <string>
#include <vector>

namespace ostrel::cli::test {

// Accepts the password "right"; records every call in order, with the calls of other fakes.
class TFakeLoginApi final : public os::INetApi {
public:
  explicit TFakeLoginApi(std::vector<std::string>& log) : FLog(log) {}
  std::uint32_t UseAdd(const std::string& host, const std::string& domain, const std::string& user,
                       const std::string& password) override {
    FLog.push_back("UseAdd " + host + " " + domain + "\\" + user + " " + password);
    return password == "right" ? 0U : 1326U;
  }
  std::uint32_t UseDel(const std::string& host) override {
    FLog.push_back("UseDel " + host);
    return 0;
  }
  std::uint32_t ServerGetInfo101(const std::string&, os::TServerInfo101&) override { return 50; }
  std::uint32_t WkstaGetInfo(const std::string&, std::uint32_t, os::TWkstaInfo100&) override {
    return 50;
  }
  std::uint32_t WkstaUserEnum(const std::string&, std::vector<std::string>&) override { return 50; }
  std::uint32_t RemoteTOD(const std::string&, os::TTimeOfDayInfo&) override { return 50; }

private:
  std::vector<std::string>& FLog;
};

using TRun = ostrel::test::TCliRun;

// Runs a command's ...With function with captured streams.
template <typename TRunWith> TRun Capture(const TRunWith& runWith) {
  std::ostringstream out;
  std::ostringstream err;
  TCliContext context{out, err, &ostrel::test::TestReferenceTables()};
  const int code = runWith(context);
  return {code, out.str(), err.str()};
}

} // namespace ostrel::cli::test
