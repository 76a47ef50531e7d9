#include "platform/services/game_services.h"

#include <deque>
#include <utility>

#include "platform/services/deliver_later.h"
#include "platform/services/local_game_services.h"

namespace platform {
namespace {

std::shared_ptr<GameServicesClient>& Installed() {
    static std::shared_ptr<GameServicesClient> installed;
    return installed;
}

struct OpenScreen {
    GameServicesScreenRequest request;
    GameServicesClient::ScreenClosedCallback onClose;
};

std::deque<OpenScreen>& Screens() {
    static std::deque<OpenScreen> screens;
    return screens;
}

}  // namespace

void GameServicesClient::LoadUsers(const std::vector<std::string>&, UsersCallback onEnd) {
    if (onEnd) DeliverLater(0, [onEnd] { onEnd({}); }, "GameServicesReply");
}

void GameServicesClient::LoadScores(std::string_view, std::int32_t, std::int32_t, LeaderboardTimeScope,
                                    ScoresCallback onEnd) {
    if (onEnd) DeliverLater(0, [onEnd] { onEnd(std::nullopt); }, "GameServicesReply");
}

std::shared_ptr<GameServicesClient> GameServicesClient::Current() {
    if (Installed()) return Installed();
    static const std::shared_ptr<GameServicesClient> desktop = std::make_shared<LocalGameServices>();
    return desktop;
}

std::shared_ptr<GameServicesClient> GameServicesClient::Install(std::shared_ptr<GameServicesClient> client) {
    std::shared_ptr<GameServicesClient> previous = std::move(Installed());
    Installed() = std::move(client);
    return previous;
}

void GameServicesScreens::Open(GameServicesScreenRequest request, GameServicesClient::ScreenClosedCallback onClose) {
    if (!onClose) onClose = [](const std::string&) {};
    Screens().push_back(OpenScreen{std::move(request), std::move(onClose)});
}

std::optional<GameServicesScreenRequest> GameServicesScreens::Showing() {
    if (Screens().empty()) return std::nullopt;
    return Screens().front().request;
}

std::size_t GameServicesScreens::OpenCount() { return Screens().size(); }

bool GameServicesScreens::Close(std::string error) {
    if (Screens().empty()) return false;
    GameServicesClient::ScreenClosedCallback onClose = std::move(Screens().front().onClose);
    Screens().pop_front();
    DeliverLater(0, [onClose = std::move(onClose), error = std::move(error)] { onClose(error); }, "GameServicesScreen");
    return true;
}

void GameServicesScreens::ResetForTesting() { Screens().clear(); }

}  // namespace platform
