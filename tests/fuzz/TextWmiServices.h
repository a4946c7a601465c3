#pragma once

// WMI answers made of fuzz input: "Name=Value" lines, objects separated by an empty line, given
// to every query.

#include "core/os/Wmi.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace ostrel::fuzz {

class TTextServices final : public os::IWmiServices {
public:
  explicit TTextServices(std::string_view text) {
    os::TInstanceProperties object;
    std::size_t start = 0;
    while (start <= text.size()) {
      const std::size_t end = std::min(text.find('\n', start), text.size());
      const std::string_view line = text.substr(start, end - start);
      if (line.empty()) {
        if (!object.empty())
          FObjects.push_back(std::move(object));
        object.clear();
      } else {
        const std::size_t equals = line.find('=');
        object.push_back({std::string(line.substr(0, equals)),
                          equals == std::string_view::npos ? std::string()
                                                           : std::string(line.substr(equals + 1))});
      }
      start = end + 1;
    }
    if (!object.empty())
      FObjects.push_back(std::move(object));
  }
  os::TInstances ExecQuery(const std::string&) override { return FObjects; }
  os::TInstances InstancesOf(const std::string&) override { return FObjects; }
  os::TInstanceProperties ExecMethod(const std::string&, const os::TInstanceProperties&,
                                     const std::string& method,
                                     const std::vector<os::TMethodArgument>&) override {
    throw os::EWmiError("no method " + method + " here");
  }

private:
  os::TInstances FObjects;
};

} // namespace ostrel::fuzz
