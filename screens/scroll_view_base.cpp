#include "screens/scroll_view_base.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "foundation/easing_util.h"
#include "foundation/log_wrapper.h"
#include "platform/engine/log.h"
#include "platform/engine/node.h"
#include "platform/engine/resources.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/text_format.h"
#include "platform/ui/center_on_child.h"
#include "platform/ui/progress_bar.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/widget.h"

using platform::Node;
using platform::Vector3;
namespace ui = platform::ui;

namespace {
std::string VectorText(const Vector3& v) { return platform::Format("({0:F2}, {1:F2}, {2:F2})", v.x, v.y, v.z); }
}  // namespace

// --- ScrollViewItemBase ---

void ScrollViewItemBase::Init(int wrapIndex, ScrollViewBase* owner) {
    scrollView = owner;
    wrapIndex_ = wrapIndex;
    if (Node* mark = moveLimitMark.Get()) {
        moveLimit = std::fabs(mark->LocalPosition().x);
        children.clear();
        childrenOriginLocalPos.clear();
        for (Node* child : node()->Children()) {
            children.emplace_back(child);
            childrenOriginLocalPos.push_back(child->LocalPosition());
        }
    }
}

void ScrollViewItemBase::SetData(Data record) { data = std::move(record); }

void ScrollViewItemBase::SetScale(float factor) {
    if (Node* target = GetScaleTarget()) target->SetLocalScale({factor, factor, factor});
}

Node* ScrollViewItemBase::GetScaleTarget() { return node(); }

void ScrollViewItemBase::MoveVisual(float moveX) {
    if (moveX == curMoveX) return;
    curMoveX = moveX;
    for (std::size_t i = 0; i < children.size() && i < childrenOriginLocalPos.size(); ++i) {
        Node* child = children[i].Get();
        if (!child) continue;
        const Vector3 p = child->LocalPosition();
        child->SetLocalPosition({childrenOriginLocalPos[i].x + moveX, p.y, p.z});
    }
}

// --- CustomWrapContent ---

void CustomWrapContent::Wrap() {
    RowRecycler::Wrap();
    const std::function<void()> action = onWrapContent;
    if (action) action();
}

// --- ScrollViewBase: geometry ---

bool ScrollViewBase::IsVertical() const {
    const ui::ScrollView* v = scrollView.Get();
    return v && v->movement == ui::ScrollView::Movement::Vertical;
}

int ScrollViewBase::GetItemVisualSize() const {
    const ui::RowRecycler* w = wrapContent.Get();
    return w ? w->Spacing() : 1;
}

float ScrollViewBase::RowSize() const { return static_cast<float>(std::max(GetItemVisualSize(), 1)); }

ui::ClipRegion ScrollViewBase::ClipRegion() const {
    const ui::ScrollView* v = scrollView.Get();
    const ui::Panel* p = v ? v->GetPanel() : nullptr;
    if (!p) return {};
    ui::ClipRegion r = p->FinalClipRegion();
    if (p->GetClipping() == ui::Clipping::Soft && p->SoftBorderPadding()) {
        r.width -= p->ClipSoftness().x;
        r.height -= p->ClipSoftness().y;
    }
    return r;
}

ui::Panel* ScrollViewBase::WrapPanel() const {
    ui::RowRecycler* w = wrapContent.Get();
    if (!w) return nullptr;
    if (ui::Panel* p = w->GetPanel()) return p;
    Node* parent = w->node()->Parent();
    return parent ? parent->GetComponentInParent<ui::Panel>() : nullptr;
}

float ScrollViewBase::ClipAreaSize() const {
    const ui::RowRecycler* w = wrapContent.Get();
    const ui::Panel* p = w ? w->node()->GetComponentInParent<ui::Panel>() : nullptr;
    if (!p) return 0.0f;
    const ui::ClipRegion r = p->FinalClipRegion();
    return IsVertical() ? r.height : r.width;
}

std::array<Vector3, 4> ScrollViewBase::ClipCornersInWrapSpace() const {
    std::array<Vector3, 4> out{};
    const ui::Panel* p = WrapPanel();
    const ui::RowRecycler* w = wrapContent.Get();
    if (!p || !w) return out;
    const auto corners = p->WorldCorners();
    for (std::size_t i = 0; i < 4; ++i) out[i] = w->node()->InverseTransformPoint(corners[i]);
    return out;
}

bool ScrollViewBase::AllItemsFit() const {
    return ClipAreaSize() >= static_cast<float>(itemDataList.size()) * RowSize();
}

Vector3 ScrollViewBase::GetScrollViewPos() const {
    const ui::ScrollView* v = scrollView.Get();
    return v ? v->node()->LocalPosition() : Vector3{};
}

// --- set-up and pool ---

void ScrollViewBase::Init() {
    if (!scrollView || !wrapContent || !itemTemplate)
        throw platform::InvalidOperationException("ScrollViewBase.Init: the scroll view, row recycler and row template must be set");
    oldClipRegion = ClipRegion();
    if (auto* custom = dynamic_cast<CustomWrapContent*>(wrapContent.Get())) {
        platform::Handle<ScrollViewBase> self(this);
        custom->onWrapContent = [self] {
            if (ScrollViewBase* v = self.Get()) v->OnResizeClip();
        };
    }
    originScrollViewLocalPos = scrollView->node()->LocalPosition();
    BuildPool();
    if (scrollbar) {
        scrollView->onMomentumMove.Remove(momentumId_);
        momentumId_ = scrollView->onMomentumMove.Add([this] { UpdateScrollbar(false); }, this);
    }
}

void ScrollViewBase::BuildPool() {
    if (!poolItemParent) {
        Node* pool = Node::Create("ItemPool", node());
        pool->SetLocalPosition({});
        pool->SetLocalScale(Vector3::One());
        poolItemParent = pool;
    }
    for (int i = 0; i < itemPoolSize; ++i) CreatePoolItem();
}

void ScrollViewBase::Init(std::vector<Data> list) { InitWith(std::move(list), -1, itemScaleAct, -1); }

void ScrollViewBase::Init(std::vector<Data> list, int centerIndex, bool scaleAct) {
    InitWith(std::move(list), centerIndex, scaleAct, -1);
}

void ScrollViewBase::InitWithSortToShowTarget(std::vector<Data> list, int targetDataID) {
    InitWith(std::move(list), -1, itemScaleAct, targetDataID);
}

void ScrollViewBase::InitWith(std::vector<Data> list, int centerIndex, bool scaleAct, int sortId) {
    if (list.empty()) return;
    if (!scrollView || !wrapContent || !itemTemplate)
        throw platform::InvalidOperationException("ScrollViewBase.Init: the scroll view, row recycler and row template must be set");
    originScrollViewLocalPos = scrollView->node()->LocalPosition();
    itemDataList = std::move(list);
    dataIndexForCenterOn = centerIndex;
    itemScaleAct = scaleAct;
    dataIdForSort = sortId;
    BuildPool();
    StopRoutine("FirstFill");
    StartRoutine(FirstFill(), "FirstFill");
}

platform::Routine ScrollViewBase::FirstFill() {
    do {
        co_await platform::NextFrame();
    } while (wrapContent && !(wrapContent->IsActiveAndEnabled() && wrapContent->GetScrollView()));
    if (!wrapContent || !scrollView) co_return;
    const std::function<void()> before = onBeforeCreatingItems;
    if (before) before();
    CreateItems();
    scrollBeginPos = GetScrollViewPos();
    if (!centerOnChild) centerOnChild = wrapContent->node()->GetComponent<ui::CenterOnChild>();
    if (ui::CenterOnChild* centring = centerOnChild.Get()) {
        platform::Handle<ScrollViewBase> self(this);
        centring->onCenter = [self](Node* row) {
            if (ScrollViewBase* v = self.Get()) v->OnCenterItem(row);
        };
    }
    if (dataIndexForCenterOn >= 0 && static_cast<std::size_t>(dataIndexForCenterOn) < itemDataList.size())
        if (const Data& record = itemDataList[static_cast<std::size_t>(dataIndexForCenterOn)])
            CenterOnDirectly(record->dataID);
    if (dataIdForSort >= 0) SortToShowPerfectly(dataIdForSort);
    StartActs();
}

void ScrollViewBase::OnCenterItem(Node* row) {
    for (const auto& h : itemList) {
        ScrollViewItemBase* item = h.Get();
        if (!item || item->node() != row) continue;
        if (item->data) curCenterDataIndex = IndexOfData(item->data->dataID);
        const std::function<void(ScrollViewItemBase*)> focus = onFocusItem;
        if (focus) focus(item);
        return;
    }
}

void ScrollViewBase::CenterOnDirectly(int dataID) {
    if (IndexOfData(dataID) < 0 || itemList.empty() || !scrollView) return;
    ignoreSetData = true;
    ResetPosition();
    const auto corners = ClipCornersInWrapSpace();
    const Vector3 centre = (corners[0] + corners[2]) * 0.5f;
    const Vector3 t = VirtualPositionOf(dataID);
    Move(IsVertical() ? centre.y - t.y : centre.x - t.x);
    ignoreSetData = false;
    UpdateAllItem();
    if (ui::CenterOnChild* centring = centerOnChild.Get())
        if (ScrollViewItemBase* item = GetItem(dataID)) centring->CenterOn(item->node());
}

void ScrollViewBase::CenterOnPrev() { CenterOnStep(-1); }
void ScrollViewBase::CenterOnNext() { CenterOnStep(1); }

void ScrollViewBase::CenterOnStep(int step) {
    if (curCenterDataIndex < 0) return;
    const long long index = static_cast<long long>(curCenterDataIndex) + step;
    if (index < 0 || index >= static_cast<long long>(itemDataList.size())) return;
    const Data& record = itemDataList[static_cast<std::size_t>(index)];
    if (!record) return;
    ui::CenterOnChild* centring = centerOnChild.Get();
    ScrollViewItemBase* item = GetItem(record->dataID);
    if (centring && item)
        centring->CenterOn(item->node());
    else
        CenterOnDirectly(record->dataID);
}

void ScrollViewBase::Attach(Node* child, Node* parent) {
    child->SetParent(parent, false);
    child->SetLocalPosition({});
    child->SetLocalScale(Vector3::One());
}

ScrollViewItemBase* ScrollViewBase::CreatePoolItem() {
    Node* row = itemTemplate->Instantiate(poolItemParent.Get());
    auto* item = row->GetComponent<ScrollViewItemBase>();
    if (!item) {
        row->SetActive(false);
        platform::Destroy(row);
        throw platform::InvalidOperationException("ScrollViewBase: the row template carries no ScrollViewItemBase");
    }
    Attach(row, poolItemParent.Get());
    row->SetActive(false);
    itemPool.push_back({false, item});
    return item;
}

ScrollViewItemBase* ScrollViewBase::PopItem() {
    PoolItemInfo* entry = nullptr;
    for (auto& e : itemPool)
        if (!e.isUsing && e.item) {
            entry = &e;
            break;
        }
    if (!entry) {
        CreatePoolItem();
        entry = &itemPool.back();
    }
    ScrollViewItemBase* item = entry->item.Get();
    item->node()->SetActive(true);
    entry->isUsing = true;
    return item;
}

void ScrollViewBase::PushItem(ScrollViewItemBase* item) {
    auto it = std::find_if(itemPool.begin(), itemPool.end(),
                           [item](const PoolItemInfo& e) { return item && e.item.Get() == item; });
    if (it == itemPool.end()) {
        LogWrapper::Log("PushItem -> -1 == _index");
        return;
    }
    if (Node* pool = poolItemParent.Get()) Attach(item->node(), pool);
    item->node()->SetActive(false);
    it->isUsing = false;
}

void ScrollViewBase::Clear() {
    itemDataList.clear();
    for (const auto& h : itemList)
        if (ScrollViewItemBase* item = h.Get()) PushItem(item);
    itemList.clear();
}

// --- filling ---

void ScrollViewBase::CreateItems() {
    ui::RowRecycler* wrap = wrapContent.Get();
    const std::size_t n = itemDataList.size();
    if (n < itemList.size()) {
        while (itemList.size() > n) {
            if (ScrollViewItemBase* item = itemList.back().Get()) PushItem(item);
            itemList.pop_back();
        }
    } else {
        const double fitted = std::floor(static_cast<double>(ClipAreaSize()) / RowSize());
        const long long m = std::clamp(std::isfinite(fitted) ? static_cast<long long>(fitted) : 0LL, 0LL,
                                       static_cast<long long>(INT_MAX) - 4) + 4;
        const long long need = static_cast<long long>(n) - static_cast<long long>(itemList.size());
        if (need >= 1 && m >= 1) {
            for (long long k = 0; k < need && k < m; ++k) {
                ScrollViewItemBase* item = PopItem();
                Attach(item->node(), wrap->node());
                item->node()->SetName(platform::Format("{0:00}", static_cast<int>(k)));
                item->Init(static_cast<int>(k), this);
                itemList.emplace_back(item);
            }
        }
    }
    for (const auto& h : itemList)
        if (ScrollViewItemBase* item = h.Get())
            if (auto* drag = item->node()->GetComponent<ui::DragScrollView>()) drag->SetScrollView(scrollView.Get());
    const int count = static_cast<int>(n);
    if (IsVertical()) {
        wrap->minIndex = -std::max(count - 1, 1);
        wrap->maxIndex = 0;
    } else {
        wrap->minIndex = 0;
        wrap->maxIndex = count - 1;
    }
    platform::Handle<ScrollViewBase> self(this);
    wrap->onInitializeItem = [self](Node* row, int rowPosition, int virtualIndex) {
        if (ScrollViewBase* v = self.Get()) v->OnUpdateListItem(row, rowPosition, virtualIndex);
    };
    wrap->SortAlphabetically();
    if (AllItemsFit()) scrollView->disableDragIfFits = true;
}

void ScrollViewBase::OnUpdateListItem(Node* /*row*/, int rowPosition, int virtualIndex) {
    const long long k = std::llabs(static_cast<long long>(virtualIndex));
    if (k >= static_cast<long long>(itemDataList.size())) return;
    if (rowPosition < 0 || static_cast<std::size_t>(rowPosition) >= itemList.size()) return;
    ScrollViewItemBase* item = itemList[static_cast<std::size_t>(rowPosition)].Get();
    if (!item) return;
    const Data& record = itemDataList[static_cast<std::size_t>(k)];
    if (ignoreSetData)
        item->data = record;
    else
        item->SetData(record);
}

void ScrollViewBase::SetDataList(std::vector<Data> list, bool resetPos) {
    Clear();
    ignoreSetData = true;
    itemDataList = std::move(list);
    CreateItems();
    const Vector3 p = GetScrollViewPos();
    ResetPosition();
    SetBeginPostion();
    if (!resetPos) {
        MoveTo(p);
        if (AllItemsFit())
            ResetPosition();
        else if (IsLastItemBeyondStart())
            AttachLastItemToEnd();
    }
    ignoreSetData = false;
    UpdateAllItem();
}

void ScrollViewBase::RemoveData(int dataID) {
    const int index = IndexOfData(dataID);
    if (index < 0) return;
    std::vector<Data> rest = itemDataList;
    rest.erase(rest.begin() + index);
    SetDataList(std::move(rest), false);
}

void ScrollViewBase::ResetPosition() {
    ui::ScrollView* v = scrollView.Get();
    ui::RowRecycler* wrap = wrapContent.Get();
    v->DisableSpring();
    v->MoveRelative(originScrollViewLocalPos - v->node()->LocalPosition());
    const float s = RowSize();
    const bool vertical = IsVertical();
    const auto rows = wrap->node()->Children();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const float k = static_cast<float>(i);
        rows[i]->SetLocalPosition(vertical ? Vector3{0.0f, -k * s, 0.0f} : Vector3{k * s, 0.0f, 0.0f});
        rows[i]->SetActive(true);
    }
    wrap->SortBasedOnScrollMovement();
}

void ScrollViewBase::SetBeginPostion() {
    ui::ScrollView* v = scrollView.Get();
    const ui::Bounds b = v->GetBounds();
    const float top = b.center.y + b.extents.y;
    const ui::ClipRegion c = ClipRegion();
    // Only the height moves: the scroll view's own x and z stay where the layout put them.
    v->MoveRelative({0.0f, c.y + 0.5f * c.height - top, 0.0f});
    scrollBeginPos = v->node()->LocalPosition();
    SetScrollbarValue(0.0f);
}

void ScrollViewBase::OnResizeClip() {
    const ui::ClipRegion r = ClipRegion();
    if (std::fabs(r.width - oldClipRegion.width) > 1.0f || std::fabs(r.height - oldClipRegion.height) > 1.0f) {
        // Recorded first: the begin-position move runs another wrap pass, which must see no change.
        oldClipRegion = r;
        SetBeginPostion();
    }
}

// --- moving ---

void ScrollViewBase::Move(float amount) {
    ui::ScrollView* v = scrollView.Get();
    if (v && std::isfinite(amount) && amount != 0.0f) {
        const bool vertical = IsVertical();
        float step = amount > 0.0f ? RowSize() : -RowSize();
        while (amount != 0.0f) {
            if (std::fabs(amount) < std::fabs(step)) step = amount;
            const float rest = amount - step;
            if (rest == amount) step = amount;  // too large to step: the remainder in one move
            v->MoveRelative(vertical ? Vector3{0.0f, step, 0.0f} : Vector3{step, 0.0f, 0.0f});
            amount = rest == amount ? 0.0f : rest;
        }
    }
    UpdateScrollbar(true);
}

void ScrollViewBase::MoveTo(const Vector3& position) {
    const Vector3 cur = GetScrollViewPos();
    Move(IsVertical() ? position.y - cur.y : position.x - cur.x);
}

void ScrollViewBase::MoveDirectly(const Vector3& position) {
    ignoreSetData = true;
    ResetPosition();
    MoveTo(position);
    const bool vertical = IsVertical();
    scrollView->RestrictWithinBounds(true, !vertical, vertical);
    ignoreSetData = false;
    UpdateAllItem();
}

// --- rows and records ---

void ScrollViewBase::UpdateAllItem() {
    for (const auto& h : itemList) {
        ScrollViewItemBase* item = h.Get();
        if (!item || !item->data) continue;
        if (Data record = GetData(item->data->dataID)) item->SetData(std::move(record));
    }
}

int ScrollViewBase::IndexOfData(int dataID) const {
    for (std::size_t i = 0; i < itemDataList.size(); ++i)
        if (itemDataList[i] && itemDataList[i]->dataID == dataID) return static_cast<int>(i);
    return -1;
}

ScrollViewBase::Data ScrollViewBase::GetData(int dataID) const {
    const int index = IndexOfData(dataID);
    return index < 0 ? nullptr : itemDataList[static_cast<std::size_t>(index)];
}

ScrollViewItemBase* ScrollViewBase::GetItem(int dataID) const {
    for (const auto& h : itemList)
        if (ScrollViewItemBase* item = h.Get(); item && item->data && item->data->dataID == dataID) return item;
    return nullptr;
}

ScrollViewItemBase* ScrollViewBase::LastDataItem() const {
    if (itemDataList.empty() || !itemDataList.back()) return nullptr;
    return GetItem(itemDataList.back()->dataID);
}

bool ScrollViewBase::IsLastItemBeyondStart() const {
    const ScrollViewItemBase* item = LastDataItem();
    if (!item) return false;
    const Vector3 r = item->node()->LocalPosition();
    const Vector3 c = ClipCornersInWrapSpace()[1];
    const float half = 0.5f * RowSize();
    return IsVertical() ? c.y <= r.y + half : c.x >= r.x - half;
}

void ScrollViewBase::AttachLastItemToEnd() {
    const ScrollViewItemBase* item = LastDataItem();
    if (!item) return;
    const Vector3 r = item->node()->LocalPosition();
    const Vector3 c = ClipCornersInWrapSpace()[3];
    const float half = 0.5f * RowSize();
    Move(IsVertical() ? (c.y + half) - r.y : (c.x - half) - r.x);
}

Vector3 ScrollViewBase::ItemPositionInWrapSpace(const ScrollViewItemBase* item) const {
    const Node* wrapNode = wrapContent->node();
    const Vector3 world = item->node()->Position();
    const Vector3 result = wrapNode->InverseTransformPoint(world);
    platform::Log::Debug(platform::Format("item: {0}, itemPos: {1}, wrapContentPos: {2}, result: {3}, visualHalfSize: {4}",
                                          item->node()->Name(), VectorText(world), VectorText(wrapNode->Position()),
                                          VectorText(result), 0.5f * static_cast<float>(GetItemVisualSize())));
    return result;
}

bool ScrollViewBase::IsItemShown(int dataID, float softness) const {
    const ScrollViewItemBase* item = GetItem(dataID);
    if (!item) return false;
    const Vector3 q = ItemPositionInWrapSpace(item);
    const float h = 0.5f * static_cast<float>(GetItemVisualSize());
    const auto c = ClipCornersInWrapSpace();
    const Vector3& bl = c[0];
    const Vector3& tr = c[2];
    if (!IsVertical()) return bl.x - softness <= q.x - h && q.x + h <= tr.x + softness;
    const bool shown = q.y - h >= bl.y - softness && q.y + h <= tr.y + softness;
    platform::Log::Debug(platform::Format("ID: {0} isShow: {1}, bottom: {2}, top: {3}, areaBottom: {4}, areaTop: {5}",
                                          dataID, shown, q.y - h, q.y + h, bl.y, tr.y));
    return shown;
}

bool ScrollViewBase::FirstShownDataID(int& dataID) const {
    bool any = false;
    for (const auto& h : itemList) {
        const ScrollViewItemBase* item = h.Get();
        if (!item || !item->data) continue;
        const int id = item->data->dataID;
        if (!IsItemShown(id, 0.0f)) continue;
        if (!any || id < dataID) dataID = id;
        any = true;
    }
    return any;
}

Vector3 ScrollViewBase::VirtualPositionOf(int dataID) const {
    const int k = IndexOfData(dataID);
    const ScrollViewItemBase* first = itemList.empty() ? nullptr : itemList.front().Get();
    const Vector3 f = first ? first->node()->LocalPosition() : Vector3{};
    const float offset = static_cast<float>(k) * RowSize();
    return IsVertical() ? f - Vector3{0.0f, offset, 0.0f} : f + Vector3{offset, 0.0f, 0.0f};
}

void ScrollViewBase::SortToShowPerfectly(int dataID) {
    if (IsItemShown(dataID, 0.0f)) return;
    if (IndexOfData(dataID) < 0 || itemList.empty()) return;  // not in the list: nothing to show
    ignoreSetData = true;
    int first = 0;
    if (!FirstShownDataID(first)) {
        platform::Log::Info("***********0 == _visableItemList.Count************");
        ignoreSetData = false;  // the list stays as it is and draws as usual
        return;
    }
    const float h = 0.5f * static_cast<float>(GetItemVisualSize());
    GetAmountForSortToClipArea align;
    if (IsVertical()) {
        if (first < dataID)
            align = [this, h](const Vector3& t) { return ClipCornersInWrapSpace()[0].y - (t.y - h); };  // bottom
        else
            align = [this, h](const Vector3& t) { return ClipCornersInWrapSpace()[2].y - (t.y + h); };  // top
    } else {
        if (first < dataID)
            align = [this, h](const Vector3& t) { return ClipCornersInWrapSpace()[2].x - (t.x + h); };  // right
        else
            align = [this, h](const Vector3& t) { return ClipCornersInWrapSpace()[0].x - (t.x - h); };  // left
    }
    ResetPosition();
    Move(align(VirtualPositionOf(dataID)));
    ignoreSetData = false;
    UpdateAllItem();
}

// --- scroll bar ---

float ScrollViewBase::EndPosition() const {
    const ui::Panel* p = scrollView ? scrollView->GetPanel() : nullptr;
    const platform::Vector2 view = p ? p->ViewSize() : platform::Vector2{};
    const float total = RowSize() * static_cast<float>(itemDataList.size());
    return IsVertical() ? total - view.y + scrollBeginPos.y : total - view.x - std::fabs(scrollBeginPos.x);
}

void ScrollViewBase::UpdateScrollbar(bool directly) {
    const ui::ScrollView* v = scrollView.Get();
    if (!v) return;
    const Vector3 p = v->node()->LocalPosition();
    const Vector3& b = scrollBeginPos;
    const float end = EndPosition();
    float value = 0.0f;
    if (v->movement == ui::ScrollView::Movement::Vertical)
        value = (p.y - b.y) / (end - b.y);
    else if (v->movement == ui::ScrollView::Movement::Horizontal)
        value = (p.x - b.x) / (b.x - end);
    if (!std::isfinite(value)) value = 0.0f;  // a zero scroll range
    value = std::clamp(value, 0.0f, 100.0f);
    if (!directly) {
        const float current = GetScrollbarValue();
        value = current + (value - current) * 0.2f;
    }
    SetScrollbarValue(value);
}

float ScrollViewBase::GetScrollbarValue() const {
    const ui::ScrollBar* bar = scrollbar.Get();
    return bar ? bar->Value() : 0.0f;
}

void ScrollViewBase::SetScrollbarValue(float value) {
    ui::ScrollBar* bar = scrollbar.Get();
    if (!bar) return;
    if (!(value >= 0.001f)) value = 0.0f;  // NaN too
    if (value > 0.999f) value = 1.0f;
    bar->SetValue(value);
}

// --- acts ---

void ScrollViewBase::OnEnable() { StartActs(); }

void ScrollViewBase::StartActs() {
    if (itemList.empty()) return;
    if (itemScaleAct) {
        StopRoutine("ActItemScale");
        StartRoutine(ActItemScale(), "ActItemScale");
    }
    if (itemDistanceAct) {
        StopRoutine("ActItemDistance");
        StartRoutine(ActItemDistance(), "ActItemDistance");
    }
}

platform::Routine ScrollViewBase::ActItemScale() {
    while (true) {
        const bool vertical = IsVertical();
        for (const auto& h : itemList) {
            ScrollViewItemBase* item = h.Get();
            if (!item) continue;
            Node* target = item->GetScaleTarget();
            if (!target) continue;
            const Vector3 world = target->Position();
            const float a = std::fabs(vertical ? world.y : world.x);
            const float factor = a < distLimit
                                     ? EasingUtil::QuadIn(distLimit - a, 1.0f, scaleMax, distLimit) * scaleFactor
                                     : scaleFactor;
            item->SetScale(factor);
        }
        co_await platform::NextFrame();
    }
}

platform::Routine ScrollViewBase::ActItemDistance() {
    Node* centre = centerMark.Get();
    Node* farthest = maxDistanceMark.Get();
    if (!centre || !farthest) co_return;
    const Vector3 c = centre->Position();
    const Vector3 m = farthest->Position();
    const float span = std::fabs(c.x - m.x);
    // Marks at the same x give no scale: the rows then stay in place.
    const float rate = span > 0.0f ? 1.0f / span : 0.0f;
    while (true) {
        for (const auto& h : itemList) {
            ScrollViewItemBase* item = h.Get();
            if (!item) continue;
            const float x = item->node()->Position().x;
            const float d = std::min(std::fabs(x - c.x) * rate, 1.0f) * item->moveLimit;
            item->MoveVisual(x < c.x ? -d : d);
        }
        co_await platform::NextFrame();
    }
}
