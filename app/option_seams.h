#pragma once
// The options screen's seam (screens/scene_option.h), answered by the game manager.
void InstallOptionSeams();
void UninstallOptionSeams();
