#include "platform/net/web_request.h"

#include <curl/curl.h>

#include <cstdlib>
#include <map>

#include "platform/engine/engine.h"
#include "platform/runtime/errors.h"
#include "platform/services/settings.h"

namespace platform {

struct WebRequest::Impl {
    CURL* easy = nullptr;
    curl_slist* headerList = nullptr;
    char errorBuffer[CURL_ERROR_SIZE] = {};
};

// The one multi handle and the transfers it runs.
struct WebTransport {
    CURLM* multi = nullptr;
    std::map<CURL*, WebRequest*> running;
    bool hooked = false;

    static WebTransport& Get() {
        static auto* transport = [] {
            curl_global_init(CURL_GLOBAL_DEFAULT);
            auto* t = new WebTransport();
            t->multi = curl_multi_init();
            return t;
        }();
        if (!transport->hooked) {
            transport->hooked = true;
            Engine::AddHook(FrameHook::PollInput, [] { WebRequest::PollAll(); }, "WebRequest");
        }
        return *transport;
    }

    void Remove(WebRequest& request) {
        if (!request.impl_ || !request.impl_->easy) return;
        if (running.erase(request.impl_->easy) > 0) curl_multi_remove_handle(multi, request.impl_->easy);
    }
};

namespace {

const char* ReasonPhrase(long code) {
    switch (code) {
        case 400: return "Bad Request";
        case 401: return "Unauthorized";
        case 403: return "Forbidden";
        case 404: return "Not Found";
        case 405: return "Method Not Allowed";
        case 408: return "Request Timeout";
        case 429: return "Too Many Requests";
        case 500: return "Internal Server Error";
        case 502: return "Bad Gateway";
        case 503: return "Service Unavailable";
        case 504: return "Gateway Timeout";
        default: return "Error";
    }
}

std::string CaFile() {
    std::string file = Settings::Get(WebRequest::SETTING_CA_FILE, "");
    if (file.empty()) {
        if (const char* env = std::getenv(WebRequest::ENV_CA_FILE)) file = env;
    }
    return file;
}

std::int64_t MaxBodyBytes() {
    const std::string text = Settings::Get(WebRequest::SETTING_MAX_BODY, "");
    if (text.empty()) return WebRequest::kDefaultMaxBodyBytes;
    try {
        const long long value = std::stoll(text);
        if (value > 0) return value;
    } catch (...) {
    }
    return WebRequest::kDefaultMaxBodyBytes;
}

}  // namespace

WebRequest::WebRequest(std::string method, std::string url)
    : method_(std::move(method)), url_(std::move(url)), impl_(std::make_unique<Impl>()) {}

WebRequest::~WebRequest() {
    if (impl_->easy) {
        WebTransport::Get().Remove(*this);
        curl_easy_cleanup(impl_->easy);
    }
    if (impl_->headerList) curl_slist_free_all(impl_->headerList);
}

std::shared_ptr<WebRequest> WebRequest::Get(std::string url) {
    return std::shared_ptr<WebRequest>(new WebRequest("GET", std::move(url)));
}

std::shared_ptr<WebRequest> WebRequest::Post(std::string url, const WebForm& form) {
    std::shared_ptr<WebRequest> request(new WebRequest("POST", std::move(url)));
    request->postBody_ = form.EncodedBody();
    for (const auto& [name, value] : form.Headers()) request->headers_.emplace_back(name, value);
    return request;
}

void WebRequest::SetRequestHeader(std::string name, std::string value) {
    if (sent_) throw InvalidOperationException("WebRequest::SetRequestHeader: the request was already sent");
    for (auto& [n, v] : headers_) {
        if (n == name) {
            v = std::move(value);
            return;
        }
    }
    headers_.emplace_back(std::move(name), std::move(value));
}

void WebRequest::SetTimeout(double seconds) {
    if (sent_) throw InvalidOperationException("WebRequest::SetTimeout: the request was already sent");
    timeoutSeconds_ = seconds;
}

void WebRequest::Send() {
    if (sent_) throw InvalidOperationException("WebRequest::Send: the request was already sent");
    sent_ = true;
    WebTransport& transport = WebTransport::Get();
    maxBody_ = MaxBodyBytes();
    CURL* easy = curl_easy_init();
    if (!easy) {
        done_ = true;
        networkError_ = true;
        error_ = "cannot create a transfer";
        return;
    }
    impl_->easy = easy;
    curl_easy_setopt(easy, CURLOPT_URL, url_.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 8L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    const std::string ca = CaFile();
    if (!ca.empty()) curl_easy_setopt(easy, CURLOPT_CAINFO, ca.c_str());
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, impl_->errorBuffer);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &WebRequest::OnBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(maxBody_));
    if (timeoutSeconds_ > 0) curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(timeoutSeconds_ * 1000.0));
    if (method_ == "POST") {
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(postBody_.size()));
        curl_easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, postBody_.c_str());
    }
    curl_slist* list = nullptr;
    for (const auto& [name, value] : headers_) list = curl_slist_append(list, (name + ": " + value).c_str());
    list = curl_slist_append(list, "Expect:");  // send the body at once, no 100-continue wait
    impl_->headerList = list;
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, list);
    if (curl_multi_add_handle(transport.multi, easy) != CURLM_OK) {
        done_ = true;
        networkError_ = true;
        error_ = "cannot start the transfer";
        return;
    }
    transport.running[easy] = this;
}

void WebRequest::Abort() {
    if (!sent_ || done_) return;
    WebTransport::Get().Remove(*this);
    done_ = true;
    networkError_ = true;
    error_ = "aborted";
}

std::size_t WebRequest::OnBody(char* data, std::size_t size, std::size_t count, void* self) {
    auto* request = static_cast<WebRequest*>(self);
    const std::size_t n = size * count;
    if (static_cast<std::int64_t>(request->body_.size() + n) > request->maxBody_) {
        request->overLimit_ = true;
        return 0;  // stops the transfer with a write error
    }
    request->body_.insert(request->body_.end(), data, data + n);
    return n;
}

void WebRequest::Finish(int curlCode) {
    done_ = true;
    long code = 0;
    curl_easy_getinfo(impl_->easy, CURLINFO_RESPONSE_CODE, &code);
    responseCode_ = code;
    const auto result = static_cast<CURLcode>(curlCode);
    if (overLimit_ || result == CURLE_FILESIZE_EXCEEDED) {
        networkError_ = true;
        error_ = "reply body larger than " + std::to_string(maxBody_) + " bytes";
        body_.clear();
    } else if (result == CURLE_OPERATION_TIMEDOUT) {
        httpError_ = true;
        responseCode_ = 408;
        error_ = "408 Request Timeout";
    } else if (result != CURLE_OK) {
        networkError_ = true;
        error_ = impl_->errorBuffer[0] ? std::string(impl_->errorBuffer) : std::string(curl_easy_strerror(result));
    } else if (code >= 400) {
        httpError_ = true;
        error_ = std::to_string(code) + " " + ReasonPhrase(code);
    }
}

std::size_t WebRequest::ActiveCount() { return WebTransport::Get().running.size(); }

void WebRequest::PollAll() {
    WebTransport& transport = WebTransport::Get();
    if (transport.running.empty()) return;
    int stillRunning = 0;
    curl_multi_perform(transport.multi, &stillRunning);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(transport.multi, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        const auto it = transport.running.find(msg->easy_handle);
        if (it == transport.running.end()) continue;
        WebRequest* request = it->second;
        const CURLcode result = msg->data.result;
        transport.running.erase(it);
        curl_multi_remove_handle(transport.multi, request->impl_->easy);
        request->Finish(result);
    }
}

}  // namespace platform
