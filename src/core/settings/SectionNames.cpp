#include "core/settings/SectionNames.h"

#include <algorithm>

#include "core/settings/ValueEncoding.h"

#include <fmt/format.h>
#include <limits>

namespace ostrel::settings {
namespace {

int ReadInt(std::string_view text, int current) {
  const auto value = ParseInteger(text);
  if (!value || *value < std::numeric_limits<int>::min() ||
      *value > std::numeric_limits<int>::max()) {
    return current;
  }
  return static_cast<int>(*value);
}

} // namespace

std::string GetSectionName(const TSectionComponent& component,
                           const std::vector<TSectionComponent>& owners) {
  if (component.IsForm || !component.IsComponent || owners.empty()) {
    return component.ClassName;
  }
  std::string section = component.Name;
  for (const TSectionComponent& owner : owners) {
    section = owner.ClassName + '\\' + section;
    if (owner.IsForm) {
      break;
    }
  }
  return section;
}

std::string GetPropertySectionName(std::string_view section, std::string_view property) {
  return fmt::format("{}\\{}", section, property);
}

std::string GetLayoutSectionName(std::string_view section) {
  return GetPropertySectionName(section, "Layout");
}

std::string GetDefaultLayoutSectionName(std::string_view layoutSection) {
  return GetPropertySectionName(layoutSection, "Default");
}

std::string GetMonitorSuffix(int desktopWidth, int desktopHeight, int dpi) {
  return fmt::format("({}x{}x{})", desktopWidth, desktopHeight, dpi);
}

std::string GetIndexedKey(std::string_view prefix, int index) {
  return fmt::format("{}{:03d}", prefix, index);
}

std::string FormatPair(int first, int second) {
  return fmt::format("{},{}", first, second);
}

std::pair<int, int> ParsePair(std::string_view text, int currentFirst, int currentSecond) {
  const auto comma = text.find(',');
  if (comma == std::string_view::npos) {
    return {currentFirst, currentSecond};
  }
  return {ReadInt(text.substr(0, comma), currentFirst),
          ReadInt(text.substr(comma + 1), currentSecond)};
}

int ClampCoordinate(std::int64_t value) {
  return static_cast<int>(std::clamp<std::int64_t>(value, -kMaxCoordinate, kMaxCoordinate));
}

int ClampExtent(std::int64_t value, int minimum) {
  return static_cast<int>(std::clamp<std::int64_t>(value, minimum, kMaxWindowExtent));
}

int ClampColumnWidth(std::int64_t value) {
  return static_cast<int>(std::clamp<std::int64_t>(value, 0, kMaxColumnWidth));
}

} // namespace ostrel::settings
