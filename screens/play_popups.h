#pragma once
// Registers the builders of the play and notice popups: pause, daily pause, retry
// confirmation, hint, and the stage-entry, confirmation and notice popups. The main scene's
// builder calls it before BuildPopupLayer.
void RegisterPlayPopups();
