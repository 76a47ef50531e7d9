/*
 * Supplies a quiet default for each service a playing stage calls on: game manager, ads, panels,
 * level mark and tutorials. The static functions at the end pass straight to a SeamSlot named by
 * the interface and its default, so no state is kept here. The defaults differ in one way that
 * matters to callers: the ads run their callback at once, while the popups and panels drop theirs.
 */
#include "play/stage_seams.h"

#include "platform/ui/label.h"

namespace {

// The lookups give null and the commands do nothing, so a caller has to test each node or label
// before using it.
class QuietStageGameManager final : public StageGameManager {
public:
    platform::Node* GetPlayerBlock() override { return nullptr; }
    platform::Node* GetBlock(Korvo::ModeType, BlockOrientation::Orientation, Korvo::BlockType, std::int32_t) override {
        return nullptr;
    }
    platform::Node* GetHintBlock(std::int32_t) override { return nullptr; }
    void ClearBlocks() override {}
    void OpenBlock() override {}
    void CloseBlock() override {}
    platform::ui::Label* GetLabel_CurMove() override { return nullptr; }
    // Reads the same as no popup being on top, so code that asks before acting is not held up.
    Korvo::PopupType TopPopupType() override { return Korvo::PopupType::none; }
    // The function passed in is dropped without being called; false is the only sign that nothing
    // was opened.
    bool OpenPopup(Korvo::PopupType, std::function<void()>) override { return false; }
    void RegistAdsCallbacks(bool) override {}
};

class QuietStageAds final : public StageAds {
public:
    // The callback runs inside the call, before it returns, so a flow that continues after an ad
    // goes on without one. Whatever the callback relies on must be set before calling.
    void ShowInterstitial(std::function<void()> onEnd) override {
        // An empty function is allowed and skipped; calling it would throw.
        if (onEnd) onEnd();
    }
};

// Neither of the two actions is kept or called, so no choice is ever reported back.
class QuietStagePausePanel final : public StagePausePanel {
public:
    void Set(std::function<void()>, std::function<void()>) override {}
};

// The action is dropped, so nothing counts as confirmed by default; a flow that waits for it does
// not continue by itself.
class QuietStageMoveConfirmPanel final : public StageMoveConfirmPanel {
public:
    void Set(std::function<void()>) override {}
};

// Both calls ignore the reward's type, number and mode; nothing is credited or stored here.
class QuietStageHintRewardPanel final : public StageHintRewardPanel {
public:
    void Set(Korvo::PuzzleRewardType, std::int32_t, Mode) override {}
    void ShowCredited(Korvo::PuzzleRewardType, std::int32_t, Mode) override {}
};

// The Info is passed by reference and not kept, so it need not outlive the call.
class QuietStageClearPanel final : public StageClearPanel {
public:
    void Set(const Info&) override {}
};

// As with the pause panel, both actions are dropped uncalled.
class QuietStageHintPanel final : public StageHintPanel {
public:
    void Set(std::function<void()>, std::function<void()>) override {}
};

// The number is ignored, so a caller gets no effect and no error.
class QuietStageMoveRewardPanel final : public StageMoveRewardPanel {
public:
    void Set(std::int32_t) override {}
};

class QuietStageLevelMark final : public StageLevelMark {
public:
    void Set() override {}
};

// Init has no result, so a caller cannot tell from it that no tutorial was set up.
class QuietStageTutorials final : public StageTutorials {
public:
    void Init() override {}
};

}  // namespace

// Interface and default together name the slot's type. The three functions of an interface must
// therefore use the same pair; with another default, one of them would address a different class.
std::shared_ptr<StageGameManager> StageGameManager::Current() { return Korvo::SeamSlot<StageGameManager, QuietStageGameManager>::Current(); }
// The way to tell a real manager from the quiet one, whose null answers could also come from a
// real one.
bool StageGameManager::IsInstalled() { return Korvo::SeamSlot<StageGameManager, QuietStageGameManager>::IsInstalled(); }
// The parameter is taken by value and moved on, so ownership passes to the slot without another
// count of the reference.
std::shared_ptr<StageGameManager> StageGameManager::Install(std::shared_ptr<StageGameManager> impl) {
    return Korvo::SeamSlot<StageGameManager, QuietStageGameManager>::Install(std::move(impl));
}

std::shared_ptr<StageAds> StageAds::Current() { return Korvo::SeamSlot<StageAds, QuietStageAds>::Current(); }
bool StageAds::IsInstalled() { return Korvo::SeamSlot<StageAds, QuietStageAds>::IsInstalled(); }
// Installing real ads can change the order of events: the quiet ones finish within the call,
// others may call back later.
std::shared_ptr<StageAds> StageAds::Install(std::shared_ptr<StageAds> impl) {
    return Korvo::SeamSlot<StageAds, QuietStageAds>::Install(std::move(impl));
}

// The result is an owner, so even an unnamed one keeps the panel alive until the full expression
// that calls it ends.
std::shared_ptr<StagePausePanel> StagePausePanel::Current() { return Korvo::SeamSlot<StagePausePanel, QuietStagePausePanel>::Current(); }
bool StagePausePanel::IsInstalled() { return Korvo::SeamSlot<StagePausePanel, QuietStagePausePanel>::IsInstalled(); }
std::shared_ptr<StagePausePanel> StagePausePanel::Install(std::shared_ptr<StagePausePanel> impl) {
    return Korvo::SeamSlot<StagePausePanel, QuietStagePausePanel>::Install(std::move(impl));
}

std::shared_ptr<StageMoveConfirmPanel> StageMoveConfirmPanel::Current() { return Korvo::SeamSlot<StageMoveConfirmPanel, QuietStageMoveConfirmPanel>::Current(); }
// Worth asking before a step that depends on the answer, since the quiet panel never calls back.
bool StageMoveConfirmPanel::IsInstalled() { return Korvo::SeamSlot<StageMoveConfirmPanel, QuietStageMoveConfirmPanel>::IsInstalled(); }
std::shared_ptr<StageMoveConfirmPanel> StageMoveConfirmPanel::Install(std::shared_ptr<StageMoveConfirmPanel> impl) {
    return Korvo::SeamSlot<StageMoveConfirmPanel, QuietStageMoveConfirmPanel>::Install(std::move(impl));
}

std::shared_ptr<StageHintRewardPanel> StageHintRewardPanel::Current() { return Korvo::SeamSlot<StageHintRewardPanel, QuietStageHintRewardPanel>::Current(); }
bool StageHintRewardPanel::IsInstalled() { return Korvo::SeamSlot<StageHintRewardPanel, QuietStageHintRewardPanel>::IsInstalled(); }
std::shared_ptr<StageHintRewardPanel> StageHintRewardPanel::Install(std::shared_ptr<StageHintRewardPanel> impl) {
    return Korvo::SeamSlot<StageHintRewardPanel, QuietStageHintRewardPanel>::Install(std::move(impl));
}

std::shared_ptr<StageClearPanel> StageClearPanel::Current() { return Korvo::SeamSlot<StageClearPanel, QuietStageClearPanel>::Current(); }
bool StageClearPanel::IsInstalled() { return Korvo::SeamSlot<StageClearPanel, QuietStageClearPanel>::IsInstalled(); }
// Whatever the slot returns goes to the caller, who must keep it to put it back later.
std::shared_ptr<StageClearPanel> StageClearPanel::Install(std::shared_ptr<StageClearPanel> impl) {
    return Korvo::SeamSlot<StageClearPanel, QuietStageClearPanel>::Install(std::move(impl));
}

std::shared_ptr<StageHintPanel> StageHintPanel::Current() { return Korvo::SeamSlot<StageHintPanel, QuietStageHintPanel>::Current(); }
bool StageHintPanel::IsInstalled() { return Korvo::SeamSlot<StageHintPanel, QuietStageHintPanel>::IsInstalled(); }
std::shared_ptr<StageHintPanel> StageHintPanel::Install(std::shared_ptr<StageHintPanel> impl) {
    return Korvo::SeamSlot<StageHintPanel, QuietStageHintPanel>::Install(std::move(impl));
}

std::shared_ptr<StageMoveRewardPanel> StageMoveRewardPanel::Current() { return Korvo::SeamSlot<StageMoveRewardPanel, QuietStageMoveRewardPanel>::Current(); }
bool StageMoveRewardPanel::IsInstalled() { return Korvo::SeamSlot<StageMoveRewardPanel, QuietStageMoveRewardPanel>::IsInstalled(); }
std::shared_ptr<StageMoveRewardPanel> StageMoveRewardPanel::Install(std::shared_ptr<StageMoveRewardPanel> impl) {
    return Korvo::SeamSlot<StageMoveRewardPanel, QuietStageMoveRewardPanel>::Install(std::move(impl));
}

std::shared_ptr<StageLevelMark> StageLevelMark::Current() { return Korvo::SeamSlot<StageLevelMark, QuietStageLevelMark>::Current(); }
bool StageLevelMark::IsInstalled() { return Korvo::SeamSlot<StageLevelMark, QuietStageLevelMark>::IsInstalled(); }
std::shared_ptr<StageLevelMark> StageLevelMark::Install(std::shared_ptr<StageLevelMark> impl) {
    return Korvo::SeamSlot<StageLevelMark, QuietStageLevelMark>::Install(std::move(impl));
}

// A new interface needs the same parts: a quiet class that overrides each pure virtual function,
// and three functions that all name that class.
std::shared_ptr<StageTutorials> StageTutorials::Current() { return Korvo::SeamSlot<StageTutorials, QuietStageTutorials>::Current(); }
bool StageTutorials::IsInstalled() { return Korvo::SeamSlot<StageTutorials, QuietStageTutorials>::IsInstalled(); }
std::shared_ptr<StageTutorials> StageTutorials::Install(std::shared_ptr<StageTutorials> impl) {
    return Korvo::SeamSlot<StageTutorials, QuietStageTutorials>::Install(std::move(impl));
}
