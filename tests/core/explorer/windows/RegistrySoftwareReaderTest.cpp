#include "core/explorer/windows/RegistrySoftwareReader.h"

#include <gtest/gtest.h>

#include <map>

namespace ostrel::explorer::windows {
namespace {

using TKeys = std::map<std::string, std::map<std::string, std::string>>;

// A hive of fixed keys: path -> value name -> text; the sub-keys of a key are the paths one
// level below it, in order.
class TFakeHive final : public os::IRegistryHive {
public:
  explicit TFakeHive(TKeys keys) : FKeys(std::move(keys)) {}
  bool OpenKey(const std::string& key) override { return EnumKeys(key).has_value(); }
  std::optional<std::string> ReadString(const std::string& key, const std::string& value) override {
    const auto found = FKeys.find(key);
    if (found == FKeys.end() || !found->second.contains(value))
      return std::nullopt;
    return found->second.at(value);
  }
  std::optional<std::uint32_t> ReadDword(const std::string&, const std::string&) override {
    return std::nullopt;
  }
  std::optional<std::vector<std::string>> EnumKeys(const std::string& key) override {
    std::vector<std::string> names;
    bool exists = false;
    for (const auto& [path, values] : FKeys) {
      if (path == key)
        exists = true;
      if (path.starts_with(key + "\\") && path.find('\\', key.size() + 1) == std::string::npos)
        names.push_back(path.substr(key.size() + 1));
    }
    if (!exists)
      return std::nullopt;
    return names;
  }

private:
  TKeys FKeys;
};

class TFakeRegistry final : public os::IRemoteRegistry {
public:
  std::optional<TKeys> Keys; // null: the registry cannot be reached
  std::vector<std::string> Hosts;
  std::unique_ptr<os::IRegistryHive> Connect(const std::string& host,
                                             os::TRegistryHive hive) override {
    Hosts.push_back(host);
    if (!Keys || hive != os::TRegistryHive::LocalMachine)
      return nullptr;
    return std::make_unique<TFakeHive>(*Keys);
  }
  std::uint32_t LookupAccountSid(const std::string&, const std::string&, std::string&,
                                 std::string&) override {
    return 1332;
  }
};

constexpr const char* kNative = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
constexpr const char* kWow = "SOFTWARE\\WOW6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall";

std::string Under(const char* key, const char* name) {
  return std::string(key) + "\\" + name;
}

TEST(RegistrySoftwareReaderTest, EntriesOfBothViewsWithDatesAndWithoutDuplicates) {
  TFakeRegistry registry;
  registry.Keys = TKeys{
      {kNative, {}},
      {Under(kNative, "App"),
       {{"DisplayName", "App"},
        {"DisplayVersion", "1.2"},
        {"Publisher", "Maker"},
        {"InstallDate", "20210315"}}},
      {Under(kNative, "KB123"), {{"DisplayVersion", "9"}}},
      {Under(kNative, "Empty"), {{"DisplayName", ""}}},
      {Under(kNative, "BadDate"), {{"DisplayName", "Bad"}, {"InstallDate", "20211345"}}},
      {kWow, {}},
      {Under(kWow, "App"),
       {{"DisplayName", "App"},
        {"DisplayVersion", "1.2"},
        {"Publisher", "Maker"},
        {"InstallDate", "20210315"}}},
      {Under(kWow, "Old"), {{"DisplayName", "Old 32-bit"}, {"InstallDate", "2019"}}},
  };
  TRegistrySoftwareReader reader(registry);
  os::TSoftware software(1);
  ASSERT_EQ(reader.GetSoftware("pc7", software), 0U);
  ASSERT_EQ(software.size(), 3U);
  EXPECT_EQ(software[0],
            (os::TSoftwareRecord{"App", "1.2", "Maker", model::TDateTime::FromDate(2021, 3, 15)}));
  EXPECT_EQ(software[1], (os::TSoftwareRecord{"Bad", "", "", {}}));
  EXPECT_EQ(software[2], (os::TSoftwareRecord{"Old 32-bit", "", "", {}}));
  EXPECT_EQ(registry.Hosts, std::vector<std::string>{"pc7"});
}

TEST(RegistrySoftwareReaderTest, MissingKeysGiveAnEmptyListAndNoRegistryAFailure) {
  TFakeRegistry registry;
  registry.Keys = TKeys{{"SOFTWARE", {}}};
  TRegistrySoftwareReader reader(registry);
  os::TSoftware software(1);
  EXPECT_EQ(reader.GetSoftware("pc7", software), 0U);
  EXPECT_TRUE(software.empty());

  registry.Keys.reset();
  software.assign(1, {});
  EXPECT_EQ(reader.GetSoftware("pc7", software), 1722U);
  EXPECT_TRUE(software.empty());
}

TEST(RegistrySoftwareReaderTest, InstallDateTexts) {
  struct TCase {
    const char* Text;
    model::TDateTime Date;
  };
  const TCase cases[] = {
      {"20210315", model::TDateTime::FromDate(2021, 3, 15)},
      {"19991231", model::TDateTime::FromDate(1999, 12, 31)},
      {"20240229", model::TDateTime::FromDate(2024, 2, 29)},
      {"20230229", {}}, // no such day
      {"2021AB15", {}}, // month not a number: 0
      {"20210315x", model::TDateTime::FromDate(2021, 3, 15)},
      {"2021031", model::TDateTime::FromDate(2021, 3, 1)},
      {"00000101", {}},
      {"15.03.2021", {}},
      {"", {}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(InstallDateFromText(c.Text), c.Date) << c.Text;
}

} // namespace
} // namespace ostrel::explorer::windows
