#include "shared/constants.h"

#include "platform/engine/file_system.h"
#include "platform/runtime/errors.h"
#include "platform/services/settings.h"

namespace Korvo {

namespace {

// A missing setting is a broken install: Settings::Get raises KeyNotFoundException naming the
// key (never the value).
std::string Setting(const char* key) { return platform::Settings::Get(key); }

std::string PersistentFolder(const char* name) {
    return (platform::FileSystem::PersistentDataPath() / name).string();
}

}  // namespace

std::map<std::string, std::string> Constants::ANALYTIC_OPTIONS() {
    return {{OPTION_API_KEY, Setting(SETTING_ANALYTICS_API_KEY)}};
}

std::map<std::string, std::string> Constants::AD_OPTIONS() {
    return {
        {OPTION_APP_ID, Setting(SETTING_AD_APP_ID)},
        {OPTION_BANNER, Setting(SETTING_AD_BANNER)},
        {OPTION_INTERSTITIAL, Setting(SETTING_AD_INTERSTITIAL)},
        {OPTION_VIDEO, Setting(SETTING_AD_VIDEO)},
        {OPTION_TEST_VIDEO, Setting(SETTING_AD_TEST_VIDEO)},
    };
}

std::vector<std::uint8_t> Constants::ENC_SALT() {
    const std::string text = Setting(SETTING_ENC_SALT);
    if (text.size() != 16) {
        throw platform::InvalidOperationException(std::string("The setting ") + SETTING_ENC_SALT +
                                                  " must be 16 bytes long");
    }
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

std::string Constants::PRIVACY_POLICY() { return Setting(SETTING_PRIVACY_POLICY); }
std::string Constants::TOS_URL() { return Setting(SETTING_TOS_URL); }
std::string Constants::GOOD_URL_ANDROID() { return Setting(SETTING_GOOD_URL_ANDROID); }
std::string Constants::GOOD_URL_IOS() { return Setting(SETTING_GOOD_URL_IOS); }
std::string Constants::GOOD_URL_IOS_CHINA() { return Setting(SETTING_GOOD_URL_IOS_CHINA); }
std::string Constants::REVIEW_URL_AOS() { return Setting(SETTING_REVIEW_URL_AOS); }
std::string Constants::REVIEW_URL_IOS() { return Setting(SETTING_REVIEW_URL_IOS); }

std::string Constants::RES_PATH() { return PersistentFolder(RES_FOLDER); }
std::string Constants::NOTICE_PATH() { return PersistentFolder(NOTICE_FOLDER); }
std::string Constants::STAGE_PATH() { return PersistentFolder(STAGE_FOLDER); }
std::string Constants::MAP_PATH() { return PersistentFolder(MAP_FOLDER); }

}  // namespace Korvo
