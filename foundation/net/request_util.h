#pragma once
// Korvo::RequestUtil: one-call fetches over the request manager's factories. Every callback
// fetch answers one callback: the value on success, none (or false) on failure. Callbacks run
// on the main thread inside a frame (a cache hit or a local file answers inside the call).
//
//   const std::string cache = Korvo::RequestUtil::GetCacheFilepath(url);   // data folder + MD5
//   Korvo::RequestUtil::Text(url, cache, [](const std::optional<std::string>& text) { ... });
//
// Text is cache-first: a local file (an address not starting with "http" that names a file of
// the persistent-data folder), else the cache file, else a GET (no retry) whose reply is
// written to the cache file and then answered. The cache's files follow request_cache.h: they
// lie inside the persistent-data folder under MD5 names, a file cut short or damaged is fetched
// again instead of served, a reply over the cache's limit ("request_cache.max_bytes") is not
// cached and answers none. A cache path that leads out of that folder or is not a cache name
// raises platform::UnsafePathException before anything is fetched.
//
// Failed byte fetches are reported (RequestFailureReport: the game passes them to analytics,
// the default logs a warning) with the address stripped of its user part and query.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/mini_json.h"
#include "foundation/net/request.h"
#include "platform/ui/sprite.h"

namespace Korvo {

// Where failed byte fetches are reported: the error's number as decimal text, where it
// happened, and the address.
class RequestFailureReport {
public:
    virtual ~RequestFailureReport() = default;
    virtual void FetchFailed(const std::string& code, const std::string& reason, const std::string& url) = 0;

    static std::shared_ptr<RequestFailureReport> Current();
    // nullptr: back to the default that logs a warning. Returns the one installed before.
    static std::shared_ptr<RequestFailureReport> Install(std::shared_ptr<RequestFailureReport> impl);
};

// A cancellation flag shared by its copies.
class CancellationToken {
public:
    CancellationToken() : cancelled_(std::make_shared<bool>(false)) {}
    void Cancel() const { *cancelled_ = true; }
    bool IsCancellationRequested() const { return *cancelled_; }

private:
    std::shared_ptr<bool> cancelled_;
};

// The awaitable result of ByteAsync; copies share one state. A routine waits for it with
// `co_await platform::WaitUntil([task] { return task.IsCompleted(); })`.
class ByteTask {
public:
    bool IsCompleted() const;
    bool IsFaulted() const;
    // The failure's message (the transfer's error text, or "canceled").
    const std::string& ErrorMessage() const;
    // The body; raises platform::InvalidOperationException unless it completed without failure.
    const std::vector<std::uint8_t>& Result() const;

    struct State {
        bool completed = false;
        bool faulted = false;
        std::string error;
        std::vector<std::uint8_t> body;
    };
    explicit ByteTask(std::shared_ptr<State> state) : state_(std::move(state)) {}

private:
    std::shared_ptr<State> state_;
};

class RequestUtil {
public:
    RequestUtil() = delete;

    using TextCallback = std::function<void(const std::optional<std::string>&)>;
    using ByteCallback = std::function<void(const std::optional<std::vector<std::uint8_t>>&)>;
    using JsonCallback = std::function<void(const std::optional<MiniJSON::Dict>&)>;
    // True when the widget got a picture.
    using TextureCallback = std::function<void(bool)>;
    using Headers = Request::Headers;
    using Form = Request::Form;

    static constexpr int BYTE_ASYNC_TIME_OUT = 27;

    // The folder (path, or the persistent-data folder when empty), "/" unless it ends with one,
    // and the MD5 text of url. A folder that leads out of the persistent-data folder raises
    // platform::UnsafePathException.
    static std::string GetCacheFilepath(const std::string& url, const std::string& path = "");
    // url starts with "http" and its cache file in the persistent-data folder is whole.
    static bool IsCached(const std::string& url);
    // filename is not empty and the cache file named by its MD5 text is whole.
    static bool IsCachedFile(const std::string& filename);
    // Deletes a cache file and its record; anything but a cache file of the persistent-data
    // folder raises platform::UnsafePathException and touches nothing.
    static void RemoveCacheFile(const std::string& cacheFilepath);

    static void Text(const std::string& url, TextCallback callback);
    static void Text(const std::string& url, const std::string& cacheFilepath, TextCallback callback);
    static void TextWithoutCache(const std::string& url, TextCallback callback);

    // Cache-first like Text; the widget shows the picture as its main texture and the cache
    // keeps its PNG encoding. A cached or local file that does not decode is not a picture:
    // a cached one is deleted and fetched again, a local one answers false. A widget destroyed
    // before the reply answers false (the picture is still cached).
    static void Texture(const std::string& url, platform::ui::Texture* widget, TextureCallback callback);
    static void Texture(const std::string& url, const std::string& cacheFilepath, platform::ui::Texture* widget,
                        TextureCallback callback);

    static void Byte(const std::string& url, ByteCallback callback);

    static void Api(const std::string& url, Form data, JsonCallback callback);
    static void Api(const std::string& url, Form data, bool secure, JsonCallback callback);
    static void Api(const std::string& url, Form data, std::optional<Headers> headers, JsonCallback callback);
    static void Api(const std::string& url, Form data, std::optional<Headers> headers, bool secure,
                    JsonCallback callback);

    // A direct transfer (no request fields, no retry), 27 s time-out: GET without a form, POST
    // of the form otherwise. A failed transfer is reported once and fails the task with its
    // error text; a cancel fails it with "canceled", without a report.
    static ByteTask ByteAsync(const std::string& url);
    static ByteTask ByteAsync(const std::string& url, CancellationToken token);
    static ByteTask ByteAsync(const std::string& url, platform::WebForm form);
    static ByteTask ByteAsync(const std::string& url, CancellationToken token, platform::WebForm form);

    // The address without its user part and query, as reports show it.
    static std::string ReportedUrl(const std::string& url);
};

}  // namespace Korvo
