#include "screens/scene_select_level.h"

#include <string>

#include "foundation/enum_util.h"
#include "foundation/eventbus/event_bus.h"
#include "platform/engine/node.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/sprite.h"
#include "platform/ui/widget.h"  // button.h needs the Widget definition
#include "puzzle/table_puzzle.h"
#include "puzzle/table_stage.h"
#include "screens/mode_select_button.h"
#include "screens/mode_tab_btn.h"
#include "screens/screens_seams.h"
#include "screens/shared_controls.h"
#include "storage/user_storage.h"

using Korvo::GameEventType;
using Korvo::GameModeType;
using Korvo::ModeType;
using Korvo::PopupType;
using Korvo::SceneType;
using Korvo::EventBusSystem::EventBus;
using Korvo::EventBusSystem::EventParam;
using platform::ui::Button;

namespace {
using Buttons = std::vector<platform::Handle<ModeSelectButtonBase>>;

void InitButtons(const Buttons& buttons, const std::vector<ModeType>& modes) {
    for (std::size_t i = 0; i < buttons.size() && i < modes.size(); ++i)
        if (ModeSelectButtonBase* b = buttons[i].Get()) b->Init(modes[i]);
}

void SetButtons(const Buttons& buttons, const std::vector<ModeType>& modes) {
    TableStage* stages = TableStage::instance();
    TablePuzzle* puzzles = TablePuzzle::instance();
    for (std::size_t i = 0; i < buttons.size() && i < modes.size(); ++i)
        if (ModeSelectButtonBase* b = buttons[i].Get())
            b->Set(stages->GetClearedStageNum(modes[i]), puzzles->GetPuzzelCount(modes[i]));
}
}  // namespace

void SceneSelectLevel::Init() {
    SceneBase::Init();
    if (TabView* tabs = tabView.Get()) tabs->Init();
    InitButtons(selectButtonsLevel, Korvo::EnumUtil::GetAllLevelType());
    InitButtons(selectButtonsTheme, Korvo::EnumUtil::GetAllThemeType());
    InitButtons(selectButtonsHard, Korvo::EnumUtil::GetAllHardType());
    auto bind = [this](const platform::Handle<Button>& h, void (SceneSelectLevel::*handler)()) {
        if (Button* b = h.Get()) b->SetOnClick([this, handler] { (this->*handler)(); }, this);
    };
    bind(btnPrev, &SceneSelectLevel::OnClick_Prev);
    bind(btnShop, &SceneSelectLevel::OnClick_Shop);
    bind(btnPlayerSelect, &SceneSelectLevel::OnClick_PlayerSelect);
}

int SceneSelectLevel::TabOf(ModeType mode) {
    if (Korvo::EnumUtil::IsLevel(mode)) return kTabLevel;
    if (Korvo::EnumUtil::IsTheme(mode)) return kTabTheme;
    return kTabHard;
}

void SceneSelectLevel::Enter() {
    SceneBase::Enter();
    if (TabView* tabs = tabView.Get()) tabs->Click_Tab(TabOf(UserStorage::CurStageType()));
    SetButtons(selectButtonsLevel, Korvo::EnumUtil::GetAllLevelType());
    SetButtons(selectButtonsTheme, Korvo::EnumUtil::GetAllThemeType());
    SetButtons(selectButtonsHard, Korvo::EnumUtil::GetAllHardType());
    EventBus::Dispatch(GameEventType::ChangeScene, EventParam(SceneType::SelectLevel));
}

void SceneSelectLevel::OnClick_Prev() { ScreensGameManager::Current()->ChangeTo(SceneType::title); }
void SceneSelectLevel::OnClick_Shop() { ScreensGameManager::Current()->OpenPopup(PopupType::shop); }
void SceneSelectLevel::OnClick_PlayerSelect() { ScreensGameManager::Current()->OpenPopup(PopupType::playerSelect); }

// --- binding ---

namespace {
template <class T>
T* FindOrAdd(platform::Node* n) {
    T* t = n->GetComponent<T>();
    return t ? t : n->AddComponent<T>();
}

template <class T>
Buttons BindModeButtons(const platform::layout::LayoutInstance& screen, const std::string& page, std::size_t count) {
    Buttons out;
    for (std::size_t i = 0; i < count; ++i) {
        const std::string path = page + "/Mode" + std::to_string(i);
        auto* b = FindOrAdd<T>(screen.Get<platform::Node>(path));
        b->btn = screen.Get<Button>(path + "/Btn");
        b->imgPlate = screen.Get<platform::ui::Sprite>(path + "/Plate");
        b->lblName = screen.Get<platform::ui::Label>(path + "/Plate/LblName");
        b->lblStage = screen.Get<platform::ui::Label>(path + "/LblStage");
        b->lockObj = screen.Get<platform::Node>(path + "/Lock");
        b->selectedObj = screen.Get<platform::Node>(path + "/Selected");
        b->newObj = screen.Get<platform::Node>(path + "/New");
        out.emplace_back(b);
    }
    return out;
}
}  // namespace

SceneSelectLevel* BindSelectLevelScreen(const platform::layout::LayoutInstance& screen) {
    platform::Node* root = screen.Root();
    auto* scene = FindOrAdd<SceneSelectLevel>(root);
    scene->uiRoot = root;
    scene->btnPrev = screen.Get<Button>("Top/BtnPrev");
    scene->btnShop = screen.Get<Button>("Top/BtnShop");
    scene->btnPlayerSelect = screen.Get<Button>("Top/BtnPlayerSelect");

    auto* tabs = FindOrAdd<TabView>(screen.Get<platform::Node>("Tabs"));
    tabs->tabBtns.clear();
    struct TabPlace {
        const char* tab;
        const char* page;
        GameModeType group;
    };
    for (const TabPlace& t : {TabPlace{"Tabs/TabLevel", "Pages/PageLevel", GameModeType::Level},
                              TabPlace{"Tabs/TabTheme", "Pages/PageTheme", GameModeType::Theme},
                              TabPlace{"Tabs/TabHard", "Pages/PageHard", GameModeType::Hard}}) {
        const std::string tab = t.tab;
        auto* b = FindOrAdd<ModeTabBTN>(screen.Get<platform::Node>(tab));
        b->gameMode = t.group;
        b->info.tabButton = screen.Get<Button>(tab + "/Btn");
        b->info.pressedTabObject = screen.Get<platform::Node>(tab + "/Pressed");
        b->info.contents = {platform::Handle<platform::Node>(screen.Get<platform::Node>(t.page))};
        b->newMark = screen.Get<platform::Node>(tab + "/NewMark");
        tabs->tabBtns.emplace_back(b);
    }
    scene->tabView = tabs;

    scene->selectButtonsLevel = BindModeButtons<LevelSelectButton>(screen, "Pages/PageLevel", Korvo::EnumUtil::GetAllLevelType().size());
    scene->selectButtonsTheme = BindModeButtons<ThemeSelectButton>(screen, "Pages/PageTheme", Korvo::EnumUtil::GetAllThemeType().size());
    scene->selectButtonsHard = BindModeButtons<ThemeSelectButton>(screen, "Pages/PageHard", Korvo::EnumUtil::GetAllHardType().size());
    return scene;
}
