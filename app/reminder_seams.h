#pragma once
// Reminders that fall due while the game runs show in the notice popup.
void InstallReminderSeams();
void UninstallReminderSeams();
