#pragma once

#include "core/model/DateTime.h"
#include "core/settings/LayoutManagerCipherer.h"
#include "core/settings/LayoutManagerStorage.h"

#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace ostrel::settings {

// What a stored value holds: nothing, an integer, a float, a date-time (stored in the date-time
// layout), a Boolean or a text.
using TLayoutManagerVariant =
    std::variant<std::monostate, std::int64_t, double, model::TDateTime, bool, std::string>;

// The text of a value, as written for a value of no storable kind and as enciphered.
[[nodiscard]] std::string VariantToText(const TLayoutManagerVariant& value);

// One named value. A non-empty Key stores the value enciphered under that key text.
struct TLayoutManagerValue {
  std::string Name;
  TLayoutManagerVariant Value;
  std::string Key;
};

// The stored values of one window, kept in section "Settings" by default. Names are unique
// without regard to case. The cipherer defaults to the built-in TLayoutManagerCipherer.
class TLayoutManagerValues {
public:
  TLayoutManagerValues();

  [[nodiscard]] const std::string& GetSection() const { return FSection; }
  void SetSection(std::string section) { FSection = std::move(section); }
  [[nodiscard]] const std::shared_ptr<ILayoutManagerCipherer>& GetCipherer() const {
    return FCipherer;
  }
  // None reinstates the built-in cipherer.
  void SetCipherer(std::shared_ptr<ILayoutManagerCipherer> cipherer);

  [[nodiscard]] int Count() const { return static_cast<int>(FItems.size()); }
  [[nodiscard]] const TLayoutManagerValue& GetItem(int index) const;

  // Adds the value only when no value of that name exists; an existing one stays unchanged.
  void AddItem(const std::string& name, TLayoutManagerVariant value, const std::string& key = {});
  // Adds a value; raises ELayoutManager "TLayoutManagerValue: Duplicates not allowed" when the
  // name is taken.
  void Add(TLayoutManagerValue value);
  // Renames a value; the same error when another value has the name.
  void SetName(int index, const std::string& name);
  void Delete(int index);
  [[nodiscard]] int IndexOf(std::string_view name) const;

  // The item by name, or nullptr.
  [[nodiscard]] const TLayoutManagerValue* GetValue(std::string_view name) const;
  // Assigns name, value and key of `item` to the item called `name` (adds when absent).
  void SetValue(std::string_view name, const TLayoutManagerValue& item);
  // Empty when absent.
  [[nodiscard]] TLayoutManagerVariant GetValueByName(std::string_view name) const;
  // Sets the value, keeping name and key; adds a value without key when absent.
  void SetValueByName(std::string_view name, TLayoutManagerVariant value);

  // Writes / reads every value in order. Each value opens the storage with its first access and
  // closes it at the end. Restore keeps the kind of each value; an integer comes back as 64-bit.
  void Save(ILayoutManagerStorage& storage) const;
  void Restore(ILayoutManagerStorage& storage);

private:
  void SaveItem(ILayoutManagerStorage& storage, const TLayoutManagerValue& item) const;
  void RestoreItem(ILayoutManagerStorage& storage, TLayoutManagerValue& item);

  std::string FSection = "Settings";
  std::shared_ptr<ILayoutManagerCipherer> FCph; // the built-in cipherer
  std::shared_ptr<ILayoutManagerCipherer> FCipherer;
  std::vector<TLayoutManagerValue> FItems;
};

} // namespace ostrel::settings
