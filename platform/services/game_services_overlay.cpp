#include "platform/services/game_services_overlay.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <memory>
#include <utility>

#include "platform/engine/collider.h"
#include "platform/engine/engine.h"
#include "platform/engine/node.h"
#include "platform/runtime/number_text.h"
#include "platform/services/local_game_services.h"
#include "platform/ui/button.h"
#include "platform/ui/input_blocker.h"
#include "platform/ui/label.h"
#include "platform/ui/localization.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/sprite.h"
#include "platform/ui/widget.h"

namespace platform {
namespace {

// Layout, in UI units (the window is centred on the screen).
constexpr float kWindowWidth = 600;
constexpr float kWindowHeight = 1000;
constexpr float kTitleY = 440;
constexpr float kSubtitleY = 385;
constexpr float kListY = 20;  // centre of the list's clip area
constexpr float kListWidth = 540;
constexpr float kListHeight = 640;
constexpr float kRowHeight = 64;
constexpr float kCloseY = -420;

struct State {
    Engine::HookId hook = 0;
    Handle<Node> root;
    Handle<ui::Label> title;
    Handle<ui::Label> subtitle;
    Handle<ui::Label> status;
    Handle<Node> content;
    Handle<ui::Button> close;
    std::optional<GameServicesScreenRequest> shown;
    std::size_t lastOpenCount = 0;
    std::uint64_t serial = 0;  // goes up with every screen presented; late answers check it
};

State& S() {
    static State state;
    return state;
}

Node* Child(const char* name, Node* parent) {
    Node* n = Node::Create(name, parent);
    n->SetLayer(kUiLayer);
    return n;
}

ui::Label* AddLabel(Node* parent, const char* name, Vector3 position, Vector2 size, int fontSize,
                    ui::TextAlignment alignment = ui::TextAlignment::Center, int depth = 2) {
    Node* n = Child(name, parent);
    n->SetLocalPosition(position);
    auto* label = n->AddComponent<ui::Label>();
    label->SetSize(size.x, size.y);
    label->SetFontSize(fontSize);
    label->SetAlignment(alignment);
    label->SetDepth(depth);
    return label;
}

// A translation with a broken "{0}" still shows the value.
template <class T>
std::string FormatOr(const char* key, const T& value, std::string fallback) {
    try {
        return ui::Localization::Format(key, value);
    } catch (const std::exception&) {
        return fallback;
    }
}

bool RootShowing() {
    Node* root = S().root.Get();
    return root && root->ActiveSelf() && !root->IsDestroyPending();
}

void Hide() {
    State& s = S();
    if (Node* root = s.root.Get()) {
        root->SetActive(false);
        Destroy(root);
    }
    s.root.Reset();
    s.shown.reset();
    ++s.serial;
}

void SetStatus(const char* key) {
    if (auto* status = S().status.Get()) {
        if (key)
            status->SetKey(key);
        else {
            status->SetKey({});
            status->SetText({});
        }
    }
}

void FillRows(const std::vector<GameServicesOverlay::Row>& rows) {
    Node* content = S().content.Get();
    if (!content) return;
    const float top = kListY + kListHeight / 2 - kRowHeight / 2;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        Node* row = Child("Row", content);
        row->SetLocalPosition({0, top - kRowHeight * static_cast<float>(i), 0});
        // The row's own size, so that the scroll view measures the list.
        auto* area = row->AddComponent<ui::Widget>();
        area->SetSize(kListWidth, kRowHeight);
        AddLabel(row, "Name", {-80, 0, 0}, {360, kRowHeight}, 28, ui::TextAlignment::Left)->SetText(rows[i].name);
        AddLabel(row, "Value", {180, 0, 0}, {160, kRowHeight}, 28, ui::TextAlignment::Right)->SetText(rows[i].value);
    }
}

void ShowAchievements(const std::optional<std::vector<GameServicesAchievement>>& list) {
    if (!list) {
        SetStatus(GameServicesOverlay::kLoadFailedKey);
        return;
    }
    if (list->empty()) {
        SetStatus(GameServicesOverlay::kNoAchievementsKey);
        return;
    }
    std::vector<GameServicesOverlay::Row> rows;
    rows.reserve(list->size());
    for (const GameServicesAchievement& a : *list) {
        std::string value;
        if (a.completed) {
            value = ui::Localization::Get(GameServicesOverlay::kCompletedKey);
        } else {
            // Whole percent, rounded down: 99.9 is not shown as done.
            const double percent = std::isfinite(a.percentCompleted) ? std::clamp(a.percentCompleted, 0.0, 100.0) : 0.0;
            const int whole = static_cast<int>(std::floor(percent));
            value = FormatOr(GameServicesOverlay::kPercentKey, whole, ToText(whole) + "%");
        }
        rows.push_back({a.id, std::move(value)});
    }
    SetStatus(nullptr);
    FillRows(rows);
}

void ShowLeaderboard(const GameServicesScreenRequest& request) {
    auto local = std::dynamic_pointer_cast<LocalGameServices>(GameServicesClient::Current());
    const std::optional<std::int64_t> best = local ? local->BestScore(request.leaderboardId) : std::nullopt;
    if (!best) {
        SetStatus(GameServicesOverlay::kNoScoreKey);
        return;
    }
    std::string name = local->LocalUserName();
    if (name.empty()) name = ui::Localization::Get(GameServicesOverlay::kYouKey);
    SetStatus(nullptr);
    FillRows({{std::move(name), ToText(*best, "N0")}});
}

void OnClose() {
    GameServicesScreens::Close();
    GameServicesOverlay::Sync();  // hides it, or shows the next open screen
}

void Build() {
    State& s = S();
    Node* root = Node::Create("GameServicesOverlay");
    root->SetKeptAcrossLoads(true);
    root->AddComponent<ui::UiRoot>();
    s.root = root;

    Node* screen = Child("Screen", root);
    screen->AddComponent<ui::Panel>()->SetDepth(GameServicesOverlay::kPanelDepth);

    auto* dim = Child("Dim", screen)->AddComponent<ui::Sprite>();
    dim->SetFullScreen(true);
    dim->SetColor({0, 0, 0, 0.65f});
    Child("Blocker", screen)->AddComponent<ui::InputBlocker>();

    auto* window = Child("Window", screen)->AddComponent<ui::Sprite>();
    window->SetSize(kWindowWidth, kWindowHeight);
    window->SetColor({0.14f, 0.16f, 0.22f, 1.0f});
    window->SetDepth(1);

    s.title = AddLabel(screen, "Title", {0, kTitleY, 0}, {560, 72}, 44);
    s.title->SetFont(std::string(ui::Fonts::kHeader));
    s.subtitle = AddLabel(screen, "Subtitle", {0, kSubtitleY, 0}, {560, 48}, 26);
    s.status = AddLabel(screen, "Status", {0, kListY, 0}, {kListWidth, 80}, 30);

    // The list: a clipping panel that scrolls, and behind it a touch area that drags it.
    Node* list = Child("List", screen);
    auto* listPanel = list->AddComponent<ui::Panel>();
    listPanel->SetDepth(GameServicesOverlay::kPanelDepth + 1);
    listPanel->SetClipping(ui::Clipping::Hard);
    listPanel->SetBaseClipRegion({0, kListY, kListWidth, kListHeight});
    auto* view = list->AddComponent<ui::ScrollView>();
    view->disableDragIfFits = true;
    s.content = Child("Content", list);

    Node* dragNode = Child("ListArea", screen);
    dragNode->SetLocalPosition({0, kListY, 0});
    auto* dragArea = dragNode->AddComponent<ui::Widget>();
    dragArea->SetSize(kListWidth, kListHeight);
    dragArea->SetDepth(2);
    dragNode->AddComponent<ui::DragScrollView>()->SetScrollView(view);

    Node* closeNode = Child("Close", screen);
    closeNode->SetLocalPosition({0, kCloseY, 0});
    auto* closeSprite = closeNode->AddComponent<ui::Sprite>();
    closeSprite->SetSize(240, 80);
    closeSprite->SetColor({0.30f, 0.52f, 0.86f, 1.0f});
    closeSprite->SetDepth(2);
    auto* close = closeNode->AddComponent<ui::Button>();
    close->SetOnClick(OnClose);
    s.close = close;
    AddLabel(closeNode, "Text", {}, {240, 80}, 32, ui::TextAlignment::Center, 3)->SetKey(GameServicesOverlay::kCloseKey);
}

void Present(const GameServicesScreenRequest& request) {
    Hide();
    Build();
    State& s = S();
    s.shown = request;
    const std::uint64_t serial = ++s.serial;
    if (request.kind == GameServicesScreenKind::Leaderboard) {
        s.title->SetKey(GameServicesOverlay::kTitleLeaderboardKey);
        s.subtitle->SetText(request.leaderboardId);
        ShowLeaderboard(request);
        return;
    }
    s.title->SetKey(GameServicesOverlay::kTitleAchievementsKey);
    SetStatus(GameServicesOverlay::kLoadingKey);
    GameServicesClient::Current()->LoadAchievements(
        [serial](const std::optional<std::vector<GameServicesAchievement>>& list) {
            if (S().serial == serial && RootShowing()) ShowAchievements(list);
        });
}

}  // namespace

void GameServicesOverlay::Install() {
    State& s = S();
    if (s.hook) return;
    s.hook = Engine::AddHook(FrameHook::Tweens, [] { Sync(); }, "GameServicesOverlay");
}

void GameServicesOverlay::Uninstall() {
    State& s = S();
    if (s.hook) Engine::RemoveHook(s.hook);
    s.hook = 0;
    Hide();
    s.lastOpenCount = 0;
}

bool GameServicesOverlay::IsInstalled() { return S().hook != 0; }

void GameServicesOverlay::Sync() {
    State& s = S();
    const std::optional<GameServicesScreenRequest> showing = GameServicesScreens::Showing();
    const std::size_t openCount = GameServicesScreens::OpenCount();
    if (!showing) {
        if (s.shown || s.root.Get()) Hide();
    } else if (!s.shown || *s.shown != *showing || openCount < s.lastOpenCount || !RootShowing()) {
        // Another screen, or the same request again after the one before it closed (the count
        // went down), or the overlay's nodes went with an engine reset.
        Present(*showing);
    }
    s.lastOpenCount = openCount;
}

bool GameServicesOverlay::IsShowing() { return S().shown.has_value() && RootShowing(); }

std::optional<GameServicesScreenRequest> GameServicesOverlay::Shown() {
    return IsShowing() ? S().shown : std::nullopt;
}

std::string GameServicesOverlay::TitleText() {
    const ui::Label* title = S().title.Get();
    return IsShowing() && title ? title->Text() : std::string();
}

std::string GameServicesOverlay::SubtitleText() {
    const ui::Label* subtitle = S().subtitle.Get();
    return IsShowing() && subtitle ? subtitle->Text() : std::string();
}

std::vector<GameServicesOverlay::Row> GameServicesOverlay::Rows() {
    std::vector<Row> rows;
    const Node* content = S().content.Get();
    if (!IsShowing() || !content) return rows;
    for (const Node* row : content->Children()) {
        const Node* name = row->FindChild("Name");
        const Node* value = row->FindChild("Value");
        const auto* nameLabel = name ? name->GetComponent<ui::Label>() : nullptr;
        const auto* valueLabel = value ? value->GetComponent<ui::Label>() : nullptr;
        rows.push_back({nameLabel ? nameLabel->Text() : std::string(), valueLabel ? valueLabel->Text() : std::string()});
    }
    return rows;
}

std::string GameServicesOverlay::StatusText() {
    const ui::Label* status = S().status.Get();
    return IsShowing() && status ? status->Text() : std::string();
}

Node* GameServicesOverlay::Root() { return IsShowing() ? S().root.Get() : nullptr; }

ui::Button* GameServicesOverlay::CloseButton() { return IsShowing() ? S().close.Get() : nullptr; }

}  // namespace platform
