#pragma once
// The desktop's share back-end. There is no share sheet on the desktop, so:
//  - a shared picture is saved as a PNG file in the user's pictures folder ($XDG_PICTURES_DIR
//    when it is an absolute path, else ~/Pictures; made when missing) under a new name
//    "korvo-slide-<date>-<time>.png" (then "-2", "-3", ... ): an existing file is never
//    replaced. Where it went is logged and kept in LastSaved(); the texts are not kept.
//  - a shared text (message, then the title when the message is empty) is put on the
//    clipboard, from where the player pastes it where they like; that is logged too.
// A picture that cannot be saved is logged as a warning and LastSaved() is empty.
#include <filesystem>
#include <optional>
#include <string>

#include "foundation/social_share_impl.h"

class DesktopSocialShare : public Korvo::SocialShareImpl {
public:
    void Share(const platform::sdl::Image& image, const std::string& message, const std::string& title) override;
    void Share(const std::string& message, const std::string& title) override;

    // Saves the picture in the pictures folder; the file's path, or none when it failed.
    std::optional<std::filesystem::path> SaveToPictures(const platform::sdl::Image& image);
    // The file the last picture share saved (none when it failed or there was none).
    const std::optional<std::filesystem::path>& LastSaved() const { return lastSaved_; }

    // The name of saved pictures before ".png"; empty: "korvo-slide-<date>-<time>".
    std::string nameStem;

    // $XDG_PICTURES_DIR (absolute only), else $HOME/Pictures.
    static std::filesystem::path PicturesFolder();

private:
    std::optional<std::filesystem::path> lastSaved_;
};
