#pragma once
// The system clipboard, as plain text. A back end writes it (the SDL window installs one);
// until then the text is kept inside the process, which is what headless runs and tests see.
#include <functional>
#include <string>
#include <string_view>

namespace platform {

class Clipboard {
public:
    static void SetText(std::string_view text);
    static std::string Text();

    using Writer = std::function<void(const std::string&)>;
    using Reader = std::function<std::string()>;
    static void SetBackend(Writer writer, Reader reader);
    // Back to the in-process clipboard (emptied).
    static void ResetBackend();
};

}  // namespace platform
