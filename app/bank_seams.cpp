/*
 * Adds the bank button to the clear popups' services by wrapping whichever services are installed.
 * The wrapper answers the two bank button calls itself and hands the others to the services it
 * holds. Installing therefore has to come after those services, and uninstalling puts them back.
 */
#include "app/bank_seams.h"

#include <memory>
#include <utility>

#include "rewards/panel_bank.h"
#include "screens/clear_popup_seams.h"

namespace {

class BankClearPopupServices final : public ClearPopupServices {
public:
    // Shares ownership of the wrapped services, keeping them alive after the wrapper takes their
    // place. They must not be null, since the forwarding calls use them unchecked.
    explicit BankClearPopupServices(std::shared_ptr<ClearPopupServices> inner) : inner_(std::move(inner)) {}

    Korvo::PuzzleRewardType RollRewardType() override { return inner_->RollRewardType(); }
    void ShowRewardVideo(std::function<void()> onReward) override { inner_->ShowRewardVideo(std::move(onReward)); }
    std::int32_t GetRewardNumRandomly(Korvo::PuzzleRewardType type) override { return inner_->GetRewardNumRandomly(type); }
    std::vector<std::int32_t> GetBuyablePlayerIdList() override { return inner_->GetBuyablePlayerIdList(); }
    void SetLockPlayerInfo(std::int32_t playerId) override { inner_->SetLockPlayerInfo(playerId); }
    void SetDailyProgress(platform::Node* progress) override { inner_->SetDailyProgress(progress); }
    bool IsDailyAllClear() override { return inner_->IsDailyAllClear(); }

    void InitBankButton(platform::Node* bankButton) override {
        // Both button calls bind the node themselves, so neither relies on the other having run
        // first.
        if (BankButton* b = BindBankButton(bankButton)) b->Init();
    }
    void SetBankButton(platform::Node* bankButton) override {
        if (BankButton* b = BindBankButton(bankButton)) b->Set();
    }

    const std::shared_ptr<ClearPopupServices>& Inner() const { return inner_; }

private:
    std::shared_ptr<ClearPopupServices> inner_;
};

}  // namespace

void InstallBankSeams() {
    std::shared_ptr<ClearPopupServices> current = ClearPopupServices::Current();
    // A second call stops here, which prevents a wrapper around a wrapper.
    if (dynamic_cast<BankClearPopupServices*>(current.get())) return;
    ClearPopupServices::Install(std::make_shared<BankClearPopupServices>(std::move(current)));
}

void UninstallBankSeams() {
    std::shared_ptr<ClearPopupServices> current = ClearPopupServices::Current();
    // Acts only while the wrapper is the outermost service; current keeps it alive while Inner is
    // read.
    if (auto* bank = dynamic_cast<BankClearPopupServices*>(current.get()))
        ClearPopupServices::Install(dynamic_cast<QuietClearPopupServices*>(bank->Inner().get()) ? nullptr : bank->Inner());
}
