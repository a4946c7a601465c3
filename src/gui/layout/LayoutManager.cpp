#include "gui/layout/LayoutManager.h"

#include "core/settings/SameText.h"
#include "core/settings/SectionNames.h"
#include "core/settings/SettingsErrors.h"
#include "gui/layout/LayoutEntryPersistence.h"
#include "gui/layout/LayoutProperties.h"
#include "gui/layout/StorageCloser.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMetaProperty>
#include <QScreen>
#include <QStringList>
#include <QWidget>

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <utility>

namespace ostrel::gui {

using layout_detail::ClassNameOf;
using layout_detail::IsWindow;
using layout_detail::OwnerOf;
using layout_detail::SortedUniqueNames;
using layout_detail::TEntryPersistence;
using layout_detail::ToStdString;

std::string GetWindowMonitorSuffix(const QWidget& window) {
  const QScreen* screen = window.screen();
  if (screen == nullptr) {
    screen = QGuiApplication::primaryScreen();
  }
  if (screen == nullptr) {
    return settings::GetMonitorSuffix(0, 0, 0);
  }
  const QRect desktop = screen->virtualGeometry();
  const int dpi = static_cast<int>(std::lround(screen->logicalDotsPerInch()));
  return settings::GetMonitorSuffix(desktop.width(), desktop.height(), dpi);
}

// ---------------------------------------------------------------------------------------------
// TLayoutManagerControl

TLayoutManagerControl::TLayoutManagerControl(TLayoutManager& manager, QObject& component,
                                             std::vector<std::string> properties,
                                             TLayoutManagerControlOptions options)
    : FLM(manager), FComponent(&component), FProps(SortedUniqueNames(std::move(properties))) {
  SetOptions(options);
}

TLayoutManagerControl::~TLayoutManagerControl() {
  if (FLayout) {
    FLayout->BindControl(nullptr);
  }
}

void TLayoutManagerControl::SetOptions(TLayoutManagerControlOptions options) {
  FOptions =
      qobject_cast<QWidget*>(FComponent.data()) != nullptr ? (options & kAllLayoutOptions) : 0U;
}

void TLayoutManagerControl::SetLayout(std::unique_ptr<ILayoutManagerControlLayout> layout) {
  if (layout) {
    layout->BindControl(this); // raises before anything changes when the layout does not fit
  }
  if (FLayout) {
    FLayout->BindControl(nullptr);
  }
  FLayout = std::move(layout);
}

settings::ILayoutManagerStorage* TLayoutManagerControl::Storage() const {
  return FLM.Storage().get();
}

std::string TLayoutManagerControl::Section() const {
  const QObject* component = FComponent.data();
  if (component == nullptr) {
    return {};
  }
  const auto describe = [](const QObject& object) {
    return settings::TSectionComponent{ClassNameOf(object), ToStdString(object.objectName()),
                                       IsWindow(object), true};
  };
  // The owner is a window or the root of a parent chain, so the chain ends with it.
  std::vector<settings::TSectionComponent> owners;
  if (const QObject* owner = IsWindow(*component) ? nullptr : OwnerOf(*component)) {
    owners.push_back(describe(*owner));
  }
  return settings::GetSectionName(describe(*component), owners);
}

void TLayoutManagerControl::Restore() {
  settings::ILayoutManagerStorage* storage = Storage();
  QObject* component = FComponent.data();
  if (storage == nullptr || component == nullptr) {
    return;
  }
  TStorageCloser closer(*storage);
  storage->Open(true);
  TEntryPersistence persistence(*this, *component, *storage);
  if (auto* widget = qobject_cast<QWidget*>(component)) {
    if (widget->isWindow()) {
      persistence.RestoreWindow(*widget);
    } else {
      persistence.RestoreControl(*widget);
      if (FLayout) {
        FLayout->Restore();
      }
    }
  }
  persistence.RestoreProperties();
  closer.Close();
}

void TLayoutManagerControl::Save() {
  settings::ILayoutManagerStorage* storage = Storage();
  const QObject* component = FComponent.data();
  if (storage == nullptr || component == nullptr) {
    return;
  }
  TStorageCloser closer(*storage);
  storage->Open(false);
  TEntryPersistence persistence(*this, *FComponent, *storage);
  if (const auto* widget = qobject_cast<const QWidget*>(component)) {
    if (widget->isWindow()) {
      persistence.SaveWindow(*widget);
    } else {
      persistence.SaveControl(*widget);
      if (FLayout) {
        FLayout->Save();
      }
    }
  }
  persistence.SaveProperties();
  closer.Close();
}

void TLayoutManagerControl::DeleteData() {
  settings::ILayoutManagerStorage* storage = Storage();
  if (storage == nullptr || FComponent.isNull()) {
    return;
  }
  TStorageCloser closer(*storage);
  storage->DeleteSection(Section());
  closer.Close();
}

// ---------------------------------------------------------------------------------------------
// TLayoutManager

TLayoutManager::TLayoutManager(QWidget* owner) : FOwner(owner) {}

TLayoutManager::~TLayoutManager() = default; // each entry unbinds its layout

std::string TLayoutManager::MonitorSuffix(const QWidget& window) const {
  return FMonitorSuffix ? FMonitorSuffix(window) : GetWindowMonitorSuffix(window);
}

void TLayoutManager::SetMonitorSuffixFunction(TMonitorSuffixFunction function) {
  FMonitorSuffix = std::move(function);
}

void TLayoutManager::SetStorage(std::shared_ptr<settings::ILayoutManagerStorage> storage) {
  if (FStorage && FStorage != storage) {
    FStorage->Close();
  }
  FStorage = std::move(storage); // entries reach the storage through the manager
}

void TLayoutManager::SetStoredValues(const settings::TLayoutManagerValues& values) {
  FValues = values;
}

settings::TLayoutManagerVariant TLayoutManager::GetValueByName(std::string_view name) const {
  return FValues.GetValueByName(name);
}

void TLayoutManager::SetValueByName(std::string_view name, settings::TLayoutManagerVariant value) {
  FValues.SetValueByName(name, std::move(value));
}

int TLayoutManager::Add(QObject* component, std::vector<std::string> properties) {
  if (component == nullptr || FindComponent(component) >= 0) {
    return -1;
  }
  FList.push_back(
      std::make_unique<TLayoutManagerControl>(*this, *component, std::move(properties), 0U));
  return Count() - 1;
}

int TLayoutManager::Add(QWidget* control, std::vector<std::string> properties,
                        TLayoutManagerControlOptions options, const TLayoutClass& layoutClass) {
  if (control == nullptr || FindComponent(control) >= 0) {
    return -1;
  }
  auto entry =
      std::make_unique<TLayoutManagerControl>(*this, *control, std::move(properties), options);
  if (layoutClass) {
    entry->SetLayout(layoutClass());
  }
  FList.push_back(std::move(entry));
  if (ILayoutManagerControlLayout* layout = FList.back()->Layout(); layout != nullptr && !FRO) {
    layout->SaveDefault(false); // the layout as built becomes the default the first time
  }
  return Count() - 1;
}

void TLayoutManager::Delete(QObject* component) {
  const int index = FindComponent(component);
  if (index < 0) {
    return;
  }
  const auto position = FList.begin() + index;
  (*position)->SetLayout(nullptr);
  FList.erase(position);
}

void TLayoutManager::Clear(bool deleteData) {
  for (const auto& entry : FList) {
    entry->SetLayout(nullptr);
    if (deleteData) {
      entry->DeleteData();
    }
  }
  FList.clear();
}

int TLayoutManager::FindComponent(const QObject* component) const {
  if (component == nullptr) {
    return -1;
  }
  const auto found = std::find_if(FList.begin(), FList.end(), [component](const auto& entry) {
    return entry->Component() == component;
  });
  return found == FList.end() ? -1 : static_cast<int>(found - FList.begin());
}

TLayoutManagerControl& TLayoutManager::GetControl(int index) const {
  if (index < 0 || index >= Count()) {
    throw settings::ELayoutManager(fmt::format("List index out of bounds ({})", index));
  }
  return *FList[static_cast<std::size_t>(index)];
}

void TLayoutManager::SetOptions(QWidget* control, TLayoutManagerControlOptions options) {
  const int index = FindComponent(control);
  if (index >= 0) {
    GetControl(index).SetOptions(options);
  }
}

void TLayoutManager::Restore() {
  struct TRestoringFlag {
    bool& Flag;
    explicit TRestoringFlag(bool& flag) : Flag(flag) { Flag = true; }
    ~TRestoringFlag() { Flag = false; }
    TRestoringFlag(const TRestoringFlag&) = delete;
    TRestoringFlag& operator=(const TRestoringFlag&) = delete;
    TRestoringFlag(TRestoringFlag&&) = delete;
    TRestoringFlag& operator=(TRestoringFlag&&) = delete;
  } restoring(FRestoring);
  if (OnBeforeRestore) {
    OnBeforeRestore(*this);
  }
  for (std::size_t index = 0; index < FList.size(); ++index) {
    FList[index]->Restore(); // by index: an event may register more objects meanwhile
  }
  if (FStorage) {
    FValues.Restore(*FStorage);
  }
  if (OnAfterRestore) {
    OnAfterRestore(*this);
  }
}

void TLayoutManager::Restore(QObject* component) {
  const int index = FindComponent(component);
  if (index >= 0) {
    GetControl(index).Restore();
  }
}

void TLayoutManager::Save() {
  if (FRO || FRestoring) {
    return;
  }
  if (OnBeforeSave) {
    OnBeforeSave(*this);
  }
  for (std::size_t index = 0; index < FList.size(); ++index) {
    FList[index]->Save();
  }
  if (FStorage) {
    FValues.Save(*FStorage);
  }
  if (OnAfterSave) {
    OnAfterSave(*this);
  }
}

void TLayoutManager::Save(QObject* component) {
  if (FRO) {
    return;
  }
  const int index = FindComponent(component);
  if (index >= 0) {
    GetControl(index).Save();
  }
}

void TLayoutManager::DeleteData() {
  for (const auto& entry : FList) {
    entry->DeleteData();
  }
}

void TLayoutManager::DeleteData(QObject* component) {
  const int index = FindComponent(component);
  if (index >= 0) {
    GetControl(index).DeleteData();
  }
}

} // namespace ostrel::gui
