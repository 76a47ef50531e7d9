#include "services/social_share_control.h"

#include "services/desktop_social_share.h"

std::shared_ptr<Korvo::SocialShareImpl>& SocialShareControl::impl() {
    static std::shared_ptr<Korvo::SocialShareImpl> instance = std::make_shared<DesktopSocialShare>();
    return instance;
}

void SocialShareControl::Share(const platform::sdl::Image& image, const std::string& message,
                               const std::string& title) {
    impl()->Share(image, message, title);
}

void SocialShareControl::Share(const std::string& message, const std::string& title) { impl()->Share(message, title); }
