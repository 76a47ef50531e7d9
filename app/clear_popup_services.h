#pragma once
// The clear popups' services in the running game: the rewarded video through the ad service
// (the popup registers the game manager's ad guard just before), its reward roll, the
// characters on sale for coins and the lock-info popup filled with the one offered, the
// daily-puzzle entry popup and the daily progress. Installed before the coin bank's part
// (InstallBankSeams), which wraps it to add the bank button.
void InstallClearPopupSeams();
void UninstallClearPopupSeams();
// Whether these services are the ones answering (beneath the bank's wrapper, if any).
bool ClearPopupSeamsInstalled();
