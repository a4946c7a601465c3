#include "core/model/Prefs.h"

namespace ostrel::model {

std::string CredsToStr(const TPrefs& prefs) {
  return CredsToStr(prefs.Creds);
}

void StrToCreds(TPrefs& prefs, std::string_view text) {
  prefs.Creds = StrToCreds(text);
}

bool HasEnabledCred(const TPrefs& prefs) {
  return HasEnabledCred(prefs.Creds);
}

} // namespace ostrel::model
