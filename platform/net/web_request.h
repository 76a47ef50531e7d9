#pragma once
// HTTP transfers over libcurl, driven from the frame loop so nothing ever blocks the main thread.
//
//   auto www = platform::WebRequest::Get("https://example.org/list.txt");
//   www->SetRequestHeader("Accept", "text/plain");
//   www->SetTimeout(37);
//   www->Send();
//   co_await platform::WaitUntil([www] { return www->IsDone(); });
//   if (!www->Failed()) Use(www->Text());
//
// All transfers share one curl multi handle, advanced by a PollInput frame hook: a transfer
// finishes inside a frame, never inside the call that sent it. Only the main thread may use
// this module.
//
// Safety: only http and https are spoken, also for redirects (a redirect to ftp://, file:// or
// any other scheme fails); TLS peer and host verification are always on. The trusted CA bundle
// is the system's unless the setting "http.ca_file" or the environment variable KORVO_CA_FILE
// names a file (the setting wins). A reply body larger than the setting "http.max_body_bytes"
// (default 16 MiB) fails the transfer instead of filling memory. "Expect: 100-continue" is
// never sent.
//
// Results: a failure of the connection (refused, cut, TLS, over the limit, refused scheme) is a
// network error with curl's error text; a reply with a status of 400 or more is an HTTP error
// with the text "<code> <reason>" ("404 Not Found"); a transfer that runs out of time reports
// the status 408 and the text "408 Request Timeout", exactly as a server's own time-out reply.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/net/web_form.h"

namespace platform {

class WebRequest : public std::enable_shared_from_this<WebRequest> {
public:
    static constexpr const char* SETTING_CA_FILE = "http.ca_file";
    static constexpr const char* SETTING_MAX_BODY = "http.max_body_bytes";
    static constexpr const char* ENV_CA_FILE = "KORVO_CA_FILE";
    static constexpr std::int64_t kDefaultMaxBodyBytes = 16 * 1024 * 1024;

    static std::shared_ptr<WebRequest> Get(std::string url);
    static std::shared_ptr<WebRequest> Post(std::string url, const WebForm& form);

    ~WebRequest();
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;

    // Before Send only; a later call raises InvalidOperationException.
    void SetRequestHeader(std::string name, std::string value);
    // Whole transfer time-out in seconds; 0 or less means none.
    void SetTimeout(double seconds);

    // Starts the transfer. A second call raises InvalidOperationException.
    void Send();
    // Stops a running transfer; it then reads as done with the error "aborted".
    void Abort();

    bool IsSent() const { return sent_; }
    bool IsDone() const { return done_; }
    bool IsNetworkError() const { return networkError_; }
    bool IsHttpError() const { return httpError_; }
    bool Failed() const { return networkError_ || httpError_ || !error_.empty(); }
    const std::string& Error() const { return error_; }
    long ResponseCode() const { return responseCode_; }
    const std::vector<std::uint8_t>& Body() const { return body_; }
    std::string Text() const { return std::string(body_.begin(), body_.end()); }
    const std::string& Url() const { return url_; }
    const std::string& Method() const { return method_; }

    // Transfers sent and not yet done.
    static std::size_t ActiveCount();
    // Advances every transfer once; the frame hook calls it. Tests without frames may too.
    static void PollAll();

private:
    struct Impl;
    WebRequest(std::string method, std::string url);
    void Finish(int curlCode);
    static std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* self);
    friend struct WebTransport;

    std::string method_;
    std::string url_;
    std::string postBody_;
    std::vector<std::pair<std::string, std::string>> headers_;
    double timeoutSeconds_ = 0;
    std::int64_t maxBody_ = kDefaultMaxBodyBytes;
    bool overLimit_ = false;
    bool sent_ = false;
    bool done_ = false;
    bool networkError_ = false;
    bool httpError_ = false;
    std::string error_;
    long responseCode_ = 0;
    std::vector<std::uint8_t> body_;
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform
