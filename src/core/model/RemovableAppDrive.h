#pragma once

#include "core/os/RemovableDrive.h"

namespace ostrel::model {

// A drive counts as removable when it reports removable media, or when it is attached through USB;
// optical drives never count.
[[nodiscard]] bool IsRemovableDrive(const os::TDriveInfo& info);

// True when the program file sits on a removable drive; the settings file then lives next to it.
[[nodiscard]] bool IsRemovableAppDrive(const os::IRemovableDrive& drives);

} // namespace ostrel::model
