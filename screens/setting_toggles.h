#pragma once
// The switches of the stored player settings (music, sound effects, vibration, automatic hint),
// shared by the pause popups and the options screen: a press stores the new value at once, and
// ShowStored shows the stored value without writing it.
//
//   CustomToggle* bgm = BindLayoutToggle(layout, "Frame/Toggles/Bgm");
//   BindStoredSetting(bgm, StoredSetting::Bgm);
//   ShowStoredSetting(bgm, StoredSetting::Bgm);       // at every opening
#include <string>

#include "platform/layout/layout.h"

class CustomToggle;

enum class StoredSetting { Bgm, Sfx, Taptic, AutomaticHint };

// A switch of a layout: a node with a button and the two looks "On" and "Off" below it; the
// button presses the toggle. Raises platform::layout::LayoutError when a node is missing.
CustomToggle* BindLayoutToggle(const platform::layout::LayoutInstance& layout, const std::string& path);
// The toggle's press stores the setting (null toggle: nothing).
void BindStoredSetting(CustomToggle* toggle, StoredSetting setting);
void ShowStoredSetting(CustomToggle* toggle, StoredSetting setting);
