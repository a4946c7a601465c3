#include "core/model/FormatSettings.h"

#include "core/model/TextHelpers.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__) && __has_include(<sanitizer/lsan_interface.h>)
#include <sanitizer/lsan_interface.h>
#define OSTREL_HAVE_LSAN 1
#endif

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace ostrel::model {
namespace {

// Sets environment variables for one test and restores them afterwards.
class TEnvironmentGuard {
public:
  TEnvironmentGuard() = default;
  TEnvironmentGuard(const TEnvironmentGuard&) = delete;
  TEnvironmentGuard& operator=(const TEnvironmentGuard&) = delete;
  ~TEnvironmentGuard() {
    for (auto it = FSaved.rbegin(); it != FSaved.rend(); ++it) {
      if (it->second) {
        setenv(it->first.c_str(), it->second->c_str(), 1);
      } else {
        unsetenv(it->first.c_str());
      }
    }
  }
  void Set(const std::string& name, const char* value) {
    const char* old = std::getenv(name.c_str());
    FSaved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    if (value) {
      setenv(name.c_str(), value, 1);
    } else {
      unsetenv(name.c_str());
    }
  }

private:
  std::vector<std::pair<std::string, std::optional<std::string>>> FSaved;
};

// glibc's newlocale does not free its copy of LOCPATH; the leak is the library's and happens only
// with the private locale directory that this test uses.
class TLeakCheckPause {
public:
  TLeakCheckPause() {
#ifdef OSTREL_HAVE_LSAN
    __lsan_disable();
#endif
  }
  ~TLeakCheckPause() {
#ifdef OSTREL_HAVE_LSAN
    __lsan_enable();
#endif
  }
  TLeakCheckPause(const TLeakCheckPause&) = delete;
  TLeakCheckPause& operator=(const TLeakCheckPause&) = delete;
};

// The German locale compiled from the system's locale sources into a private directory, so the
// test does not depend on which locales the machine has generated. Empty Dir() when that fails.
class TPrivateGermanLocale {
public:
  TPrivateGermanLocale() {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("ostrel-locales-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    FDir = dir.string();
    const std::string target = (dir / "de_DE.UTF-8").string();
    const pid_t child = fork();
    if (child == 0) {
      const char* argv[] = {"localedef", "-i", "de_DE", "-f", "UTF-8", target.c_str(), nullptr};
      execvp("localedef", const_cast<char* const*>(argv));
      _exit(127);
    }
    int status = 0;
    FBuilt = child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) &&
             WEXITSTATUS(status) <= 1 && std::filesystem::exists(dir / "de_DE.UTF-8" / "LC_TIME");
  }
  ~TPrivateGermanLocale() { std::filesystem::remove_all(FDir); }
  TPrivateGermanLocale(const TPrivateGermanLocale&) = delete;
  TPrivateGermanLocale& operator=(const TPrivateGermanLocale&) = delete;

  [[nodiscard]] bool Built() const { return FBuilt; }
  [[nodiscard]] const std::string& Dir() const { return FDir; }

private:
  std::string FDir;
  bool FBuilt = false;
};

TEST(FormatSettingsTest, PlainAndMissingLocalesGiveTheFixedSettings) {
  for (const char* name : {"C", "POSIX", "C.UTF-8", "xx_NOWHERE.UTF-8"}) {
    SCOPED_TRACE(name);
    TEnvironmentGuard env;
    env.Set("LC_ALL", name);
    EXPECT_EQ(UserFormatSettings(), FixedFormatSettings());
  }
  TEnvironmentGuard env;
  env.Set("LC_ALL", nullptr);
  env.Set("LC_TIME", nullptr);
  env.Set("LC_NUMERIC", nullptr);
  env.Set("LANG", nullptr);
  EXPECT_EQ(UserFormatSettings(), FixedFormatSettings());
}

TEST(FormatSettingsTest, ReadsDatesTimesAndDecimalsFromTheUserLocale) {
  const TPrivateGermanLocale locale;
  if (!locale.Built()) {
    GTEST_SKIP() << "localedef could not build de_DE.UTF-8 (package locales not installed)";
  }
  const TLeakCheckPause pause;
  TEnvironmentGuard env;
  env.Set("LOCPATH", locale.Dir().c_str());
  env.Set("LC_ALL", nullptr);
  env.Set("LANG", "C");
  env.Set("LC_TIME", "de_DE.UTF-8");
  env.Set("LC_NUMERIC", "de_DE.UTF-8");

  const TFormatSettings german = UserFormatSettings();
  EXPECT_EQ(german.ShortDateFormat, "%d.%m.%Y");
  EXPECT_EQ(german.DecimalSeparator, ",");
  EXPECT_EQ(german.LongMonthNames[2], "M\xC3\xA4rz");
  const TDateTime value = TDateTime::FromParts({2023, 3, 15, 18, 5, 9, 0});
  EXPECT_EQ(DateTimeToStr(value, german), "15.03.2023 18:05:09");
  EXPECT_EQ(FormatByteSize(1572864, german), "1,50 MB");

  // Only the time conventions follow LC_TIME: decimals stay with LC_NUMERIC.
  env.Set("LC_NUMERIC", "C");
  const TFormatSettings mixed = UserFormatSettings();
  EXPECT_EQ(mixed.ShortDateFormat, "%d.%m.%Y");
  EXPECT_EQ(mixed.DecimalSeparator, ".");
  EXPECT_EQ(FormatByteSize(1572864), "1.50 MB");

  // LC_ALL overrides both.
  env.Set("LC_ALL", "de_DE.UTF-8");
  EXPECT_EQ(DateToStrDef("", value), "15.03.2023");
  EXPECT_EQ(FormatByteSize(1536), "1,50 KB");
}

} // namespace
} // namespace ostrel::model
