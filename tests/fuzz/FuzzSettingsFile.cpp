// The settings file (INI) and the value encodings read from it; the scan settings read from the
// "Settings" section always lie in their documented ranges.
#include "FuzzSupport.h"
#include "core/model/Prefs.h"
#include "core/settings/IniDocument.h"
#include "core/settings/LayoutManagerValues.h"
#include "core/settings/PrefsValues.h"
#include "core/settings/SectionNames.h"
#include "core/settings/SettingsErrors.h"
#include "core/settings/ValueEncoding.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace ostrel;
  const settings::TIniDocument document = settings::TIniDocument::Parse(fuzz::AsText(data, size));
  const std::string text = document.ToText();
  (void)settings::TIniDocument::Parse(text);

  settings::TLayoutManagerValues values;
  settings::RegisterPrefsValues(values, "key");
  for (const std::string& section : document.SectionNames()) {
    for (const std::string& line : document.ReadSection(section)) {
      const std::size_t equals = line.find('=');
      const std::string name = line.substr(0, equals);
      const std::string value =
          equals == std::string::npos ? std::string() : line.substr(equals + 1);
      (void)settings::ParseInteger(value);
      (void)settings::TextToBoolean(value, false);
      (void)settings::TextToFloat(value, 0.0);
      (void)settings::ParseDateTime(value);
      (void)settings::ParsePair(value, 0, 0);
      if (section == "Settings" && values.IndexOf(name) >= 0)
        values.SetValueByName(name, value);
    }
  }
  model::TPrefs prefs;
  settings::TPrefsPanelSizes sizes;
  settings::ValuesToPrefs(values, true, prefs, sizes);
  fuzz::Check(prefs.ThreadNumber >= 1, "at least one thread");
  fuzz::Check(prefs.PingTimeout >= 100 && prefs.PingTimeout <= 10000, "ping time-out in range");
  fuzz::Check(prefs.PingRetries >= 1 && prefs.PingRetries <= 10, "retries in range");
  fuzz::Check(prefs.ThreadTimeout <= 3600000, "scan time-out in range");
  fuzz::Check(sizes.ChartHeight >= 20 && sizes.ChartHeight <= 4000, "panel size in range");
  fuzz::Check(sizes.InspectorWidth >= 20 && sizes.InspectorWidth <= 4000, "panel size in range");
  fuzz::Check(model::StrToCreds(model::CredsToStr(prefs.Creds)) == prefs.Creds,
              "the credential list reads back");
  return 0;
}
