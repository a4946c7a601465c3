#pragma once

#include "core/Error.h"

#include <cstddef>
#include <filesystem>
#include <iosfwd>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace ostrel::refdata {

// Raised for an index outside the list and for a file that cannot be read or written.
class EStringListError : public EOstrelError {
public:
  using EOstrelError::EOstrelError;
};

// Text lines in insertion order, most of the form name "=" value (split at the first "="), shared
// between threads. Every method holds the list's lock for its whole run, so each call is atomic;
// two calls in a row are not. Names compare without regard to ASCII case; duplicates are allowed
// and a lookup by name returns the first match. Text is UTF-8 in memory and in files.
//
// The lock is not recursive: between Lock() and Unlock() use StringList() only, never the other
// methods of the same list.
class TThreadStringList {
public:
  TThreadStringList() = default;
  TThreadStringList(const TThreadStringList&) = delete;
  TThreadStringList& operator=(const TThreadStringList&) = delete;

  // For callers that walk or edit the lines through StringList().
  void Lock();
  void Unlock();
  // The lines themselves; valid only between Lock() and Unlock().
  std::vector<std::string>& StringList();

  void Add(std::string value);
  // Appends all lines in one locked step. The other list is copied under its own lock first, so
  // the two locks are never held together (and a list may add itself).
  void AddStrings(const std::vector<std::string>& values);
  void AddStrings(const TThreadStringList& values);
  void Delete(std::size_t index);
  void DeleteLast(); // nothing when the list is empty
  void Clear();

  std::string Get(std::size_t index) const;
  std::string GetLast() const; // empty when the list is empty
  // The part before the first "=" (empty when the line has none).
  std::string GetName(std::size_t index) const;
  // The part after the first "=" (empty when the line has none).
  std::string GetValue(std::size_t index) const;
  // The value of the first line whose name equals `name` ignoring case; empty when none does.
  std::string GetValue(std::string_view name) const;
  std::size_t Count() const;
  // A copy of all lines.
  std::vector<std::string> Lines() const;

  // Replace the lines with a text split at CR LF, LF or CR (a UTF-8 byte-order mark is skipped).
  void LoadFromStream(std::istream& stream);
  void LoadFromFile(const std::filesystem::path& path);
  // Write every line followed by CR LF.
  void SaveToStream(std::ostream& stream) const;
  void SaveToFile(const std::filesystem::path& path) const;

  // Replaces the lines with the parts of `value` between occurrences of `delimiter`; blanks and
  // quotes are ordinary characters. An empty value gives an empty list.
  void LoadFromDelimitedString(std::string_view value, char delimiter);
  void LoadFromStrings(const std::vector<std::string>& values);
  void LoadFromStrings(const TThreadStringList& values);

  // The whole list as text, each line ending in CR LF; SetText splits as LoadFromStream does.
  std::string GetText() const;
  void SetText(std::string_view text);
  // Comma text: lines joined by ",", a line quoted with '"' (inner quotes doubled) when it holds a
  // quote, a comma or a blank. SetCommaText also splits at unquoted blanks.
  std::string GetCommaText() const;
  void SetCommaText(std::string_view text);

private:
  mutable std::mutex FLock;
  std::vector<std::string> FData; // guarded by FLock
};

} // namespace ostrel::refdata
