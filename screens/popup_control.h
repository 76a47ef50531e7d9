#pragma once
// The popup stack of the main scene: every popup in one list indexed by Korvo::PopupType, the
// ordered list of the open ones, their drawing depths, the shared input blocker and the
// announcements on the event bus. Only the game manager calls it; everything else goes
// through the game manager's facade (screens_seams.h).
//
// Events, each with the popup's type as its parameter:
//   OpenPanel      after a popup was opened, appended and given its depth;
//   ClosePanel     after the popup's Close returned (a tweened close has only started then);
//   CloseEndPanel  from the popup when it is hidden, after the opener's onClose.
// So an untweened close announces CloseEndPanel before ClosePanel, and an onClose that opens
// the next popup announces its OpenPanel before both.
//
// The blocker is one shared on/off node: every Open and Close raises it, the end of any
// opening or closing lowers it.
//
// Depths, set on every Open for the whole open list: the k-th open popup (k from 1, every
// entry counted) gets k x DEPTH_BASE; the transition DEPTH_TRANSITION and the loading popup
// DEPTH_LOADING. A close does not renumber.
#include <functional>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "shared/korvo_enums.h"

namespace platform {
class Node;
}

class PopupBase;

class PopupControl : public platform::Component {
public:
    static constexpr int DEPTH_BASE = 10;
    static constexpr int DEPTH_TRANSITION = 1000;
    static constexpr int DEPTH_LOADING = 1100;

    // Every popup of the scene; the index of an entry is its Korvo::PopupType value. The
    // values 17, 18 and 40 have no popup (empty handles).
    std::vector<platform::Handle<PopupBase>> popups;
    // The input blocker: a full-screen node that, while active, takes every UI touch below it.
    platform::Handle<platform::Node> block;
    // The open popups in the order they were opened; the last is the top one.
    std::vector<Korvo::PopupType> openPopups;

    // Init(i) on every popup in index order, then hides it. Logs an error for every type that
    // must have a popup and has none.
    void Init();

    // Opens the popup of that type and returns it; null when it is already open (nothing is
    // shown or announced then, and onClose is dropped). Raises InvalidOperationException for a
    // type without a popup, before anything changes.
    PopupBase* Open(Korvo::PopupType type, std::function<void()> onClose = {});
    // Closes the popup of that type when it is open; nothing otherwise.
    void Close(Korvo::PopupType type, bool tween);

    void OpenBlock();
    void CloseBlock();

    void OpenLoading();
    void OpenLoading_Save();
    void OpenLoading_Load();
    void CloseLoading();
    void CloseLoading_Save();
    void CloseLoading_Load();

    // The last open popup, or none.
    Korvo::PopupType GetTopPopupType() const;
    // The popup of that type when it is open, else null.
    PopupBase* GetOpeningPopup(Korvo::PopupType type) const;
    // The blocker is up, or the loading (9) or transition (7) popup is open.
    bool IsBlocked() const;
    // Any popup is open.
    bool IsPopupOpening() const { return !openPopups.empty(); }
    bool IsOpen(Korvo::PopupType type) const;

    // The popup listed for that type (open or not), or null.
    PopupBase* GetPopup(Korvo::PopupType type) const;

private:
    void SetPopupDepth();
};
