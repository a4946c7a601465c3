#include "core/model/RemovableAppDrive.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace ostrel::model {
namespace {

class TFakeDrives final : public os::IRemovableDrive {
public:
  TFakeDrives(std::string appPath, std::optional<os::TDriveInfo> info)
      : FAppPath(std::move(appPath)), FInfo(info) {}
  [[nodiscard]] std::string GetAppPath() const override { return FAppPath; }
  [[nodiscard]] std::optional<os::TDriveInfo> GetDriveInfo(const std::string& path) const override {
    EXPECT_EQ(path, FAppPath);
    return FInfo;
  }

private:
  std::string FAppPath;
  std::optional<os::TDriveInfo> FInfo;
};

TEST(RemovableAppDriveTest, RemovableOrUsbButNeverOptical) {
  struct TCase {
    os::TDriveInfo Info;
    bool Removable;
  };
  const TCase cases[] = {
      {{false, false, false}, false}, {{true, false, false}, true}, {{false, false, true}, true},
      {{true, false, true}, true},    {{true, true, false}, false}, {{false, true, true}, false},
      {{true, true, true}, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Info.Removable << c.Info.Optical << c.Info.OnUsbBus);
    EXPECT_EQ(IsRemovableDrive(c.Info), c.Removable);
    EXPECT_EQ(IsRemovableAppDrive(TFakeDrives("/media/stick/ostrel", c.Info)), c.Removable);
  }
  EXPECT_FALSE(IsRemovableAppDrive(TFakeDrives("/usr/bin/ostrel", std::nullopt)));
  EXPECT_FALSE(IsRemovableAppDrive(TFakeDrives("", os::TDriveInfo{true, false, true})));
}

} // namespace
} // namespace ostrel::model
