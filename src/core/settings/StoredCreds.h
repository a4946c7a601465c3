#pragma once

#include "core/model/Cred.h"
#include "core/os/SecretStore.h"
#include "core/settings/LayoutManagerStorage.h"

namespace ostrel::settings {

// The stored credentials of a settings file, read the way the main window reads them: the
// enciphered copy of the file, or the copy of the secret store where one is given and answers.
// Without a store, credentials that were moved to a desktop store are not seen. Raises
// ESettingsFile when the file exists but cannot be read.
[[nodiscard]] model::TCreds ReadStoredCreds(ILayoutManagerStorage& storage,
                                            os::ISecretStore* secretStore = nullptr);

} // namespace ostrel::settings
