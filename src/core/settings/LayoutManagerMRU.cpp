#include "core/settings/LayoutManagerMRU.h"

#include "core/settings/SameText.h"
#include "core/settings/SectionNames.h"
#include "core/settings/SettingsErrors.h"

#include <exception>
#include <fmt/format.h>
#include <stdexcept>

namespace ostrel::settings {
namespace {

constexpr const char* kNoStorage = "TLayoutManagerMRU: Storage is not assigned";

std::string ItemKey(int index) {
  return GetIndexedKey("", index);
}

} // namespace

int TLayoutManagerMRU::IndexOf(std::string_view item) const {
  for (std::size_t i = 0; i < FList.size(); ++i) {
    if (SameText(FList[i], item)) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

const std::string& TLayoutManagerMRU::GeItem(int index) const {
  return FList.at(static_cast<std::size_t>(index));
}

void TLayoutManagerMRU::Add(const std::string& item) {
  if (IndexOf(item) >= 0) {
    return;
  }
  while (!FList.empty() && FList.size() >= FMaxItems) {
    FList.erase(FList.begin());
  }
  FList.push_back(item);
  RebuildMenu();
}

void TLayoutManagerMRU::Remove(std::string_view item) {
  const int index = IndexOf(item);
  if (index >= 0) {
    FList.erase(FList.begin() + index);
  }
  RebuildMenu();
}

void TLayoutManagerMRU::Delete(int index) {
  if (index < 0 || index >= Count()) {
    throw std::out_of_range(fmt::format("TLayoutManagerMRU: no item at {}", index));
  }
  FList.erase(FList.begin() + index);
  RebuildMenu();
}

void TLayoutManagerMRU::Clear() {
  FList.clear();
  RebuildMenu();
}

void TLayoutManagerMRU::Restore() {
  if (!FStorage) {
    throw ELayoutManagerMRU(kNoStorage);
  }
  FList.clear();
  try {
    FStorage->Open(true);
    const std::int64_t count = FStorage->ReadInteger(FSectionName, "Count", 0);
    for (std::int64_t i = 0; i < count && i <= 999; ++i) {
      std::string item = FStorage->ReadString(FSectionName, ItemKey(static_cast<int>(i)), {});
      if (!item.empty()) {
        FList.push_back(std::move(item));
      }
    }
  } catch (...) {
    FStorage->Close();
    RebuildMenu();
    throw;
  }
  FStorage->Close();
  RebuildMenu();
}

void TLayoutManagerMRU::Save() {
  if (!FStorage) {
    throw ELayoutManagerMRU(kNoStorage);
  }
  try {
    FStorage->Open(false);
    FStorage->DeleteSection(FSectionName);
    if (!FList.empty()) {
      FStorage->WriteInteger(FSectionName, "Count", Count());
      for (int i = 0; i < Count(); ++i) {
        FStorage->WriteString(FSectionName, ItemKey(i), FList[static_cast<std::size_t>(i)]);
      }
    }
  } catch (...) {
    try {
      FStorage->Close();
    } catch (const std::exception&) {
      // the first error is the one reported
    }
    throw;
  }
  FStorage->Close();
}

void TLayoutManagerMRU::SetMaxItems(std::uint8_t maxItems) {
  if (maxItems != 0) {
    FMaxItems = maxItems;
  }
  if (FList.size() > FMaxItems) {
    FList.resize(FMaxItems);
    RebuildMenu();
  }
}

void TLayoutManagerMRU::SetStorage(std::shared_ptr<ILayoutManagerStorage> storage) {
  if (FStorage && storage != FStorage) {
    FStorage->Close();
  }
  FStorage = std::move(storage);
}

void TLayoutManagerMRU::SetStartImageIndex(int index) {
  FSII = index;
  RebuildMenu();
}

void TLayoutManagerMRU::SetMenu(ILayoutManagerMRUMenu* menu) {
  if (menu == FMenu) {
    return;
  }
  if (FMenu != nullptr) {
    FMenu->RemoveEntries();
  }
  FMenu = menu;
  RebuildMenu();
}

void TLayoutManagerMRU::SetOnMenuClick(TMenuClickEvent handler) {
  FOnClick = std::move(handler);
  RebuildMenu();
}

void TLayoutManagerMRU::ClickItem(int index) {
  if (FOnClick && index >= 0 && index < Count()) {
    // A copy: the handler may well change the list (opening the file adds it again).
    const std::string item = FList[static_cast<std::size_t>(index)];
    FOnClick(*this, item);
  }
}

void TLayoutManagerMRU::RebuildMenu() {
  if (FMenu != nullptr) {
    FMenu->Rebuild(FList, FSII);
  }
}

} // namespace ostrel::settings
