#pragma once
// Starts the attribution client once per launch: initialisation with the service's developer key
// and the application id, then start. Nothing waits for the client and nothing reads from it.
//
//   AppsFlyerControl::instance()->Init();   // start-up scene, right after FlurryControl::Init
//
// The keys are read from the settings when the component is made ("attribution.dev_key",
// "attribution.app_id" and the test set-up's "attribution.dev_key_test",
// "attribution.app_id_test", which are not used). They are never logged. When the developer key
// or the application id is missing, Init logs a warning and the game plays on without
// attribution.
#include <string>

#include "foundation/singleton_mb.h"

class AppsFlyerControl : public SingletonMB<AppsFlyerControl> {
public:
    static constexpr const char* SETTING_DEV_KEY = "attribution.dev_key";
    static constexpr const char* SETTING_APP_ID = "attribution.app_id";
    static constexpr const char* SETTING_DEV_KEY_TEST = "attribution.dev_key_test";
    static constexpr const char* SETTING_APP_ID_TEST = "attribution.app_id_test";

    AppsFlyerControl();

    // The test set-up's developer key and application id; not used.
    std::string DEV_KEY_TEST;
    std::string APP_ID_TEST;
    // The developer key (22 letters and digits) and the application id registered with the service.
    std::string DEV_KEY;
    std::string APP_ID;

    // Initialises the attribution client with DEV_KEY and APP_ID, then starts it. Main thread.
    void Init();
};
