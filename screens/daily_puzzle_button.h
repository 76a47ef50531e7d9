#pragma once
// The entry button of the daily puzzle (the title screen, the clear popup). Its `on` look is a
// button that opens the daily puzzle's entry popup; its `off` look, shown while no run is open,
// is not clickable and shows the time left to the next opening in `lblRemain`. It follows the
// schedule through the event bus: ChangeDailyPuzzleOpenFlag switches the look,
// RemainTimeToNextDailyPuzzleOpen (sent while the schedule runs) sets the time.
//
//   dailyButton->Init();                               // the title: the entry popup does the rest
//   dailyButton->Init([this] { CloseSelf(); });        // the clear popup: closes itself first
//
// Each time the button is shown it reads the time left from the stored opening date, so a
// screen where the schedule does not run (the clear popup) shows a true time, not a stale one.
// Main thread only.
#include <functional>

#include "foundation/eventbus/event_param.h"
#include "platform/engine/component.h"
#include "platform/engine/node.h"
#include "platform/engine/object.h"
#include "shared/korvo_enums.h"

namespace platform::layout {
class LayoutInstance;
}
namespace platform::ui {
class Button;
class Label;
}  // namespace platform::ui

class DailyPuzzleButton : public platform::Component {
public:
    platform::Handle<platform::ui::Label> lblRemain;
    platform::Handle<platform::ui::Button> btnOn;
    platform::Handle<platform::Node> on, off;

    ~DailyPuzzleButton() override;

    void Init();
    // Listens to the schedule, binds the click to OnClick_DailyPuzzle with onEnterDaily, shows
    // no time left and the look of UserStorage::DailyPuzzleOpen.
    void Init(std::function<void()> onEnterDaily);
    void SetRemain(float sec);
    void SetButton(bool isOn);
    // Opens the entry popup, which runs onEnterDaily before it switches to the daily puzzle.
    // Nothing while no run is open.
    void OnClick_DailyPuzzle(std::function<void()> onEnterDaily);
    void OnGameEvent(Korvo::GameEventType e, const Korvo::EventBusSystem::EventParam& param);

protected:
    void OnEnable() override;
    void OnDestroy() override;

private:
    void Unsubscribe();
    bool subscribed_ = false;
};

// Adds the button to `path` of the layout and binds its children On (a Button), Off and
// Off/LblRemain.
DailyPuzzleButton* BindDailyPuzzleButton(const platform::layout::LayoutInstance& layout, const char* path);
