#pragma once

#include "core/settings/AtomicFile.h"
#include "core/settings/IniDocument.h"
#include "core/settings/LayoutManagerStorage.h"

#include <filesystem>
#include <functional>
#include <optional>

namespace ostrel::settings {

// The settings file: an INI document loaded on Open and written back on Close when it changed.
// Every write replaces the file atomically; the file is private to the user (0600) and folders
// this class creates are too (0700). A file that exists but cannot be read raises ESettingsFile
// rather than being taken for empty and overwritten later. A failed write raises ESettingsFile
// and keeps the changes loaded, so a later Close or Save can still write them.
class TLayoutManagerINIStorage : public ILayoutManagerStorage {
public:
  // A settings file takes a few KiB; a larger one than this is refused (ESettingsFile) instead of
  // read into memory.
  static constexpr std::size_t kMaxSettingsFileBytes = std::size_t{1} << 20;

  // Tests replace the writer to fail midway; the default is WriteFileAtomically.
  using TFileWriter =
      std::function<void(const std::filesystem::path& path, const std::string& content)>;

  explicit TLayoutManagerINIStorage(std::filesystem::path fileName = {}, TFileWriter writer = {});
  ~TLayoutManagerINIStorage() override;
  TLayoutManagerINIStorage(const TLayoutManagerINIStorage&) = delete;
  TLayoutManagerINIStorage& operator=(const TLayoutManagerINIStorage&) = delete;

  [[nodiscard]] const std::filesystem::path& GetFileName() const { return FFileName; }
  // A different name re-opens read-only when the storage was opened.
  void SetFileName(const std::filesystem::path& fileName);

  // A document is loaded and the file exists on disk.
  [[nodiscard]] bool GetOpened() override;
  // True opens read-only, false closes.
  void SetOpened(bool opened) override;
  [[nodiscard]] bool SectionExists(const std::string& section) override;
  [[nodiscard]] bool ValueExists(const std::string& section, const std::string& name) override;
  void WriteInteger(const std::string& section, const std::string& name,
                    std::int64_t value) override;
  void WriteString(const std::string& section, const std::string& name,
                   const std::string& value) override;
  void WriteFloat(const std::string& section, const std::string& name, double value) override;
  void WriteDatetime(const std::string& section, const std::string& name, double value) override;
  void WriteBoolean(const std::string& section, const std::string& name, bool value) override;
  [[nodiscard]] std::int64_t ReadInteger(const std::string& section, const std::string& name,
                                         std::int64_t defaultValue) override;
  [[nodiscard]] std::string ReadString(const std::string& section, const std::string& name,
                                       const std::string& defaultValue) override;
  [[nodiscard]] double ReadFloat(const std::string& section, const std::string& name,
                                 double defaultValue) override;
  [[nodiscard]] double ReadDatetime(const std::string& section, const std::string& name,
                                    double defaultValue) override;
  [[nodiscard]] bool ReadBoolean(const std::string& section, const std::string& name,
                                 bool defaultValue) override;
  void ReadSection(const std::string& section, std::vector<std::string>& lines) override;
  void DeleteSection(const std::string& section) override;
  void DeleteValue(const std::string& section, const std::string& name) override;
  // Writes a loaded document to the file now, changed or not.
  void Save() override;
  void Open(bool readOnly) override;
  void Close() override;

private:
  std::optional<std::string> ReadRaw(const std::string& section, const std::string& name);
  void WriteRaw(const std::string& section, const std::string& name, const std::string& value);
  void OpenForReading();
  void OpenForWriting();
  void WriteDocument();

  std::optional<TIniDocument> FStorage; // none while closed
  std::filesystem::path FFileName;
  TFileWriter FWriter;
  bool FModified = false;
};

} // namespace ostrel::settings
