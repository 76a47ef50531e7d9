#pragma once
// The language popup (language), built from assets/layouts/popup_language.json: one
// LanguageButton per offered language (the node's name is its code, lower case like the
// device's codes), and a mark on the button of the stored language. A press stores the
// language (the texts switch at once; a code without texts stores "en"), points the fonts at
// the pressed code's fonts and moves the mark. The popup stays open until closed.
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "screens/popup_base.h"

namespace platform::ui {
class Button;
}

struct PopupCatalogEntry;

class LanguageButton : public platform::Component {
public:
    std::string language;
    platform::Handle<platform::ui::Button> btnLanguage;
    std::function<void(const std::string&)> onClick;

    // Stores the action and binds the button to it.
    void Init(std::function<void(const std::string&)> onClick);
    const std::string& GetLanguage() const { return language; }
    void OnClickBtn();
};

class PanelLanguage : public PopupBase {
public:
    platform::Handle<platform::ui::Button> btnClose;
    std::vector<platform::Handle<LanguageButton>> btnLanguageList;
    platform::Handle<platform::Node> selectMark;

    void Init(Korvo::PopupType type) override;
    // The base opening, then the mark follows the stored language (it may have been stored
    // since the set-up, by the start-up or a restored copy).
    void Open(std::function<void()> onFinishOpening, std::function<void()> onClose) override;
    void OnClick_Language(const std::string& code);
    // The mark under the first button whose code is the stored language (exact comparison);
    // without one the mark stays where it is (hidden until first placed).
    void UpdateSelectMark();
};

PopupBase* BuildPanelLanguage(platform::Node* parent, const PopupCatalogEntry& entry);
void RegisterLanguagePopup();
