#pragma once

#include "core/os/Wmi.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ostrel::explorer::windows::test {

// A method call as the fake host received it.
struct TMethodCall {
  std::string ClassName;
  os::TInstanceProperties Keys;
  std::string Method;
  std::vector<os::TMethodArgument> Arguments;
};

// One made-up Windows host's WMI: fixed answers to queries and class enumerations (a text
// missing from Answers raises the fault of an unknown class), methods answered by a function,
// and a record of the connections and calls made.
struct TFakeWmiHost {
  std::map<std::string, os::TInstances> Answers; // WQL text or class name -> objects
  std::function<os::TInstanceProperties(const TMethodCall&)> Method;
  std::function<void()> Connect;        // runs on ConnectServer; may raise
  std::vector<std::string> Connections; // "machine|user|password|namespace"
  std::vector<TMethodCall> Calls;
  std::vector<std::string> Queries;
};

class TFakeWmiServices final : public os::IWmiServices {
public:
  explicit TFakeWmiServices(TFakeWmiHost& host) : FHost(host) {}

  os::TInstances ExecQuery(const std::string& wql) override { return Answer(wql); }
  os::TInstances InstancesOf(const std::string& className) override { return Answer(className); }
  os::TInstanceProperties ExecMethod(const std::string& className,
                                     const os::TInstanceProperties& keys, const std::string& method,
                                     const std::vector<os::TMethodArgument>& arguments) override {
    FHost.Calls.push_back({className, keys, method, arguments});
    if (!FHost.Method)
      throw os::EWmiFault("no such method", 0x80041055UL);
    return FHost.Method(FHost.Calls.back());
  }

private:
  os::TInstances Answer(const std::string& text) {
    FHost.Queries.push_back(text);
    const auto found = FHost.Answers.find(text);
    if (found == FHost.Answers.end())
      throw os::EWmiFault("Invalid class", 0x80041010UL);
    return found->second;
  }

  TFakeWmiHost& FHost;
};

class TFakeWmiLocator final : public os::IWmiLocator {
public:
  explicit TFakeWmiLocator(TFakeWmiHost& host) : FHost(host) {}

  std::unique_ptr<os::IWmiServices> ConnectServer(const std::string& machine,
                                                  const std::string& user,
                                                  const std::string& password,
                                                  const std::string& nameSpace) override {
    FHost.Connections.push_back(machine + "|" + user + "|" + password + "|" + nameSpace);
    if (FHost.Connect)
      FHost.Connect();
    return std::make_unique<TFakeWmiServices>(FHost);
  }

private:
  TFakeWmiHost& FHost;
};

} // namespace ostrel::explorer::windows::test
