// The popup stack: the catalogue of popups, depths, the single input blocker, the order of the
// OpenPanel / ClosePanel / CloseEndPanel announcements, and re-opening from a close action.
#include <algorithm>

#include "screens_fixture.h"

namespace screens_test {
namespace {

using Entries = std::vector<std::string>;

class PopupStackTest : public ScreensTest {};

// A popup with three panels of design depths 5, 1 and 3 and no opening tween.
PopupBase* BuildThreePanelPopup(Node* parent, const PopupCatalogEntry& entry) {
    Node* n = Node::Create(std::string(entry.className), parent);
    n->AddComponent<ui::Panel>()->SetDepth(5);
    Node::Create("A", n)->AddComponent<ui::Panel>()->SetDepth(1);
    Node* b = Node::Create("B", n);
    b->AddComponent<ui::Panel>()->SetDepth(3);
    b->SetActive(false);  // inactive panels are collected too
    return n->AddComponent<PopupBase>();
}

class NoBackPopup : public PopupBase {
public:
    bool CanClose() override { return false; }
};

TEST_F(PopupStackTest, EveryTypeWithAPopupHasItsEntryAndStartsHidden) {
    platform::LogCapture log;
    BuildPopups();
    EXPECT_EQ(log.Count(platform::LogLevel::Error), 0u);
    ASSERT_EQ(control->popups.size(), 44u);
    EXPECT_EQ(PopupCatalog().size(), 41u);
    for (int v = 0; v <= 43; ++v) {
        const auto type = static_cast<PopupType>(v);
        PopupBase* p = control->popups[static_cast<std::size_t>(v)].Get();
        if (v == 17 || v == 18 || v == 40) {
            EXPECT_EQ(p, nullptr) << v;
            EXPECT_EQ(FindPopupCatalogEntry(type), nullptr) << v;
            continue;
        }
        ASSERT_NE(p, nullptr) << v;
        const PopupCatalogEntry* entry = FindPopupCatalogEntry(type);
        ASSERT_NE(entry, nullptr) << v;
        EXPECT_EQ(p->node()->Name(), entry->className) << v;
        EXPECT_FALSE(p->node()->ActiveSelf()) << v;
        if (type == PopupType::transition) {
            EXPECT_NE(dynamic_cast<PanelTransition*>(p), nullptr);
            EXPECT_EQ(p->popupType, PopupType::none);  // its Init does not store the type
        } else if (type == PopupType::loading || type == PopupType::loadingSave || type == PopupType::loadingLoad) {
            EXPECT_NE(dynamic_cast<PanelLoading*>(p), nullptr) << v;
            EXPECT_EQ(p->popupType, type);
        } else {
            auto* placeholder = dynamic_cast<PanelPlaceholder*>(p);
            ASSERT_NE(placeholder, nullptr) << v;
            EXPECT_EQ(p->popupType, type);
            EXPECT_EQ(placeholder->lblTitle->Key(), entry->titleKey) << v;
            EXPECT_FALSE(entry->titleKey.empty()) << v;
        }
    }
}

TEST_F(PopupStackTest, APlaceholderNamesItsPopupAndClosesFromItsButton) {
    BuildPopups();
    auto* shop = dynamic_cast<PanelPlaceholder*>(control->Open(PopupType::shop));
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->lblTitle->Text(), "Shop");
    // While the opening runs, the blocker takes the tap.
    engine.TapUi({0, -120});
    EXPECT_TRUE(control->IsOpen(PopupType::shop));
    Wait(kPlaceholderOpenSeconds);
    EXPECT_FALSE(BlockUp());
    events.Clear();
    engine.TapUi({0, -120});
    EXPECT_FALSE(control->IsOpen(PopupType::shop));
    EXPECT_FALSE(Shown(PopupType::shop));
    EXPECT_EQ(events.entries, (Entries{"CloseEndPanel(0)", "ClosePanel(0)"}));
}

TEST_F(PopupStackTest, DepthsFollowThePositionInTheOpenList) {
    BuildPopups();
    // Two popups opened in one frame: 10 and 20, the second on top.
    control->Open(PopupType::clear);
    control->Open(PopupType::transition);
    EXPECT_EQ(DepthOf(PopupType::clear), 10);
    EXPECT_EQ(DepthOf(PopupType::transition), 1000);
    control->Open(PopupType::pause);  // third in the list, the transition counted
    EXPECT_EQ(DepthOf(PopupType::pause), 30);
    EXPECT_EQ(control->GetTopPopupType(), PopupType::pause);
    control->Open(PopupType::loading);
    control->Open(PopupType::loadingSave);  // stacks like any popup
    EXPECT_EQ(DepthOf(PopupType::loading), 1100);
    EXPECT_EQ(DepthOf(PopupType::loadingSave), 50);

    // A close does not renumber; the next open does.
    control->Close(PopupType::clear, false);
    EXPECT_EQ(DepthOf(PopupType::pause), 30);
    control->Open(PopupType::notice);
    EXPECT_EQ(DepthOf(PopupType::pause), 20);
    EXPECT_EQ(DepthOf(PopupType::loadingSave), 40);
    EXPECT_EQ(DepthOf(PopupType::notice), 50);
    EXPECT_EQ(DepthOf(PopupType::transition), 1000);
}

TEST_F(PopupStackTest, APopupBehindTheTransitionIsAtTwenty) {
    BuildPopups();
    control->Open(PopupType::transition);
    control->Open(PopupType::notice);
    EXPECT_EQ(DepthOf(PopupType::notice), 20);
}

TEST_F(PopupStackTest, PanelsAreSortedByDesignDepthAndStackedFromTheLevel) {
    PopupBuilders::Register(PopupType::credit, &BuildThreePanelPopup);
    BuildPopups();
    control->Open(PopupType::notice);
    control->Open(PopupType::credit);
    PopupBase* credit = Popup(PopupType::credit);
    ASSERT_EQ(credit->panels.size(), 3u);
    EXPECT_EQ(credit->panels[0]->node()->Name(), "A");
    EXPECT_EQ(credit->panels[1]->node()->Name(), "B");
    EXPECT_EQ(credit->panels[2]->node()->Name(), "PanelCredit");
    EXPECT_EQ(credit->panels[0]->Depth(), 20);
    EXPECT_EQ(credit->panels[1]->Depth(), 21);
    EXPECT_EQ(credit->panels[2]->Depth(), 22);
}

TEST_F(PopupStackTest, OpeningAnOpenPopupReturnsNoneAndDropsItsCloseAction) {
    BuildPopups();
    int closes = 0;
    ASSERT_NE(control->Open(PopupType::notice, [&] { ++closes; }), nullptr);
    Wait(kPlaceholderOpenSeconds);
    events.Clear();
    EXPECT_EQ(control->Open(PopupType::notice, [&] { closes += 100; }), nullptr);
    EXPECT_TRUE(events.entries.empty());
    EXPECT_FALSE(BlockUp());
    EXPECT_EQ(control->openPopups, (std::vector<PopupType>{PopupType::notice}));
    control->Close(PopupType::notice, false);
    EXPECT_EQ(closes, 1);
}

TEST_F(PopupStackTest, AnUntweenedCloseHidesLowersTheBlockerRunsTheActionThenAnnounces) {
    BuildPopups();
    control->Open(PopupType::notice, [&] {
        events.Note(std::string("onClose hidden=") + (Shown(PopupType::notice) ? "no" : "yes") +
                    " blocker=" + (BlockUp() ? "up" : "down"));
    });
    Wait(kPlaceholderOpenSeconds);
    events.Clear();
    control->Close(PopupType::notice, false);
    EXPECT_EQ(events.entries, (Entries{"onClose hidden=yes blocker=down", "CloseEndPanel(24)", "ClosePanel(24)"}));
    EXPECT_FALSE(control->IsPopupOpening());
    // Closing what is not open does nothing.
    events.Clear();
    control->Close(PopupType::notice, false);
    control->Close(static_cast<PopupType>(17), true);
    EXPECT_TRUE(events.entries.empty());
}

TEST_F(PopupStackTest, ATweenedCloseAnnouncesAtOnceAndEndsWithTheLongestReverseTween) {
    BuildPopups();
    control->Open(PopupType::notice, [&] { events.Note("onClose"); });
    Wait(kPlaceholderOpenSeconds);
    events.Clear();
    control->Close(PopupType::notice, true);
    EXPECT_EQ(events.entries, (Entries{"ClosePanel(24)"}));
    EXPECT_TRUE(Shown(PopupType::notice));
    EXPECT_TRUE(BlockUp());
    EXPECT_FALSE(control->IsPopupOpening());  // already out of the open list
    Wait(kPlaceholderOpenSeconds);
    EXPECT_EQ(events.entries, (Entries{"ClosePanel(24)", "onClose", "CloseEndPanel(24)"}));
    EXPECT_FALSE(Shown(PopupType::notice));
    EXPECT_FALSE(BlockUp());
}

TEST_F(PopupStackTest, ReopeningATypeFromItsOwnCloseActionAnnouncesTheNewOpeningFirst) {
    BuildPopups();
    control->Open(PopupType::playerReward, [&] {
        events.Note("first closed");
        ASSERT_NE(control->Open(PopupType::playerReward, [&] { events.Note("second closed"); }), nullptr);
    });
    Wait(kPlaceholderOpenSeconds);
    events.Clear();
    control->Close(PopupType::playerReward, false);
    EXPECT_EQ(events.entries, (Entries{"first closed", "OpenPanel(5)", "CloseEndPanel(5)", "ClosePanel(5)"}));
    EXPECT_TRUE(control->IsOpen(PopupType::playerReward));
    EXPECT_TRUE(Shown(PopupType::playerReward));
    EXPECT_TRUE(BlockUp());  // the new opening runs
    Wait(kPlaceholderOpenSeconds);
    EXPECT_FALSE(BlockUp());
    events.Clear();
    control->Close(PopupType::playerReward, false);
    EXPECT_EQ(events.entries, (Entries{"second closed", "CloseEndPanel(5)", "ClosePanel(5)"}));
}

TEST_F(PopupStackTest, ClosingTheTopPopupFromAnotherPopupsCloseAction) {
    BuildPopups();
    control->Open(PopupType::notice, [&] {
        events.Note("notice closed");
        control->Close(PopupType::credit, false);
    });
    control->Open(PopupType::credit, [&] { events.Note("credit closed"); });
    Wait(kPlaceholderOpenSeconds);
    events.Clear();
    control->Close(PopupType::notice, false);
    EXPECT_EQ(events.entries, (Entries{"notice closed", "credit closed", "CloseEndPanel(12)", "ClosePanel(12)",
                                       "CloseEndPanel(24)", "ClosePanel(24)"}));
    EXPECT_FALSE(control->IsPopupOpening());
    EXPECT_EQ(control->GetTopPopupType(), PopupType::none);
}

TEST_F(PopupStackTest, ReopeningWhileTheReverseTweenRunsPlaysForwardAgain) {
    BuildPopups();
    control->Open(PopupType::notice, [&] { events.Note("first onClose"); });
    Wait(kPlaceholderOpenSeconds);
    control->Close(PopupType::notice, true);
    engine.Step();
    events.Clear();
    ASSERT_NE(control->Open(PopupType::notice, [&] { events.Note("second onClose"); }), nullptr);
    Wait(kPlaceholderOpenSeconds * 2);
    EXPECT_TRUE(Shown(PopupType::notice));
    EXPECT_FALSE(BlockUp());
    EXPECT_EQ(events.entries, (Entries{"OpenPanel(24)"}));  // the first close never ends
    control->Close(PopupType::notice, false);
    EXPECT_EQ(events.entries, (Entries{"OpenPanel(24)", "second onClose", "CloseEndPanel(24)", "ClosePanel(24)"}));
}

TEST_F(PopupStackTest, TheBlockerIsOneFlagRaisedByEveryOpenAndCloseAndLoweredByAnyEnd) {
    BuildPopups();
    // A popup without opening tweens lowers it inside Open.
    control->Open(PopupType::loadingSave);
    EXPECT_FALSE(BlockUp());
    // With a tween it stays up until the opening ends.
    control->Open(PopupType::notice);
    EXPECT_TRUE(BlockUp());
    engine.Step();
    EXPECT_TRUE(BlockUp());
    // Any end lowers it, whatever else is still moving: a close without tween ends at once.
    control->Close(PopupType::loadingSave, true);  // no tweens: like a close without tween
    EXPECT_FALSE(Shown(PopupType::loadingSave));
    EXPECT_FALSE(BlockUp());
    EXPECT_TRUE(Popup(PopupType::notice)->maxDurationTweener->IsRunning());
    // A popup closed while it opens: its opening never finishes, nothing stays raised.
    control->Close(PopupType::notice, false);
    EXPECT_FALSE(BlockUp());
    Wait(kPlaceholderOpenSeconds);
    EXPECT_FALSE(BlockUp());
    // Raised by hand, lowered once.
    control->OpenBlock();
    control->OpenBlock();
    control->CloseBlock();
    EXPECT_FALSE(BlockUp());
}

TEST_F(PopupStackTest, BlockedMeansBlockerUpOrLoadingOrTransitionOpen) {
    BuildPopups();
    EXPECT_FALSE(control->IsBlocked());
    EXPECT_EQ(control->GetTopPopupType(), PopupType::none);

    control->OpenLoading_Save();
    control->OpenLoading_Load();
    EXPECT_FALSE(BlockUp());
    EXPECT_FALSE(control->IsBlocked());  // the save and load spinners do not block
    EXPECT_TRUE(control->IsPopupOpening());
    control->CloseLoading_Save();
    control->CloseLoading_Load();

    control->OpenLoading();
    EXPECT_FALSE(BlockUp());
    EXPECT_TRUE(control->IsBlocked());
    control->CloseLoading();
    EXPECT_FALSE(control->IsBlocked());

    control->Open(PopupType::transition);
    EXPECT_FALSE(BlockUp());  // the transition finishes opening at once
    EXPECT_TRUE(control->IsBlocked());
    control->Close(PopupType::transition, false);
    EXPECT_FALSE(control->IsBlocked());

    control->OpenBlock();
    EXPECT_TRUE(control->IsBlocked());
    EXPECT_FALSE(control->IsPopupOpening());
}

TEST_F(PopupStackTest, ATypeWithoutAPopupRaisesBeforeAnythingChanges) {
    BuildPopups();
    events.Clear();
    EXPECT_THROW(control->Open(static_cast<PopupType>(17)), platform::InvalidOperationException);
    EXPECT_THROW(control->Open(PopupType::none), platform::InvalidOperationException);
    EXPECT_THROW(control->Open(static_cast<PopupType>(44)), platform::InvalidOperationException);
    EXPECT_FALSE(BlockUp());
    EXPECT_TRUE(events.entries.empty());
    EXPECT_TRUE(control->openPopups.empty());
    EXPECT_THROW(PopupBuilders::Register(static_cast<PopupType>(40), &BuildThreePanelPopup), platform::ArgumentException);
}

TEST_F(PopupStackTest, InitReportsEveryTypeLeftWithoutAPopup) {
    platform::LogCapture log;
    Node* n = Node::Create("Popups", root);
    auto* c = n->AddComponent<PopupControl>();
    c->popups.resize(44);
    c->popups[24] = BuildPanelPlaceholder(n, *FindPopupCatalogEntry(PopupType::notice));
    c->Init();
    EXPECT_EQ(log.Count(platform::LogLevel::Error), 40u);
    EXPECT_TRUE(log.Contains("no popup for shop (0)"));
    EXPECT_FALSE(log.Contains("no popup for notice"));
    EXPECT_EQ(c->GetPopup(PopupType::notice)->popupType, PopupType::notice);
}

// Opening tweens: the first tween of the popup's node and every tween of its direct children;
// the longest (the first of equals, delays not counted) ends the opening.
TEST_F(PopupStackTest, TheLongestOpeningTweenOfTheNodeAndItsChildrenEndsTheOpening) {
    ui::UiTween* longest = nullptr;
    ui::UiTween* delayed = nullptr;
    PopupBuilders::Register(PopupType::notice, [&](Node* parent, const PopupCatalogEntry&) -> PopupBase* {
        Node* n = Node::Create("PanelNotice", parent);
        n->AddComponent<ui::Panel>();
        n->AddComponent<ui::TweenAlpha>()->duration = 0.1f;
        n->AddComponent<ui::TweenScale>()->duration = 3.0f;  // the node's second tween is not collected
        Node* a = Node::Create("A", n);
        a->AddComponent<ui::TweenScale>()->duration = 0.2f;
        longest = a->AddComponent<ui::TweenPosition>();
        longest->duration = 0.5f;
        Node* b = Node::Create("B", n);
        b->AddComponent<ui::TweenScale>()->duration = 0.5f;  // as long, later: does not replace
        delayed = b->AddComponent<ui::TweenAlpha>();
        delayed->duration = 0.1f;
        delayed->delay = 1.0f;  // ends last, but delays are not counted
        Node::Create("Deep", a)->AddComponent<ui::TweenScale>()->duration = 2.0f;  // below a child
        return n->AddComponent<PopupBase>();
    });
    BuildPopups();
    PopupBase* popup = Popup(PopupType::notice);
    EXPECT_EQ(popup->openingTweeners.size(), 5u);
    EXPECT_EQ(popup->maxDurationTweener.Get(), longest);

    control->Open(PopupType::notice);
    engine.Steps(27);  // 0.45 s
    EXPECT_TRUE(BlockUp());
    engine.Steps(5);  // past 0.5 s
    EXPECT_FALSE(BlockUp());
    EXPECT_TRUE(delayed->IsRunning());
}

TEST_F(PopupStackTest, APopupWithoutOpeningTweensFinishesOpeningInsideOpen) {
    PopupBuilders::Register(PopupType::credit, &BuildThreePanelPopup);
    BuildPopups();
    EXPECT_TRUE(Popup(PopupType::credit)->openingTweeners.empty());
    control->Open(PopupType::credit);
    EXPECT_FALSE(BlockUp());
    events.Clear();
    control->Close(PopupType::credit, true);  // behaves as without tween
    EXPECT_EQ(events.entries, (Entries{"CloseEndPanel(12)", "ClosePanel(12)"}));
}

TEST_F(PopupStackTest, CanCloseIsTrueUnlessAPopupSaysOtherwise) {
    PopupBuilders::Register(PopupType::bank, [](Node* parent, const PopupCatalogEntry& e) -> PopupBase* {
        Node* n = Node::Create(std::string(e.className), parent);
        n->AddComponent<ui::Panel>();
        return n->AddComponent<NoBackPopup>();
    });
    BuildPopups();
    EXPECT_TRUE(Popup(PopupType::notice)->CanClose());
    EXPECT_FALSE(Popup(PopupType::bank)->CanClose());
}

}  // namespace
}  // namespace screens_test
