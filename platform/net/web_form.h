#pragma once
// A web form: named fields with text or integer values, sent as an
// "application/x-www-form-urlencoded" body.
//
//   platform::WebForm form;
//   form.AddField("name", "Ann");
//   form.AddField("score", 12);
//   form.EncodedBody();            // "name=Ann&score=12"
//   form.Headers().at("Content-Type");
//
// Fields keep the order they were added in; adding a name twice keeps both (both are sent).
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

// Percent-escapes text for a URL or a form: letters, digits and "-._~" stay, a space and
// everything else become "%XX" (upper-case hex of each UTF-8 byte).
std::string UrlEscape(std::string_view text);
// The inverse of UrlEscape; "+" also reads as a space. A broken "%" sequence is kept as it is.
std::string UrlUnescape(std::string_view text);
// The address without its query, fragment and user name or password: what logs and reports
// may show of it.
std::string UrlForLog(std::string_view url);

class WebForm {
public:
    static constexpr const char* kContentType = "application/x-www-form-urlencoded";

    void AddField(std::string name, std::string value);
    void AddField(std::string name, const char* value) { AddField(std::move(name), std::string(value)); }
    void AddField(std::string name, std::int32_t value);

    const std::vector<std::pair<std::string, std::string>>& Fields() const { return fields_; }
    // The value of the first field of that name, if any.
    std::optional<std::string> Field(std::string_view name) const;

    // "name=value&..." with both sides escaped by UrlEscape.
    std::string EncodedBody() const;
    // The headers the body needs; "Content-Type" among them.
    std::map<std::string, std::string> Headers() const;

    // Reads an encoded body back into fields (for servers and tests).
    static WebForm Parse(std::string_view encoded);

private:
    std::vector<std::pair<std::string, std::string>> fields_;
};

}  // namespace platform
