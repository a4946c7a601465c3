#pragma once

#include <pugixml.hpp>

#include <string_view>

namespace ostrel::discovery {

// An element's name without its namespace prefix: peers choose prefixes freely.
[[nodiscard]] inline std::string_view XmlLocalName(const pugi::xml_node& node) {
  const std::string_view name = node.name();
  const auto colon = name.find(':');
  return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

} // namespace ostrel::discovery
