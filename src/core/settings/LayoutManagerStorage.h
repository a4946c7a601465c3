#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ostrel::settings {

// Where windows, stored values and the recent-items list keep their settings. Shared through
// std::shared_ptr; used from the user-interface thread only, so it takes no lock. Reads open the
// storage read-only when needed and writes open it for writing; Close makes changes durable.
// Date-times are days since 1899-12-30 (see ValueEncoding.h).
class ILayoutManagerStorage {
public:
  virtual ~ILayoutManagerStorage() = default;

  [[nodiscard]] virtual bool GetOpened() = 0;
  virtual void SetOpened(bool opened) = 0;
  [[nodiscard]] virtual bool SectionExists(const std::string& section) = 0;
  [[nodiscard]] virtual bool ValueExists(const std::string& section, const std::string& name) = 0;
  virtual void WriteInteger(const std::string& section, const std::string& name,
                            std::int64_t value) = 0;
  virtual void WriteString(const std::string& section, const std::string& name,
                           const std::string& value) = 0;
  virtual void WriteFloat(const std::string& section, const std::string& name, double value) = 0;
  virtual void WriteDatetime(const std::string& section, const std::string& name, double value) = 0;
  virtual void WriteBoolean(const std::string& section, const std::string& name, bool value) = 0;
  [[nodiscard]] virtual std::int64_t
  ReadInteger(const std::string& section, const std::string& name, std::int64_t defaultValue) = 0;
  [[nodiscard]] virtual std::string ReadString(const std::string& section, const std::string& name,
                                               const std::string& defaultValue) = 0;
  [[nodiscard]] virtual double ReadFloat(const std::string& section, const std::string& name,
                                         double defaultValue) = 0;
  [[nodiscard]] virtual double ReadDatetime(const std::string& section, const std::string& name,
                                            double defaultValue) = 0;
  [[nodiscard]] virtual bool ReadBoolean(const std::string& section, const std::string& name,
                                         bool defaultValue) = 0;
  // Replaces `lines` with one "name=value" line per key of the section.
  virtual void ReadSection(const std::string& section, std::vector<std::string>& lines) = 0;
  virtual void DeleteSection(const std::string& section) = 0;
  virtual void DeleteValue(const std::string& section, const std::string& name) = 0;
  virtual void Save() = 0;
  virtual void Open(bool readOnly) = 0;
  virtual void Close() = 0;
};

} // namespace ostrel::settings
