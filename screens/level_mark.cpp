#include "screens/level_mark.h"

#include <string>

#include "foundation/enum_util.h"
#include "platform/runtime/errors.h"
#include "platform/engine/node.h"
#include "platform/layout/layout_error.h"
#include "platform/ui/label.h"
#include "platform/ui/sprite.h"
#include "screens/popup_seams.h"
#include "storage/user_storage.h"

using Korvo::ModeType;

void LevelMark::Set() {
    ModeType mode = UserStorage::CurStageType();
    if (mode == ModeType::daily) mode = ModeType::beginner;
    auto services = PopupServices::Current();
    const std::string name = services->GetSpriteName_Plate(mode);
    const bool level = Korvo::EnumUtil::IsLevel(mode);
    platform::ui::Sprite* shown = level ? iconLevel.Get() : icon.Get();
    platform::ui::Sprite* hidden = level ? icon.Get() : iconLevel.Get();
    if (hidden) hidden->node()->SetActive(false);
    if (shown) {
        shown->node()->SetActive(true);
        shown->SetSpriteName(name);
    }
    if (platform::ui::Label* l = lblMode.Get())
        l->SetLocalizedText([mode] { return PopupServices::Current()->GetModeName(mode); });
}

namespace {
template <class T>
T* Child(platform::Node* mark, const char* name, bool required) {
    platform::Node* n = mark->FindChild(name);
    T* t = n ? n->GetComponent<T>() : nullptr;
    if (!t && required)
        throw platform::layout::LayoutError(mark->Name(), name, n ? "no sprite on this node" : "no such child");
    return t;
}
}  // namespace

LevelMark* BindLevelMark(platform::Node* mark) {
    if (!mark) throw platform::ArgumentNullException("BindLevelMark: no mark node");
    auto* iconLevel = Child<platform::ui::Sprite>(mark, "IconLevel", true);
    auto* icon = Child<platform::ui::Sprite>(mark, "Icon", true);
    auto* component = mark->GetComponent<LevelMark>();
    if (!component) component = mark->AddComponent<LevelMark>();
    component->iconLevel = iconLevel;
    component->icon = icon;
    component->lblMode = Child<platform::ui::Label>(mark, "LblMode", false);
    return component;
}
