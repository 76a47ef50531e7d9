#pragma once
// Sharing a text, with or without a picture, through one share back-end (`impl`).
//
//   SocialShareControl::Share(*picture, "My best run", "Korvo Slide");
//   SocialShareControl::Share("I cleared stage 12!", "Korvo Slide");
//
// The back-end is made at the first call: on the desktop a DesktopSocialShare, which saves a
// shared picture as a new PNG file in the user's pictures folder and puts a shared text on the
// clipboard (desktop_social_share.h). Main thread only.
#include <memory>
#include <string>

#include "foundation/social_share_impl.h"

class SocialShareControl {
public:
    SocialShareControl() = delete;

    static std::shared_ptr<Korvo::SocialShareImpl>& impl();

    static void Share(const platform::sdl::Image& image, const std::string& message, const std::string& title);
    static void Share(const std::string& message, const std::string& title);
};
