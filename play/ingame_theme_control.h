#pragma once
// Scene nodes and move labels kept per mode: the entry of the current mode is shown, every
// other entry hidden, and it follows ChangeStageType while it lives.
//
//   control->themeInfos = {{{paris nodes}, bestLabel, curLabel, Korvo::ModeType::paris}, ...};
//   control->Init();   // shows the stored mode's entry and follows every change
//
// A mode without an entry hides them all and has no labels. Main thread only.
#include <vector>

#include "foundation/eventbus/event_param.h"
#include "platform/engine/component.h"
#include "platform/engine/node.h"
#include "platform/engine/object.h"
#include "shared/korvo_enums.h"

namespace platform::ui {
class Label;
}

class IngameThemeControl : public platform::Component {
public:
    struct ThemeInfo {
        std::vector<platform::Handle<platform::Node>> objs;
        platform::Handle<platform::ui::Label> lblBestMove;
        platform::Handle<platform::ui::Label> lblCurMove;
        Korvo::ModeType stageType = Korvo::ModeType::none;
    };

    std::vector<ThemeInfo> themeInfos;

    ~IngameThemeControl() override;

    void Init();
    void OnGameEvent(Korvo::GameEventType e, const Korvo::EventBusSystem::EventParam& param);
    void SetTheme(Korvo::ModeType mode);
    Korvo::ModeType CurMode() const { return mode_; }
    // The entry of a mode; null when there is none.
    const ThemeInfo* GetThemeInfo(Korvo::ModeType mode) const;
    // The current mode's labels; null without an entry.
    platform::ui::Label* GetLabel_BestMove() const;
    platform::ui::Label* GetLabel_CurMove() const;

protected:
    void OnDestroy() override;

private:
    void Unsubscribe();
    bool subscribed_ = false;
    Korvo::ModeType mode_ = Korvo::ModeType::none;
};
