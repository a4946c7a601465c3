#include "core/settings/LayoutManagerValues.h"

#include "core/settings/SameText.h"
#include "core/settings/SettingsErrors.h"
#include "core/settings/ValueEncoding.h"

#include <exception>
#include <utility>

namespace ostrel::settings {
namespace {

constexpr const char* kDuplicates = "TLayoutManagerValue: Duplicates not allowed";

// Closes the storage however the work ends.
class TStorageCloser {
public:
  explicit TStorageCloser(ILayoutManagerStorage& storage) : FStorage(storage) {}
  ~TStorageCloser() noexcept(false) {
    if (std::uncaught_exceptions() == FPending) {
      FStorage.Close();
      return;
    }
    try {
      FStorage.Close();
    } catch (const std::exception&) {
      // the first error is the one reported
    }
  }
  TStorageCloser(const TStorageCloser&) = delete;
  TStorageCloser& operator=(const TStorageCloser&) = delete;

private:
  ILayoutManagerStorage& FStorage;
  int FPending = std::uncaught_exceptions();
};

} // namespace

std::string VariantToText(const TLayoutManagerVariant& value) {
  struct TVisitor {
    std::string operator()(std::monostate) const { return {}; }
    std::string operator()(std::int64_t v) const { return IntegerToText(v); }
    std::string operator()(double v) const { return FloatToText(v); }
    std::string operator()(model::TDateTime v) const { return DateTimeToText(v.Value); }
    std::string operator()(bool v) const { return v ? "True" : "False"; }
    std::string operator()(const std::string& v) const { return v; }
  };
  return std::visit(TVisitor{}, value);
}

TLayoutManagerValues::TLayoutManagerValues()
    : FCph(std::make_shared<TLayoutManagerCipherer>()), FCipherer(FCph) {}

void TLayoutManagerValues::SetCipherer(std::shared_ptr<ILayoutManagerCipherer> cipherer) {
  FCipherer = cipherer ? std::move(cipherer) : FCph;
}

const TLayoutManagerValue& TLayoutManagerValues::GetItem(int index) const {
  return FItems.at(static_cast<std::size_t>(index));
}

void TLayoutManagerValues::AddItem(const std::string& name, TLayoutManagerVariant value,
                                   const std::string& key) {
  if (IndexOf(name) < 0) {
    FItems.push_back(TLayoutManagerValue{name, std::move(value), key});
  }
}

void TLayoutManagerValues::Add(TLayoutManagerValue value) {
  if (IndexOf(value.Name) >= 0) {
    throw ELayoutManager(kDuplicates);
  }
  FItems.push_back(std::move(value));
}

void TLayoutManagerValues::SetName(int index, const std::string& name) {
  const int other = IndexOf(name);
  if (other >= 0 && other != index) {
    throw ELayoutManager(kDuplicates);
  }
  FItems.at(static_cast<std::size_t>(index)).Name = name;
}

void TLayoutManagerValues::Delete(int index) {
  static_cast<void>(GetItem(index)); // raises for an index out of range
  FItems.erase(FItems.begin() + index);
}

int TLayoutManagerValues::IndexOf(std::string_view name) const {
  for (std::size_t i = 0; i < FItems.size(); ++i) {
    if (SameText(FItems[i].Name, name)) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

const TLayoutManagerValue* TLayoutManagerValues::GetValue(std::string_view name) const {
  const int index = IndexOf(name);
  return index < 0 ? nullptr : &FItems[static_cast<std::size_t>(index)];
}

void TLayoutManagerValues::SetValue(std::string_view name, const TLayoutManagerValue& item) {
  const int index = IndexOf(name);
  if (index < 0) {
    Add(item);
    return;
  }
  SetName(index, item.Name);
  FItems[static_cast<std::size_t>(index)].Value = item.Value;
  FItems[static_cast<std::size_t>(index)].Key = item.Key;
}

TLayoutManagerVariant TLayoutManagerValues::GetValueByName(std::string_view name) const {
  const TLayoutManagerValue* item = GetValue(name);
  return item ? item->Value : TLayoutManagerVariant{};
}

void TLayoutManagerValues::SetValueByName(std::string_view name, TLayoutManagerVariant value) {
  const int index = IndexOf(name);
  if (index < 0) {
    FItems.push_back(TLayoutManagerValue{std::string(name), std::move(value), {}});
    return;
  }
  FItems[static_cast<std::size_t>(index)].Value = std::move(value);
}

void TLayoutManagerValues::Save(ILayoutManagerStorage& storage) const {
  for (const TLayoutManagerValue& item : FItems) {
    SaveItem(storage, item);
  }
}

void TLayoutManagerValues::Restore(ILayoutManagerStorage& storage) {
  for (TLayoutManagerValue& item : FItems) {
    RestoreItem(storage, item);
  }
}

void TLayoutManagerValues::SaveItem(ILayoutManagerStorage& storage,
                                    const TLayoutManagerValue& item) const {
  const TStorageCloser closer(storage);
  if (!item.Key.empty() && FCipherer) {
    storage.WriteString(FSection, item.Name,
                        FCipherer->EncryptText(VariantToText(item.Value), item.Key));
    return;
  }
  struct TWriter {
    ILayoutManagerStorage& Storage;
    const std::string& Section;
    const std::string& Name;
    void operator()(std::int64_t v) const { Storage.WriteInteger(Section, Name, v); }
    void operator()(double v) const { Storage.WriteFloat(Section, Name, v); }
    void operator()(model::TDateTime v) const { Storage.WriteDatetime(Section, Name, v.Value); }
    void operator()(bool v) const { Storage.WriteBoolean(Section, Name, v); }
    void operator()(std::monostate) const { Storage.WriteString(Section, Name, {}); }
    void operator()(const std::string& v) const { Storage.WriteString(Section, Name, v); }
  };
  std::visit(TWriter{storage, FSection, item.Name}, item.Value);
}

void TLayoutManagerValues::RestoreItem(ILayoutManagerStorage& storage, TLayoutManagerValue& item) {
  const TStorageCloser closer(storage);
  if (!item.Key.empty() && FCipherer) {
    const std::string current = FCipherer->EncryptText(VariantToText(item.Value), item.Key);
    item.Value = FCipherer->DecryptText(storage.ReadString(FSection, item.Name, current), item.Key);
    return;
  }
  struct TReader {
    ILayoutManagerStorage& Storage;
    const std::string& Section;
    const std::string& Name;
    TLayoutManagerVariant operator()(std::int64_t v) const {
      return Storage.ReadInteger(Section, Name, v);
    }
    TLayoutManagerVariant operator()(double v) const { return Storage.ReadFloat(Section, Name, v); }
    TLayoutManagerVariant operator()(model::TDateTime v) const {
      return model::TDateTime{Storage.ReadDatetime(Section, Name, v.Value)};
    }
    TLayoutManagerVariant operator()(bool v) const { return Storage.ReadBoolean(Section, Name, v); }
    TLayoutManagerVariant operator()(std::monostate) const {
      std::string text = Storage.ReadString(Section, Name, {});
      return text.empty() ? TLayoutManagerVariant{} : TLayoutManagerVariant{std::move(text)};
    }
    TLayoutManagerVariant operator()(const std::string& v) const {
      return Storage.ReadString(Section, Name, v);
    }
  };
  item.Value = std::visit(TReader{storage, FSection, item.Name}, item.Value);
}

} // namespace ostrel::settings
