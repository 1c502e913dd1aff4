// default_settings.cpp — the start-up defaults and the link commands.
#include "app/default_settings.h"

#include "app/application.h"
#include "app/build_settings.h"
#include "app/requester_functions.h"

namespace {

struct DefaultSetting {
  const char* section;
  const char* key;
  const char* value;
};

// In the order they are written. The paths keep the stored (Windows) form; "c:\Temp" lies below
// the user's home folder through the drive map.
constexpr DefaultSetting kDefaults[] = {
    {"prj", "default.path", "tutorial\\Sitorama.prj"},
    {"newprj", "tmpdir", "c:\\Temp\\Vexa-view"},
    {"newprj", "path", "tutorial\\Sitorama\\de"},
    {"writeprj", "path", "c:\\Temp\\Vexa-Output"},
    {"exportprj", "path", "c:\\Temp\\Vexa-Text\\"},
    {"newprj", "language", "Deutsch"},
    {"newprj", "code", "49"},
};

void OpenAddress(T_Application* app, const char* address) {
  T_UrlLauncher launcher(app);
  launcher.OpenUrl(address);
}

}  // namespace

void WriteDefaultSettings(T_Application* app) {
  for (const DefaultSetting& setting : kDefaults) {
    app->WriteSetting(setting.section, setting.key, setting.value, kScopeArchive);
  }
}

void MailCommand(T_Application* app) { OpenAddress(app, VEXA_MAIL_ADDRESS); }

void HomepageCommand(T_Application* app) { OpenAddress(app, VEXA_HOMEPAGE_ADDRESS); }

void OnlineUpdateCommand(T_Application* app) { OpenAddress(app, VEXA_UPDATE_ADDRESS); }

void OnlineNewsCommand(T_Application* app) { OpenAddress(app, VEXA_NEWS_ADDRESS); }
