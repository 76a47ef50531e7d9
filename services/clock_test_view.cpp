#include "services/clock_test_view.h"

#include <string>

#include "foundation/platform_util.h"
#include "foundation/time_util.h"
#include "platform/engine/input.h"
#include "platform/engine/node.h"
#include "platform/layout/layout_library.h"
#include "platform/runtime/date_time.h"
#include "platform/runtime/text_format.h"
#include "platform/ui/label.h"
#include "services/ntp_date_time.h"

void NTPTimeTest::OnCreate() { node()->SetActive(false); }

void NTPTimeTest::OnUpdate() {
    if (platform::ui::Label* l = lblLocal.Get()) l->SetText(platform::DateTime::Now().ToString());
    // Only a network clock already made is read: the view never starts one.
    if (!NtpDateTime::IsExistInstance() || !NtpDateTime::instance()->DateSynchronized()) return;
    if (platform::ui::Label* l = lblServer.Get()) {
        const std::string china = Korvo::PlatformUtil::IsChina() ? "China - " : "";
        l->SetText(china + platform::Format("{0}\nTime: {1}", NtpDateTime::instance()->GetCurNtpServer(),
                                            TimeUtil::Now().ToString()));
    }
}

void ClockTestViewToggle::OnUpdate() {
    if (!platform::Input::DebugKeyDown(platform::Key::T)) return;
    if (platform::Node* n = view.Get()) n->SetActive(!n->ActiveSelf());
}

platform::Node* BuildClockTestView(platform::Node* uiRoot) {
    if (!platform::Input::DebugKeysEnabled() || !uiRoot) return nullptr;
    platform::layout::LayoutInstance layout =
        platform::layout::LayoutLibrary::Packaged().Instantiate("debug_clock_view", uiRoot);
    platform::Node* root = layout.Root();
    auto* view = root->AddComponent<NTPTimeTest>();
    view->lblLocal = layout.Get<platform::ui::Label>("LblLocal");
    view->lblServer = layout.Get<platform::ui::Label>("LblServer");
    uiRoot->AddComponent<ClockTestViewToggle>()->view = root;
    return root;
}
