#include "core/settings/LayoutManagerINIStorage.h"

#include "core/io/SafeFile.h"
#include "core/settings/SettingsErrors.h"
#include "core/settings/ValueEncoding.h"

#include <cerrno>
#include <cstring>
#include <fmt/format.h>
#include <fstream>
#include <sstream>

namespace ostrel::settings {
namespace {

// An absent file reads as an empty document.
TIniDocument LoadDocument(const std::filesystem::path& fileName) {
  std::error_code kind;
  if (std::filesystem::is_directory(fileName, kind)) {
    // Opening a folder succeeds and reading it gives nothing: it would pass for an empty file.
    throw ESettingsFile(fmt::format("Cannot read the settings file '{}': {}", fileName.string(),
                                    std::strerror(EISDIR)));
  }
  std::string text;
  try {
    text = io::ReadFileLimited(fileName, TLayoutManagerINIStorage::kMaxSettingsFileBytes);
  } catch (const io::EFileError& error) {
    if (error.Step() == io::EFileError::TStep::Open && error.Error() == ENOENT) {
      return {};
    }
    if (error.Step() == io::EFileError::TStep::TooLarge) {
      throw ESettingsFile(fmt::format("Cannot read the settings file '{}': it is larger than {} "
                                      "KiB, far more than settings take; it is left as it is",
                                      fileName.string(),
                                      TLayoutManagerINIStorage::kMaxSettingsFileBytes >> 10));
    }
    throw ESettingsFile(
        fmt::format("Cannot read the settings file '{}': {}", fileName.string(), error.Reason()));
  }
  return TIniDocument::Parse(text);
}

} // namespace

TLayoutManagerINIStorage::TLayoutManagerINIStorage(std::filesystem::path fileName,
                                                   TFileWriter writer)
    : FFileName(std::move(fileName)), FWriter(std::move(writer)) {
  if (!FWriter) {
    FWriter = [](const std::filesystem::path& path, const std::string& content) {
      WriteFileAtomically(path, content);
    };
  }
}

TLayoutManagerINIStorage::~TLayoutManagerINIStorage() {
  try {
    Close();
  } catch (const ESettingsFile&) {
    // Nothing can report it any more; the file on disk is still the previous complete one.
  }
}

void TLayoutManagerINIStorage::SetFileName(const std::filesystem::path& fileName) {
  if (fileName == FFileName) {
    return;
  }
  const bool wasOpened = GetOpened();
  Close();
  FFileName = fileName;
  if (wasOpened) {
    Open(true);
  }
}

bool TLayoutManagerINIStorage::GetOpened() {
  std::error_code ignored;
  return FStorage.has_value() && std::filesystem::exists(FFileName, ignored);
}

void TLayoutManagerINIStorage::SetOpened(bool opened) {
  if (opened) {
    Open(true);
  } else {
    Close();
  }
}

void TLayoutManagerINIStorage::Open(bool readOnly) {
  if (FStorage || FFileName.empty()) {
    return;
  }
  if (!readOnly) {
    CreateFolderChain(FFileName.parent_path());
  }
  FStorage = LoadDocument(FFileName);
  FModified = false;
}

void TLayoutManagerINIStorage::Close() {
  if (!FStorage) {
    return;
  }
  if (FModified) {
    WriteDocument(); // raises with the document still loaded
  }
  FStorage.reset();
  FModified = false;
}

void TLayoutManagerINIStorage::Save() {
  if (FStorage) {
    WriteDocument();
  }
}

void TLayoutManagerINIStorage::WriteDocument() {
  CreateFolderChain(FFileName.parent_path());
  FWriter(FFileName, FStorage->ToText());
  FModified = false;
}

void TLayoutManagerINIStorage::OpenForReading() {
  if (!GetOpened()) {
    Open(true);
  }
}

void TLayoutManagerINIStorage::OpenForWriting() {
  if (!GetOpened()) {
    Open(false);
  }
}

bool TLayoutManagerINIStorage::SectionExists(const std::string& section) {
  OpenForReading();
  const bool exists = FStorage && FStorage->SectionExists(section);
  Close();
  return exists;
}

bool TLayoutManagerINIStorage::ValueExists(const std::string& section, const std::string& name) {
  return ReadRaw(section, name).has_value();
}

std::optional<std::string> TLayoutManagerINIStorage::ReadRaw(const std::string& section,
                                                             const std::string& name) {
  OpenForReading();
  return FStorage ? FStorage->ReadValue(section, name) : std::nullopt;
}

void TLayoutManagerINIStorage::WriteRaw(const std::string& section, const std::string& name,
                                        const std::string& value) {
  OpenForWriting();
  if (!FStorage) {
    return; // no file name: nowhere to keep settings
  }
  if (FStorage->WriteValue(section, name, value)) {
    FModified = true;
  }
}

void TLayoutManagerINIStorage::WriteInteger(const std::string& section, const std::string& name,
                                            std::int64_t value) {
  WriteRaw(section, name, IntegerToText(value));
}

void TLayoutManagerINIStorage::WriteString(const std::string& section, const std::string& name,
                                           const std::string& value) {
  WriteRaw(section, name, value);
}

void TLayoutManagerINIStorage::WriteFloat(const std::string& section, const std::string& name,
                                          double value) {
  WriteRaw(section, name, FloatToText(value));
}

void TLayoutManagerINIStorage::WriteDatetime(const std::string& section, const std::string& name,
                                             double value) {
  WriteRaw(section, name, DateTimeToText(value));
}

void TLayoutManagerINIStorage::WriteBoolean(const std::string& section, const std::string& name,
                                            bool value) {
  WriteRaw(section, name, BooleanToText(value));
}

std::int64_t TLayoutManagerINIStorage::ReadInteger(const std::string& section,
                                                   const std::string& name,
                                                   std::int64_t defaultValue) {
  const auto text = ReadRaw(section, name);
  return text ? TextToInteger(*text, defaultValue) : defaultValue;
}

std::string TLayoutManagerINIStorage::ReadString(const std::string& section,
                                                 const std::string& name,
                                                 const std::string& defaultValue) {
  return ReadRaw(section, name).value_or(defaultValue);
}

double TLayoutManagerINIStorage::ReadFloat(const std::string& section, const std::string& name,
                                           double defaultValue) {
  const auto text = ReadRaw(section, name);
  return text ? TextToFloat(*text, defaultValue) : defaultValue;
}

double TLayoutManagerINIStorage::ReadDatetime(const std::string& section, const std::string& name,
                                              double defaultValue) {
  const auto text = ReadRaw(section, name);
  return text ? TextToDateTime(*text, defaultValue) : defaultValue;
}

bool TLayoutManagerINIStorage::ReadBoolean(const std::string& section, const std::string& name,
                                           bool defaultValue) {
  const auto text = ReadRaw(section, name);
  return text ? TextToBoolean(*text, defaultValue) : defaultValue;
}

void TLayoutManagerINIStorage::ReadSection(const std::string& section,
                                           std::vector<std::string>& lines) {
  lines.clear();
  OpenForReading();
  if (FStorage) {
    lines = FStorage->ReadSection(section);
  }
}

void TLayoutManagerINIStorage::DeleteSection(const std::string& section) {
  OpenForWriting();
  if (FStorage && FStorage->DeleteSection(section)) {
    FModified = true;
  }
}

void TLayoutManagerINIStorage::DeleteValue(const std::string& section, const std::string& name) {
  OpenForWriting();
  if (FStorage && FStorage->DeleteValue(section, name)) {
    FModified = true;
  }
}

} // namespace ostrel::settings
