/*
 * Passes the cloud popups' save and load requests to the game manager, looked up at each call;
 * with no manager there, a request does nothing.
 */
#include "app/cloud_save_seams.h"

#include <memory>

#include "app/game_manager.h"
#include "screens/cloud_save_seams.h"

namespace {

class GameManagerCloudSave final : public CloudSaveServices {
public:
    void SaveData() override {
        if (GameManager* gm = GameManager::instance()) gm->SaveData();
    }
    void LoadData() override {
        if (GameManager* gm = GameManager::instance()) gm->LoadData();
    }
};

}  // namespace

void InstallCloudSaveSeams() { CloudSaveServices::Install(std::make_shared<GameManagerCloudSave>()); }
void UninstallCloudSaveSeams() { CloudSaveServices::Install(nullptr); }
