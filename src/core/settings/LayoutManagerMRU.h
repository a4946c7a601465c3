#pragma once

#include "core/settings/LayoutManagerStorage.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ostrel::settings {

// The menu that shows the recent items; the GUI implements it. Rebuild removes the entries it
// made before (those named "mru_...") and adds the separator "mru_Separator" and one entry
// "mru_%d" per item in order, whose image index is its position plus startImageIndex. A click on
// an entry calls TLayoutManagerMRU::ClickItem with the entry's position.
class ILayoutManagerMRUMenu {
public:
  virtual ~ILayoutManagerMRUMenu() = default;
  virtual void Rebuild(const std::vector<std::string>& items, int startImageIndex) = 0;
  // Removes the entries Rebuild made.
  virtual void RemoveEntries() = 0;
};

// Recently used items (the paths of device-list files), oldest first, compared without regard to
// letter case, stored in section "MRU" as "Count" and "000", "001", ...
class TLayoutManagerMRU {
public:
  using TMenuClickEvent = std::function<void(TLayoutManagerMRU& sender, const std::string& item)>;

  TLayoutManagerMRU() = default;

  void Add(const std::string& item);
  void Remove(std::string_view item);
  void Delete(int index);
  void Clear();
  [[nodiscard]] int IndexOf(std::string_view item) const;
  [[nodiscard]] const std::string& GeItem(int index) const;
  [[nodiscard]] int Count() const { return static_cast<int>(FList.size()); }
  [[nodiscard]] const std::vector<std::string>& Items() const { return FList; }

  // Raise ELayoutManagerMRU "TLayoutManagerMRU: Storage is not assigned" without a storage.
  void Restore();
  void Save();

  [[nodiscard]] std::uint8_t GetMaxItems() const { return FMaxItems; }
  // 0 is ignored; a smaller maximum drops the newest items beyond it.
  void SetMaxItems(std::uint8_t maxItems);
  [[nodiscard]] const std::shared_ptr<ILayoutManagerStorage>& GetStorage() const {
    return FStorage;
  }
  // A different storage closes the one it replaces.
  void SetStorage(std::shared_ptr<ILayoutManagerStorage> storage);
  [[nodiscard]] const std::string& GetSectionName() const { return FSectionName; }
  void SetSectionName(std::string sectionName) { FSectionName = std::move(sectionName); }
  [[nodiscard]] int GetStartImageIndex() const { return FSII; }
  void SetStartImageIndex(int index);
  // The menu is not owned and must outlive the list or be detached with nullptr first.
  void SetMenu(ILayoutManagerMRUMenu* menu);
  void SetOnMenuClick(TMenuClickEvent handler);

  // Called by the menu for a click on the entry at `index`.
  void ClickItem(int index);

private:
  void RebuildMenu();

  std::vector<std::string> FList;
  std::shared_ptr<ILayoutManagerStorage> FStorage;
  std::string FSectionName = "MRU";
  TMenuClickEvent FOnClick;
  std::uint8_t FMaxItems = 10;
  ILayoutManagerMRUMenu* FMenu = nullptr;
  int FSII = 0; // image index of the first entry
};

} // namespace ostrel::settings
