#pragma once
// The coin bank's part of the clear popups' services: the bank button on the stage-clear popup.
// InstallBankSeams wraps the clear-popup services installed at that moment (everything else is
// passed through to them), so it is installed after them; UninstallBankSeams puts them back.
void InstallBankSeams();
void UninstallBankSeams();
