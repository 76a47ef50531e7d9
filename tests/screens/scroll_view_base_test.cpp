// The recycling list view: row counts and ranges for 0, 1, a screenful, a screenful plus one
// and a long list; rows bound to the right records after scrolling, refills and sorting; the
// scroll bar, the resize hook, the pool and the row acts.
#include <cmath>
#include <set>

#include "platform/engine/resources.h"
#include "platform/runtime/text_format.h"
#include "platform/ui/center_on_child.h"
#include "screens/scroll_view_base.h"
#include "screens_fixture.h"

namespace screens_test {
namespace {

constexpr float kRow = 100.0f;
constexpr float kClipHeight = 500.0f;  // a screenful is five rows
constexpr int kScreenful = 5;
constexpr int kMaxRows = kScreenful + 4;

struct TestRecord : ScrollViewItemBase::DataBase {
    TestRecord(int id, std::string text) : DataBase(id), label(std::move(text)) {}
    std::string label;
};

// A row that shows its record's label and counts how often it is drawn.
class TestRow : public ScrollViewItemBase {
public:
    void SetData(Data record) override {
        ScrollViewItemBase::SetData(record);
        ++draws;
        auto* r = dynamic_cast<TestRecord*>(record.get());
        GetComponent<ui::Label>()->SetText(r ? r->label : "?");
    }
    int draws = 0;
};

class TestListView : public ScrollViewBase {};

std::vector<ScrollViewBase::Data> Records(int n, int firstId = 1000) {
    std::vector<ScrollViewBase::Data> out;
    for (int i = 0; i < n; ++i)
        out.push_back(std::make_shared<TestRecord>(firstId + i, platform::Format("record {0}", firstId + i)));
    return out;
}

class ListViewTest : public ScreensTest {
protected:
    // A list view over a clip area of 600 x 500 (Hard clipping) with rows 100 apart; row 0
    // lies at the top of the clip area when the scroll view is at its origin.
    void Build(bool horizontal = false, float clipHeight = kClipHeight, bool init = true) {
        Node* listNode = Node::Create("ListView", root);
        Node* scrollNode = Node::Create("Scroll", listNode);
        panel = scrollNode->AddComponent<ui::Panel>();
        panel->SetClipping(ui::Clipping::Hard);
        panel->SetBaseClipRegion(horizontal ? ui::ClipRegion{0, 0, kClipHeight, kRow}
                                            : ui::ClipRegion{0, 0, 600, clipHeight});
        scroll = scrollNode->AddComponent<ui::ScrollView>();
        scroll->movement = horizontal ? ui::ScrollView::Movement::Horizontal : ui::ScrollView::Movement::Vertical;
        Node* wrapNode = Node::Create("Wrap", scrollNode);
        wrapNode->SetLocalPosition(horizontal ? Vector3{-kClipHeight / 2 + kRow / 2, 0, 0}
                                              : Vector3{0, clipHeight / 2 - kRow / 2, 0});
        wrap = wrapNode->AddComponent<CustomWrapContent>();
        wrap->itemSize = static_cast<int>(kRow);
        view = listNode->AddComponent<TestListView>();
        view->scrollView = scroll;
        view->wrapContent = wrap;
        view->itemTemplate = std::make_shared<platform::NodeTemplate>("Row", [this, horizontal](Node& row) {
            ++instantiated;
            auto* label = row.AddComponent<ui::Label>();
            label->SetSize(horizontal ? kRow : 600.0f, kRow);
            row.AddComponent<ui::DragScrollView>();
            row.AddComponent<TestRow>();
        });
        if (init) view->Init();
    }

    std::vector<TestRow*> Rows() const {
        std::vector<TestRow*> out;
        for (const auto& h : view->itemList) out.push_back(static_cast<TestRow*>(h.Get()));
        return out;
    }

    // Every row in use holds the record its place asks for, and shows it.
    void ExpectRowsBoundToTheirPlaces(const std::vector<ScrollViewBase::Data>& records) {
        for (TestRow* row : Rows()) {
            const int k = std::abs(wrap->VirtualIndexOf(row->node()));
            ASSERT_LT(k, static_cast<int>(records.size())) << row->node()->Name();
            ASSERT_TRUE(row->data) << row->node()->Name();
            EXPECT_EQ(row->data->dataID, records[k]->dataID) << row->node()->Name();
            EXPECT_EQ(row->GetComponent<ui::Label>()->Text(), static_cast<TestRecord&>(*records[k]).label);
        }
    }

    // The records whose rows lie wholly inside the clip area.
    std::set<int> ShownIds() const {
        std::set<int> out;
        for (TestRow* row : Rows())
            if (row->data && view->IsItemShown(row->data->dataID, 0.0f)) out.insert(row->data->dataID);
        return out;
    }

    // The world y of a record's row edges against the clip area's edges.
    float RowTop(int id) const { return view->GetItem(id)->node()->Position().y + kRow / 2; }
    float RowBottom(int id) const { return view->GetItem(id)->node()->Position().y - kRow / 2; }
    float ClipTop() const { return panel->WorldCorners()[1].y; }
    float ClipBottom() const { return panel->WorldCorners()[0].y; }

    void ScrollBy(float amount, float step = 40.0f) {
        const float dir = amount < 0 ? -1.0f : 1.0f;
        for (float done = 0; done < std::fabs(amount); done += step)
            scroll->MoveRelative({0, dir * std::min(step, std::fabs(amount) - done), 0});
    }

    ui::Panel* panel = nullptr;
    ui::ScrollView* scroll = nullptr;
    CustomWrapContent* wrap = nullptr;
    TestListView* view = nullptr;
    int instantiated = 0;
};

TEST_F(ListViewTest, RowCountsAndRangesFollowTheRecordCount) {
    struct Case {
        int records;
        int rows;
        int minIndex;
        bool fits;
    };
    const Case cases[] = {
        {0, 0, -1, true},                               // an empty list: no rows, range -1..0
        {1, 1, -1, true},                               // never 0..0
        {kScreenful, kScreenful, -(kScreenful - 1), true},  // equality fits
        {kScreenful + 1, kScreenful + 1, -kScreenful, false},
        {100, kMaxRows, -99, false},
    };
    Build();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.records);
        scroll->disableDragIfFits = false;
        for (const auto& e : view->itemPool) static_cast<TestRow*>(e.item.Get())->draws = 0;
        const auto records = Records(c.records);
        view->SetDataList(records);
        ASSERT_EQ(static_cast<int>(view->itemList.size()), c.rows);
        EXPECT_EQ(wrap->minIndex, c.minIndex);
        EXPECT_EQ(wrap->maxIndex, 0);
        EXPECT_EQ(view->AllItemsFit(), c.fits);
        EXPECT_EQ(scroll->disableDragIfFits, c.fits);
        const auto rows = Rows();
        for (int k = 0; k < c.rows; ++k) {
            EXPECT_EQ(rows[k]->node()->Name(), platform::Format("{0:00}", k));
            EXPECT_EQ(rows[k]->WrapIndex(), k);
            EXPECT_EQ(rows[k]->draws, 1) << "drawn once per fill";
            EXPECT_EQ(rows[k]->node()->Parent(), wrap->node());
        }
        ExpectRowsBoundToTheirPlaces(records);
        if (c.records > 0) {
            EXPECT_EQ(*ShownIds().begin(), 1000);
            EXPECT_FLOAT_EQ(RowTop(1000), ClipTop());  // the list starts at the top
        }
        view->Clear();
        EXPECT_TRUE(view->itemList.empty());
        EXPECT_TRUE(view->itemDataList.empty());
    }
    // The pool grew to the largest need and no row was ever destroyed.
    EXPECT_EQ(instantiated, kMaxRows);
    EXPECT_EQ(view->poolItemParent->ChildCount(), static_cast<std::size_t>(kMaxRows));
}

TEST_F(ListViewTest, RefillsReuseThePooledRows) {
    Build();
    EXPECT_EQ(instantiated, 5);  // made up front
    view->SetDataList(Records(100));
    EXPECT_EQ(instantiated, kMaxRows);
    view->SetDataList(Records(3));
    view->SetDataList(Records(100, 5000));
    view->SetDataList(Records(40));
    EXPECT_EQ(instantiated, kMaxRows);
    std::size_t inUse = 0;
    for (const auto& e : view->itemPool) inUse += e.isUsing ? 1 : 0;
    EXPECT_EQ(inUse, static_cast<std::size_t>(kMaxRows));
}

TEST_F(ListViewTest, ScrollingALongListKeepsEveryRowOnItsRecord) {
    Build();
    const auto records = Records(100);
    view->SetDataList(records);
    ScrollBy(4321);
    ExpectRowsBoundToTheirPlaces(records);
    // Records 43.. fill the clip area (the view moved 43.21 rows).
    std::set<int> shown = ShownIds();
    EXPECT_EQ(shown, (std::set<int>{1044, 1045, 1046, 1047}));
    ScrollBy(-4321);
    ExpectRowsBoundToTheirPlaces(records);
    EXPECT_EQ(ShownIds(), (std::set<int>{1000, 1001, 1002, 1003, 1004}));
    // Each row was drawn for every place it took.
    for (TestRow* row : Rows()) EXPECT_GT(row->draws, 1);
}

TEST_F(ListViewTest, DraggingTheListWithAFingerBindsTheRowsItShows) {
    Build();
    const auto records = Records(100);
    view->SetDataList(records);
    engine.DragUi({0, -200}, {0, 200}, 8);
    engine.Steps(240);  // momentum and spring settle
    EXPECT_GT(view->GetScrollViewPos().y, 300.0f);
    ExpectRowsBoundToTheirPlaces(records);
    EXPECT_FALSE(ShownIds().empty());
    // A list that fits does not drag.
    view->SetDataList(Records(kScreenful));
    const float before = view->GetScrollViewPos().y;
    engine.DragUi({0, -200}, {0, 100}, 8);
    engine.Steps(120);
    EXPECT_FLOAT_EQ(view->GetScrollViewPos().y, before);
}

TEST_F(ListViewTest, AScreenfulPlusOneScrollsByOneRowToItsEnd) {
    Build();
    const auto records = Records(kScreenful + 1);
    view->SetDataList(records);
    view->SortToShowPerfectly(1005);
    EXPECT_NEAR(view->GetScrollViewPos().y, kRow, 1e-3f);
    EXPECT_NEAR(RowBottom(1005), ClipBottom(), 1e-3f);
    EXPECT_EQ(ShownIds(), (std::set<int>{1001, 1002, 1003, 1004, 1005}));
    ExpectRowsBoundToTheirPlaces(records);
}

TEST_F(ListViewTest, ARefillKeepsThePositionUnlessToldToReset) {
    Build();
    view->SetDataList(Records(100));
    ScrollBy(1000);
    const auto fresh = Records(100, 7000);
    view->SetDataList(fresh);
    EXPECT_NEAR(view->GetScrollViewPos().y, 1000.0f, 1e-3f);
    ExpectRowsBoundToTheirPlaces(fresh);
    EXPECT_TRUE(ShownIds().count(7010));
    view->SetDataList(fresh, true);
    EXPECT_NEAR(view->GetScrollViewPos().y, view->scrollBeginPos.y, 1e-3f);
    EXPECT_TRUE(ShownIds().count(7000));
}

TEST_F(ListViewTest, AShorterListMovesItsLastRowToTheBottomEdge) {
    Build();
    view->SetDataList(Records(100));
    ScrollBy(3000);
    const auto shorter = Records(10);
    view->SetDataList(shorter);
    EXPECT_NEAR(RowBottom(1009), ClipBottom(), 1e-3f);
    EXPECT_EQ(ShownIds(), (std::set<int>{1005, 1006, 1007, 1008, 1009}));
    ExpectRowsBoundToTheirPlaces(shorter);
    // A list that fits returns to the origin.
    view->SetDataList(Records(100));
    ScrollBy(2000);
    view->SetDataList(Records(kScreenful));
    EXPECT_NEAR(view->GetScrollViewPos().y, 0.0f, 1e-3f);
    EXPECT_FLOAT_EQ(RowTop(1000), ClipTop());
}

TEST_F(ListViewTest, ResortedRecordsAreBoundInTheirNewOrderWhereTheListStands) {
    Build();
    auto records = Records(60);
    view->SetDataList(records);
    ScrollBy(1500);
    std::reverse(records.begin(), records.end());
    view->SetDataList(records);
    EXPECT_NEAR(view->GetScrollViewPos().y, 1500.0f, 1e-3f);
    ExpectRowsBoundToTheirPlaces(records);
    EXPECT_TRUE(ShownIds().count(1059 - 15));
    // Removing a record keeps the position and closes the gap.
    view->RemoveData(1059 - 16);
    ASSERT_EQ(view->itemDataList.size(), 59u);
    records.erase(records.begin() + 16);
    ExpectRowsBoundToTheirPlaces(records);
}

TEST_F(ListViewTest, SortToShowPerfectlyBringsARecordToTheNearerEdge) {
    Build();
    const auto records = Records(100);
    view->SetDataList(records);
    ScrollBy(1000);  // records 10..14 shown
    ASSERT_EQ(ShownIds(), (std::set<int>{1010, 1011, 1012, 1013, 1014}));

    // Already wholly visible: nothing moves, nothing is drawn again.
    int drawsBefore = 0;
    for (TestRow* r : Rows()) drawsBefore += r->draws;
    view->SortToShowPerfectly(1012);
    EXPECT_NEAR(view->GetScrollViewPos().y, 1000.0f, 1e-3f);
    int drawsAfter = 0;
    for (TestRow* r : Rows()) drawsAfter += r->draws;
    EXPECT_EQ(drawsAfter, drawsBefore);

    // Below the visible ones: it ends at the bottom edge.
    view->SortToShowPerfectly(1040);
    EXPECT_NEAR(RowBottom(1040), ClipBottom(), 1e-3f);
    ExpectRowsBoundToTheirPlaces(records);
    // Above them: at the top edge.
    view->SortToShowPerfectly(1003);
    EXPECT_NEAR(RowTop(1003), ClipTop(), 1e-3f);
    ExpectRowsBoundToTheirPlaces(records);
    // Half hidden at the top: it is before the first wholly shown record, so it goes to the top.
    ScrollBy(50);
    view->SortToShowPerfectly(1003);
    EXPECT_NEAR(RowTop(1003), ClipTop(), 1e-3f);
    // A record that is not in the list changes nothing.
    const float y = view->GetScrollViewPos().y;
    view->SortToShowPerfectly(42);
    EXPECT_FLOAT_EQ(view->GetScrollViewPos().y, y);
}

TEST_F(ListViewTest, SortingWithNoRowWhollyInsideLeavesTheListDrawingAsUsual) {
    Build(false, 60.0f);  // the clip area is smaller than a row
    const auto records = Records(30);
    view->SetDataList(records);
    platform::LogCapture log;
    const float y = view->GetScrollViewPos().y;
    view->SortToShowPerfectly(1020);
    EXPECT_TRUE(log.Contains("0 == _visableItemList.Count"));
    EXPECT_FLOAT_EQ(view->GetScrollViewPos().y, y);
    EXPECT_FALSE(view->ignoreSetData);
    // Rows that wrap from here on are drawn with their new records.
    ScrollBy(800);
    ExpectRowsBoundToTheirPlaces(records);
}

TEST_F(ListViewTest, MoveDirectlyPutsTheListAtAStoredPositionWithinItsBounds) {
    Build();
    const auto records = Records(100);
    view->SetDataList(records);
    view->MoveDirectly({0, 2550, 0});
    EXPECT_NEAR(view->GetScrollViewPos().y, 2550.0f, 1e-3f);
    ExpectRowsBoundToTheirPlaces(records);
    EXPECT_TRUE(ShownIds().count(1026));
    // Past the end: restricted so that the last record meets the bottom edge.
    view->MoveDirectly({0, 20000, 0});
    EXPECT_NEAR(RowBottom(1099), ClipBottom(), 1e-2f);
    ExpectRowsBoundToTheirPlaces(records);
}

TEST_F(ListViewTest, TheScrollBarFollowsThePositionWithinItsClamps) {
    Build();
    Node* barNode = Node::Create("Bar", root);
    barNode->AddComponent<ui::Widget>()->SetSize(20, 500);
    view->scrollbar = barNode->AddComponent<ui::ScrollBar>();
    view->SetDataList(Records(100));
    EXPECT_EQ(view->GetScrollbarValue(), 0.0f);
    view->MoveDirectly({0, 9500 / 2.0f, 0});  // half of the range 100 x 100 - 500
    EXPECT_NEAR(view->GetScrollbarValue(), 0.5f, 1e-4f);
    view->MoveDirectly({0, 9500, 0});
    EXPECT_EQ(view->GetScrollbarValue(), 1.0f);

    // Under momentum the bar eases a fifth of the way per notification.
    view->SetScrollbarValue(0.0f);
    view->UpdateScrollbar();
    EXPECT_NEAR(view->GetScrollbarValue(), 0.2f, 1e-4f);
    view->UpdateScrollbar(true);
    EXPECT_EQ(view->GetScrollbarValue(), 1.0f);

    struct Case {
        float in;
        float out;
    };
    for (const Case c : {Case{0.0009f, 0.0f}, Case{0.001f, 0.001f}, Case{0.5f, 0.5f}, Case{0.9991f, 1.0f},
                         Case{42.0f, 1.0f}, Case{-3.0f, 0.0f}, Case{std::nanf(""), 0.0f}}) {
        view->SetScrollbarValue(c.in);
        EXPECT_EQ(view->GetScrollbarValue(), c.out) << c.in;
    }

    // A list whose scroll range is zero reads 0 wherever it stands.
    view->SetDataList(Records(kScreenful));
    scroll->MoveRelative({0, 30, 0});
    view->UpdateScrollbar(true);
    EXPECT_EQ(view->GetScrollbarValue(), 0.0f);
}

TEST_F(ListViewTest, OnlyAClipChangeOfMoreThanOneUnitMovesTheBeginPosition) {
    Build();
    view->SetDataList(Records(100));
    const Vector3 begin = view->scrollBeginPos;
    panel->SetBaseClipRegion({0, 0, 600, kClipHeight + 1.0f});
    scroll->MoveRelative({0, 1, 0});  // any move runs a wrap pass
    EXPECT_EQ(view->scrollBeginPos, begin);
    panel->SetBaseClipRegion({0, 0, 600, kClipHeight + 3.0f});
    scroll->MoveRelative({0, 1, 0});
    EXPECT_NE(view->scrollBeginPos, begin);
    EXPECT_FLOAT_EQ(view->oldClipRegion.height, kClipHeight + 3.0f);
}

TEST_F(ListViewTest, AHorizontalListRunsRightwardFromItsLeftEdge) {
    Build(true);
    auto one = Records(1);
    view->SetDataList(one);
    EXPECT_EQ(wrap->minIndex, 0);
    EXPECT_EQ(wrap->maxIndex, 0);
    const auto records = Records(40);
    view->SetDataList(records);
    EXPECT_EQ(wrap->maxIndex, 39);
    ASSERT_EQ(view->itemList.size(), static_cast<std::size_t>(kMaxRows));
    for (int i = 0; i < 25; ++i) scroll->MoveRelative({-40, 0, 0});  // content to the left
    ExpectRowsBoundToTheirPlaces(records);
    view->SortToShowPerfectly(1035);
    const float right = panel->WorldCorners()[2].x;
    EXPECT_NEAR(view->GetItem(1035)->node()->Position().x + kRow / 2, right, 1e-3f);
    ExpectRowsBoundToTheirPlaces(records);
}

TEST_F(ListViewTest, TheRowActsStartOnlyWhenRowsExist) {
    Build();
    view->itemScaleAct = true;
    view->distLimit = 200.0f;
    view->scaleMax = 0.5f;
    view->SetEnabled(false);
    view->SetEnabled(true);
    EXPECT_EQ(view->RoutineCount(), 0u);  // no rows yet
    view->SetDataList(Records(20));
    view->SetEnabled(false);
    view->SetEnabled(true);
    EXPECT_EQ(view->RoutineCount(), 1u);
    view->SetEnabled(false);
    view->SetEnabled(true);  // restarted, not doubled
    EXPECT_EQ(view->RoutineCount(), 1u);
    // The row at the centre line (world y 0) is scaled by 1 + scaleMax, rows far off by 1.
    for (TestRow* row : Rows()) {
        const float y = std::fabs(row->node()->Position().y);
        const float expected = y < 200.0f ? 1.0f + 0.5f * ((200.0f - y) / 200.0f) * ((200.0f - y) / 200.0f) : 1.0f;
        EXPECT_NEAR(row->node()->LocalScale().x, expected, 1e-4f) << row->node()->Name();
    }
}

TEST_F(ListViewTest, MoveVisualShiftsTheRecordedChildrenFromTheirPlaces) {
    Build();
    Node* rowNode = Node::Create("Row", root);
    Node* a = Node::Create("A", rowNode);
    a->SetLocalPosition({5, 7, 0});
    Node* mark = Node::Create("Mark", root);
    mark->SetLocalPosition({-30, 0, 0});
    auto* row = rowNode->AddComponent<TestRow>();
    row->moveLimitMark = mark;
    row->Init(3, view);
    EXPECT_EQ(row->WrapIndex(), 3);
    EXPECT_FLOAT_EQ(row->moveLimit, 30.0f);
    row->MoveVisual(12);
    EXPECT_EQ(a->LocalPosition(), (Vector3{17, 7, 0}));
    a->SetLocalPosition({17, 9, 0});
    row->MoveVisual(-4);
    EXPECT_EQ(a->LocalPosition(), (Vector3{1, 9, 0}));
    row->SetScale(2.0f);
    EXPECT_EQ(rowNode->LocalScale(), (Vector3{2, 2, 2}));
}

TEST_F(ListViewTest, PaddedSoftEdgesCountForTheRowsButTheListStartsBelowThem) {
    Build(false, kClipHeight, false);
    panel->SetClipping(ui::Clipping::Soft);
    panel->SetClipSoftness({0, 100});
    panel->SetSoftBorderPadding(true);  // the final region is 600 high: the base region and 100 of soft edges
    view->Init();
    const auto records = Records(100);
    view->SetDataList(records, true);  // at the begin position
    EXPECT_EQ(view->itemList.size(), static_cast<std::size_t>(600 / kRow + 4));
    EXPECT_NEAR(RowTop(1000), kClipHeight / 2, 1e-3f);  // the base region's top, not the final one's
    ExpectRowsBoundToTheirPlaces(records);
    // The row across the lower soft edge ends 50 past it: shown only when that much softness is allowed.
    EXPECT_NEAR(RowBottom(1005), ClipBottom() - 50, 1e-3f);
    EXPECT_FALSE(view->IsItemShown(1005, 0.0f));
    EXPECT_FALSE(view->IsItemShown(1005, 49.0f));
    EXPECT_TRUE(view->IsItemShown(1005, 50.0f));
}

// --- the set-up with a list, and centring ---

class ListViewWithListTest : public ListViewTest {
protected:
    // A list view set up with its records: a centring component on the recycler node, and
    // the hooks recorded.
    void BuildWithList() {
        Build(false, kClipHeight, false);
        centring = wrap->node()->AddComponent<ui::CenterOnChild>();
        view->onBeforeCreatingItems = [this] { journal.push_back("before:" + std::to_string(view->itemList.size())); };
        view->onFocusItem = [this](ScrollViewItemBase* row) {
            journal.push_back("focus:" + std::to_string(row && row->data ? row->data->dataID : -1));
        };
    }
    float ClipCentre() const { return 0.5f * (ClipTop() + ClipBottom()); }
    float RowCentre(int id) const { return view->GetItem(id)->node()->Position().y; }

    ui::CenterOnChild* centring = nullptr;
    std::vector<std::string> journal;
};

TEST_F(ListViewWithListTest, RowsAreMadeAFrameLaterOnceTheRecyclerIsSetUp) {
    BuildWithList();
    view->Init({});  // an empty list: nothing at all
    engine.Steps(3);
    EXPECT_EQ(instantiated, 0);
    EXPECT_TRUE(journal.empty());

    wrap->node()->SetActive(false);  // the recycler has not set itself up yet
    const auto records = Records(30);
    view->Init(records);
    EXPECT_EQ(instantiated, 5);  // the pool at once
    EXPECT_TRUE(view->itemList.empty());
    engine.Steps(3);
    EXPECT_TRUE(view->itemList.empty());
    EXPECT_TRUE(journal.empty());
    wrap->node()->SetActive(true);
    engine.Step();
    EXPECT_EQ(journal, (std::vector<std::string>{"before:0"}));
    EXPECT_EQ(view->itemList.size(), static_cast<std::size_t>(kMaxRows));
    ExpectRowsBoundToTheirPlaces(records);
    EXPECT_EQ(view->curCenterDataIndex, -1);  // nothing asked to be centred
    engine.Steps(3);
    EXPECT_EQ(journal.size(), 1u);  // once
}

TEST_F(ListViewWithListTest, TheGivenRecordIsCentredAndPrevAndNextMoveTheFocusWithinTheList) {
    BuildWithList();
    const auto records = Records(30);
    view->Init(records, 12, false);
    EXPECT_TRUE(view->itemList.empty());  // deferred to the next frame
    engine.Step();
    EXPECT_NEAR(RowCentre(1012), ClipCentre(), 1e-3f);
    EXPECT_EQ(view->curCenterDataIndex, 12);
    EXPECT_EQ(journal, (std::vector<std::string>{"before:0", "focus:1012"}));
    ExpectRowsBoundToTheirPlaces(records);

    view->CenterOnNext();
    engine.Steps(120);  // the spring settles
    EXPECT_NEAR(RowCentre(1013), ClipCentre(), 1e-2f);
    EXPECT_EQ(view->curCenterDataIndex, 13);
    view->CenterOnPrev();
    view->CenterOnPrev();
    engine.Step(0.75);  // a stalled frame
    engine.Steps(120);
    EXPECT_NEAR(RowCentre(1011), ClipCentre(), 1e-2f);
    EXPECT_EQ(view->curCenterDataIndex, 11);
    ExpectRowsBoundToTheirPlaces(records);

    // Jumping far away, then to either end: there is no record before the first or after the last.
    view->CenterOnDirectly(1029);
    EXPECT_NEAR(RowCentre(1029), ClipCentre(), 1e-3f);
    EXPECT_EQ(view->curCenterDataIndex, 29);
    ExpectRowsBoundToTheirPlaces(records);
    journal.clear();
    view->CenterOnNext();
    EXPECT_TRUE(journal.empty());
    view->CenterOnDirectly(1000);
    view->CenterOnPrev();
    EXPECT_EQ(journal, (std::vector<std::string>{"focus:1000"}));
    EXPECT_EQ(view->curCenterDataIndex, 0);
}

TEST_F(ListViewWithListTest, ATargetToSortIntoViewEndsWhollyShownAtTheBottomEdge) {
    BuildWithList();
    view->InitWithSortToShowTarget(Records(30), 1020);
    engine.Step();
    ASSERT_TRUE(view->IsItemShown(1020, 0.0f));
    EXPECT_NEAR(RowBottom(1020), ClipBottom(), 1e-3f);
    EXPECT_EQ(view->curCenterDataIndex, -1);
}

}  // namespace
}  // namespace screens_test
