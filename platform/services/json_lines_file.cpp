#include "platform/services/json_lines_file.h"

#include <cstdio>
#include <cstdlib>
#include <exception>

#include "platform/engine/file_system.h"
#include "platform/engine/log.h"
#include "platform/services/settings.h"

namespace platform {

JsonLinesFile JsonLinesFile::FromSetting(const char* environmentVariable, std::string_view settingKey) {
    std::string text;
    if (const char* value = std::getenv(environmentVariable); value != nullptr && *value != '\0') {
        text = value;
    } else {
        try {
            text = Settings::Get(settingKey, "");
        } catch (const std::exception&) {
            text.clear();  // unreadable settings: the file stays off
        }
    }
    if (text.empty()) return JsonLinesFile();
    std::filesystem::path path(text);
    if (path.is_absolute()) return JsonLinesFile(path);
    try {
        return JsonLinesFile(FileSystem::PersistentPath(text));
    } catch (const std::exception& e) {
        Log::Warning(std::string("[JsonLinesFile] FromSetting:: the record file of ") + std::string(settingKey) +
                     " is not usable and stays off: " + e.what());
        return JsonLinesFile();
    }
}

std::string JsonLinesFile::Append(std::string_view line) {
    if (!path_) return {};
    std::FILE* file = std::fopen(path_->c_str(), "ab");
    bool ok = file != nullptr;
    if (ok) {
        std::string text(line);
        text += '\n';
        ok = std::fwrite(text.data(), 1, text.size(), file) == text.size();
        ok = (std::fclose(file) == 0) && ok;
    }
    if (ok) return {};
    std::string warning = "[JsonLinesFile] Append:: cannot write " + path_->string() + "; recording to it stops";
    path_.reset();
    return warning;
}

std::string JsonLinesFile::Quote(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size() + 2);
    out += '"';
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20 || c == 0x7F) {
                    out += "\\u00";
                    out += kHex[c >> 4];
                    out += kHex[c & 0x0F];
                } else {
                    out += ch;  // UTF-8 passes through unchanged
                }
        }
    }
    out += '"';
    return out;
}

}  // namespace platform
