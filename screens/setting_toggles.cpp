#include "screens/setting_toggles.h"

#include "platform/engine/node.h"
#include "platform/ui/button.h"
#include "platform/ui/widget.h"
#include "screens/shared_controls.h"
#include "storage/user_storage.h"

CustomToggle* BindLayoutToggle(const platform::layout::LayoutInstance& layout, const std::string& path) {
    auto* button = layout.Get<platform::ui::Button>(path);
    auto* toggle = button->node()->AddComponent<CustomToggle>();
    toggle->imgOn = layout.Get<platform::Node>(path + "/On");
    toggle->imgOff = layout.Get<platform::Node>(path + "/Off");
    button->SetOnClick([toggle] { toggle->OnClick(); }, toggle);
    return toggle;
}

void BindStoredSetting(CustomToggle* toggle, StoredSetting setting) {
    if (!toggle) return;
    switch (setting) {
        case StoredSetting::Bgm: toggle->onClick = [](bool on) { UserStorage::SetBgm(on); }; break;
        case StoredSetting::Sfx: toggle->onClick = [](bool on) { UserStorage::SetSFX(on); }; break;
        case StoredSetting::Taptic: toggle->onClick = [](bool on) { UserStorage::SetTaptic(on); }; break;
        case StoredSetting::AutomaticHint:
            toggle->onClick = [](bool on) { UserStorage::SetAutomaticHint(on); };
            break;
    }
}

void ShowStoredSetting(CustomToggle* toggle, StoredSetting setting) {
    if (!toggle) return;
    switch (setting) {
        case StoredSetting::Bgm: toggle->SetOn(UserStorage::Bgm()); break;
        case StoredSetting::Sfx: toggle->SetOn(UserStorage::SFX()); break;
        case StoredSetting::Taptic: toggle->SetOn(UserStorage::Taptic()); break;
        case StoredSetting::AutomaticHint: toggle->SetOn(UserStorage::AutomaticHint()); break;
    }
}
