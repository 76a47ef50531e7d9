#pragma once
// The game manager's side of the character screens' seam (rewards/player_select_seams.h).
// Main thread only.

// Registers it; InstallGameManagerSeams calls this.
void InstallPlayerSelectSeams();
