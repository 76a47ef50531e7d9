#pragma once
// Korvo::Request: one HTTP request as an engine component on the request manager's node.
// Made by the Korvo::RequestManager factories (or the chained setters), started by the engine:
//
//   Korvo::RequestManager::GetText(url,
//       [](const std::string& text) { Show(text); },
//       [](Korvo::Request::HttpError e) { Warn(e); });
//
// A pass sends the request, waits for the transfer (frames go on), classifies a failure and
// retries or asks the retry-confirm callback; the reply is decoded by the response type and
// handed to the success callback; then the component destroys itself. A failure calls the
// failure callback once. Callbacks run on the main thread inside a frame, never inside the call
// that made the request.
//
// Bounds: a pass that ends before sending (offline, address rejected) does not count against
// the retry limit, so such passes are paced one frame apart and at most kMaxUnsentPasses of them
// run in a row; then the request fails with the last error.
//
// Secure mode encrypts the form with ConvertUtil's AES and decrypts JSON replies; its key is
// obfuscation only, confidentiality comes from https.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "foundation/mini_json.h"
#include "platform/engine/component.h"
#include "platform/net/web_form.h"
#include "platform/net/web_request.h"
#include "platform/sdl/image.h"

namespace Korvo {

class Request : public platform::Component {
public:
    enum class HttpMethod : std::int32_t { Get = 0, Post = 1 };
    enum class ResponseType : std::int32_t { AssetBundle = 0, Byte = 1, Texture = 2, Text = 3, Json = 4 };
    enum class HttpError : std::int32_t {
        Unknown = 0,
        Offline = 1,
        Maintenance = 2,
        Unauthorized = 401,
        Forbidden = 403,
        RequestTimeout = 408,
        InternalServerError = 500,
        ServiceUnavailable = 503,
    };

    // Asset bundles do not exist in this engine: an AssetBundle request fails at once with
    // Unknown and never delivers one. The type keeps the callback signature.
    struct AssetBundle {};

    using Headers = std::map<std::string, std::string>;
    using Form = std::optional<platform::WebForm>;
    using ReplyValue = std::variant<AssetBundle, std::vector<std::uint8_t>, platform::sdl::Image, std::string,
                                    MiniJSON::Dict>;
    using SuccessCallback = std::function<void(const ReplyValue&)>;
    using FailureCallback = std::function<void(HttpError)>;
    using RetryConfirmCallback = std::function<void(Request*)>;

    using BundleCallback = std::function<void(const AssetBundle&)>;
    using ByteCallback = std::function<void(const std::vector<std::uint8_t>&)>;
    using TextureCallback = std::function<void(const platform::sdl::Image&)>;
    using TextCallback = std::function<void(const std::string&)>;
    using JsonCallback = std::function<void(const MiniJSON::Dict&)>;

    static constexpr int TIME_OUT = 37;
    static constexpr int TIME_OUT_BUNDLE = 87;
    static constexpr int TIME_OUT_FONT_BUNDLE = 120;
    // Passes in a row that end before sending, before the request gives up.
    static constexpr int kMaxUnsentPasses = 10;

    // The id of the request started last (1..1000, then 0 again).
    static std::int32_t getLastRequestID() { return REQ_ID; }
    // Tests: the id counter and a time-out (seconds) used instead of the ones above; nullopt
    // restores them.
    static void SetLastRequestIDForTests(std::int32_t id) { REQ_ID = id; }
    static void SetTimeOutOverrideForTests(std::optional<double> seconds) { timeOutOverride_ = seconds; }

    Request* SetRetryLimit(std::int32_t limit);
    Request* SetHttpMethod(HttpMethod method);
    Request* SetSecureMode(bool secure);
    Request* SetResponseType(ResponseType type);
    Request* SetUrl(std::string url);
    Request* SetFormData(Form form);
    Request* SetHeaders(Headers headers);
    Request* SetCacheVersion(std::int32_t version);
    Request* SetRetryConfirmCallback(RetryConfirmCallback callback);
    Request* SetFailureCallback(FailureCallback callback);
    Request* SetSuccessCallback(SuccessCallback callback);

    // Answers the retry-confirm callback: true sends a new pass, false fails the request.
    // Ignored unless the request is waiting for that answer.
    void Retry(bool forceRetry);
    // Ends the request now; no callback runs.
    void Kill();

    std::int32_t retryCount() const { return retryCount_; }
    HttpError error() const { return error_; }
    const std::string& errorDescription() const { return errorDescription_; }
    bool waitingForRetryAnswer() const { return waitingForCaller_; }

    // Fields, public as on the component.
    std::int32_t reqId = 0;
    std::int32_t retryLimit = 3;
    std::int64_t reqTimeUTC = 0;
    float reqTime = 0;
    HttpMethod method = HttpMethod::Get;
    bool secure = false;
    ResponseType responseType = ResponseType::Text;
    std::string url;
    Form formData;
    std::optional<Headers> headers;
    std::int32_t cache = 0;
    bool isFontBundle = false;
    std::shared_ptr<platform::WebRequest> www;
    RetryConfirmCallback onRetryConfirm;
    FailureCallback onFailure;
    SuccessCallback onSuccess;
    bool success = false;

    // The error text classification on its own: the error a text gives.
    static HttpError ClassifyErrorText(const std::string& text);

protected:
    void OnStart() override;
    void OnDestroy() override;

private:
    void CheckFormData();
    void StartPass(bool paced);
    platform::Routine ProcRequest(bool paced);
    void ProcError(const std::string& errorText, bool sent);
    void AskCaller();
    void ProcParseError();
    void Deliver(ReplyValue value, std::int32_t serverTime);
    void Fail(HttpError error);
    void Finish();
    void ReleaseTransfer();
    void ClearCallbacks();
    double TimeOutFor() const;

    static inline std::int32_t REQ_ID = 0;
    static inline std::optional<double> timeOutOverride_;

    std::int32_t retryCount_ = 0;
    HttpError error_ = HttpError::Unknown;
    std::string errorDescription_;
    platform::RoutineHandle routine_;
    bool waitingForCaller_ = false;
    bool finished_ = false;
    int unsentInRow_ = 0;
    bool lastPassSent_ = true;
};

}  // namespace Korvo
