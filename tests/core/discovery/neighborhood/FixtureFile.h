#pragma once

#include <fstream>
#include <iterator>
#include <string>

namespace ostrel::test {

// A fixture of tests/data/discovery, whole (captured from the lab's peers).
inline std::string DiscoveryFixture(const std::string& name) {
  std::ifstream file(std::string(OSTREL_TEST_DATA_DIR) + "/discovery/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

} // namespace ostrel::test
