#pragma once
// The cloud popups' services: their save and load buttons reach GameManager::SaveData and
// LoadData of the game manager there is.
void InstallCloudSaveSeams();
void UninstallCloudSaveSeams();
