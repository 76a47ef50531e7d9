#include "services/apps_flyer_control.h"

#include <exception>

#include "platform/engine/log.h"
#include "platform/services/attribution_client.h"
#include "platform/services/settings.h"

namespace {

// A missing or unreadable setting reads as "" (Init then reports the missing key).
std::string SettingOrEmpty(const char* key) {
    try {
        return platform::Settings::Get(key, "");
    } catch (const std::exception&) {
        return {};
    }
}

}  // namespace

AppsFlyerControl::AppsFlyerControl()
    : DEV_KEY_TEST(SettingOrEmpty(SETTING_DEV_KEY_TEST)),
      APP_ID_TEST(SettingOrEmpty(SETTING_APP_ID_TEST)),
      DEV_KEY(SettingOrEmpty(SETTING_DEV_KEY)),
      APP_ID(SettingOrEmpty(SETTING_APP_ID)) {}

void AppsFlyerControl::Init() {
    if (DEV_KEY.empty() || APP_ID.empty()) {
        platform::Log::Warning(std::string("[AppsFlyerControl] Init:: attribution not started: the settings have no ") +
                               (DEV_KEY.empty() ? SETTING_DEV_KEY : SETTING_APP_ID));
        return;
    }
    auto client = platform::AttributionClient::Current();
    client->InitSDK(DEV_KEY, APP_ID);
    client->StartSDK();
}
