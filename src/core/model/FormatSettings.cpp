#include "core/model/FormatSettings.h"

#include <langinfo.h>
#include <locale.h>

#include <cstdlib>
#include <string_view>

namespace ostrel::model {

namespace {

// The locale name that a category resolves to from the environment, as setlocale(cat, "") would.
std::string_view EnvironmentLocale(const char* category) {
  for (const char* name : {"LC_ALL", category, "LANG"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') {
      return value;
    }
  }
  return "C";
}

bool IsPlainCLocale(std::string_view name) {
  return name == "C" || name == "POSIX" || name.starts_with("C.");
}

// Owns a locale_t for the duration of the query.
class TLocaleHandle {
public:
  explicit TLocaleHandle(locale_t locale) : FLocale(locale) {}
  ~TLocaleHandle() {
    if (FLocale != locale_t{}) {
      freelocale(FLocale);
    }
  }
  TLocaleHandle(const TLocaleHandle&) = delete;
  TLocaleHandle& operator=(const TLocaleHandle&) = delete;

  [[nodiscard]] bool IsValid() const { return FLocale != locale_t{}; }
  [[nodiscard]] std::string Info(nl_item item) const {
    const char* text = nl_langinfo_l(item, FLocale);
    return text == nullptr ? std::string() : std::string(text);
  }

private:
  locale_t FLocale;
};

} // namespace

TFormatSettings FixedFormatSettings() {
  return TFormatSettings{
      "%Y-%m-%d",
      "%H:%M:%S",
      ".",
      ",",
      "AM",
      "PM",
      {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"},
      {"January", "February", "March", "April", "May", "June", "July", "August", "September",
       "October", "November", "December"},
      {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"},
      {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"},
  };
}

TFormatSettings UserFormatSettings() {
  TFormatSettings settings = FixedFormatSettings();
  const std::string_view timeName = EnvironmentLocale("LC_TIME");
  const std::string_view numericName = EnvironmentLocale("LC_NUMERIC");
  if (!IsPlainCLocale(timeName)) {
    const TLocaleHandle locale(newlocale(LC_TIME_MASK, std::string(timeName).c_str(), locale_t{}));
    if (locale.IsValid()) {
      settings.ShortDateFormat = locale.Info(D_FMT);
      settings.LongTimeFormat = locale.Info(T_FMT);
      if (settings.LongTimeFormat.empty()) {
        settings.LongTimeFormat = "%H:%M:%S";
      }
      settings.TimeAMString = locale.Info(AM_STR);
      settings.TimePMString = locale.Info(PM_STR);
      for (int i = 0; i < 12; ++i) {
        settings.ShortMonthNames[static_cast<std::size_t>(i)] = locale.Info(ABMON_1 + i);
        settings.LongMonthNames[static_cast<std::size_t>(i)] = locale.Info(MON_1 + i);
      }
      for (int i = 0; i < 7; ++i) {
        settings.ShortDayNames[static_cast<std::size_t>(i)] = locale.Info(ABDAY_1 + i);
        settings.LongDayNames[static_cast<std::size_t>(i)] = locale.Info(DAY_1 + i);
      }
      if (settings.ShortDateFormat.empty()) {
        settings.ShortDateFormat = "%Y-%m-%d";
      }
    }
  }
  if (!IsPlainCLocale(numericName)) {
    const TLocaleHandle locale(
        newlocale(LC_NUMERIC_MASK, std::string(numericName).c_str(), locale_t{}));
    if (locale.IsValid()) {
      const std::string radix = locale.Info(RADIXCHAR);
      if (!radix.empty()) {
        settings.DecimalSeparator = radix;
      }
      settings.ThousandSeparator = locale.Info(THOUSEP);
    }
  }
  return settings;
}

} // namespace ostrel::model
