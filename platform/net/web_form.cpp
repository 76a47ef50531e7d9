#include "platform/net/web_form.h"

#include <cctype>

namespace platform {

std::string UrlEscape(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto b = static_cast<unsigned char>(c);
        if (std::isalnum(b) || b == '-' || b == '.' || b == '_' || b == '~') {
            out += c;
        } else {
            out += '%';
            out += kHex[b >> 4];
            out += kHex[b & 0xF];
        }
    }
    return out;
}

namespace {
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

std::string UrlUnescape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            out += ' ';
        } else if (text[i] == '%' && i + 2 < text.size() &&
                   HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
            out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

void WebForm::AddField(std::string name, std::string value) { fields_.emplace_back(std::move(name), std::move(value)); }

void WebForm::AddField(std::string name, std::int32_t value) { AddField(std::move(name), std::to_string(value)); }

std::optional<std::string> WebForm::Field(std::string_view name) const {
    for (const auto& [n, v] : fields_)
        if (n == name) return v;
    return std::nullopt;
}

std::string WebForm::EncodedBody() const {
    std::string out;
    for (const auto& [n, v] : fields_) {
        if (!out.empty()) out += '&';
        out += UrlEscape(n);
        out += '=';
        out += UrlEscape(v);
    }
    return out;
}

std::map<std::string, std::string> WebForm::Headers() const { return {{"Content-Type", kContentType}}; }

WebForm WebForm::Parse(std::string_view encoded) {
    WebForm form;
    while (!encoded.empty()) {
        const std::size_t amp = encoded.find('&');
        const std::string_view pair = encoded.substr(0, amp);
        if (!pair.empty()) {
            const std::size_t eq = pair.find('=');
            if (eq == std::string_view::npos)
                form.AddField(UrlUnescape(pair), std::string());
            else
                form.AddField(UrlUnescape(pair.substr(0, eq)), UrlUnescape(pair.substr(eq + 1)));
        }
        if (amp == std::string_view::npos) break;
        encoded.remove_prefix(amp + 1);
    }
    return form;
}

std::string UrlForLog(std::string_view url) {
    std::string out(url.substr(0, url.find_first_of("?#")));
    const std::size_t scheme = out.find("://");
    const std::size_t hostStart = scheme == std::string::npos ? 0 : scheme + 3;
    const std::size_t pathStart = out.find('/', hostStart);
    const std::size_t at = out.rfind('@', pathStart == std::string::npos ? out.size() : pathStart);
    if (at != std::string::npos && at >= hostStart) out.erase(hostStart, at + 1 - hostStart);
    return out;
}

}  // namespace platform
