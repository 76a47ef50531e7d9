#include "foundation/net/request.h"

#include <fmt/format.h>

#include <cctype>
#include <charconv>

#include "foundation/collection_extensions.h"
#include "foundation/convert_util.h"
#include "foundation/mini_json_extensions.h"
#include "foundation/net/request_manager.h"
#include "foundation/platform_util.h"
#include "foundation/time_util.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/runtime/date_time.h"

namespace Korvo {

namespace {

std::string Trim(std::string_view text) {
    std::size_t begin = 0, end = text.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
    return std::string(text.substr(begin, end - begin));
}

bool IsMember(std::int32_t n) {
    switch (n) {
        case 0: case 1: case 2: case 401: case 403: case 408: case 500: case 503: return true;
        default: return false;
    }
}

std::string ValueText(const MiniJSON::Value& value) {
    if (value.IsString()) return value.AsString();
    if (value.IsInt()) return std::to_string(value.AsInt());
    if (value.IsNull()) return std::string();
    return "?";  // any other kind is some non-empty text that is not "1"
}

}  // namespace

Request::HttpError Request::ClassifyErrorText(const std::string& text) {
    const std::string trimmed = Trim(text.empty() ? std::string("0") : text);
    const std::string head = trimmed.substr(0, 3);
    std::int32_t number = 0;
    const char* first = head.data();
    const char* last = head.data() + head.size();
    if (first != last && *first == '+') ++first;
    const auto [ptr, ec] = std::from_chars(first, last, number);
    if (ec == std::errc() && ptr == last && first != last && IsMember(number)) return static_cast<HttpError>(number);
    return HttpError::InternalServerError;
}

Request* Request::SetRetryLimit(std::int32_t limit) { retryLimit = limit; return this; }
Request* Request::SetHttpMethod(HttpMethod m) { method = m; return this; }
Request* Request::SetSecureMode(bool s) { secure = s; return this; }
Request* Request::SetResponseType(ResponseType type) { responseType = type; return this; }
Request* Request::SetUrl(std::string u) { url = std::move(u); return this; }
Request* Request::SetFormData(Form form) {
    formData = std::move(form);
    if (formData) method = HttpMethod::Post;
    return this;
}
Request* Request::SetHeaders(Headers h) { headers = std::move(h); return this; }
Request* Request::SetCacheVersion(std::int32_t version) { cache = version; return this; }
Request* Request::SetRetryConfirmCallback(RetryConfirmCallback callback) { onRetryConfirm = std::move(callback); return this; }
Request* Request::SetFailureCallback(FailureCallback callback) { onFailure = std::move(callback); return this; }
Request* Request::SetSuccessCallback(SuccessCallback callback) { onSuccess = std::move(callback); return this; }

void Request::OnStart() {
    ++REQ_ID;
    if (REQ_ID > 1000) REQ_ID = 0;
    reqId = REQ_ID;
    retryCount_ = 0;
    CheckFormData();
    StartPass(false);
}

void Request::OnDestroy() {
    finished_ = true;
    ReleaseTransfer();
    ClearCallbacks();
}

void Request::CheckFormData() {
    if (method == HttpMethod::Post && !formData) {
        formData.emplace();
        formData->AddField("_now", platform::DateTime::UtcNow().ToString());
    }
    if (!formData) return;
    formData->AddField("ZRI", REQ_ID);
    if (secure) {
        const std::string body = formData->EncodedBody();
        platform::WebForm sealed;
        sealed.AddField("_E", "1");
        sealed.AddField("_H", formData->Headers().at("Content-Type"));
        sealed.AddField("_P", ConvertUtil::EncryptData(body, {}, false));
        formData = std::move(sealed);
    }
}

double Request::TimeOutFor() const {
    if (timeOutOverride_) return *timeOutOverride_;
    if (responseType == ResponseType::AssetBundle) return isFontBundle ? TIME_OUT_FONT_BUNDLE : TIME_OUT_BUNDLE;
    return TIME_OUT;
}

void Request::StartPass(bool paced) {
    if (finished_) return;
    routine_ = StartRoutine(ProcRequest(paced), "ProcRequest");
}

platform::Routine Request::ProcRequest(bool paced) {
    // A pass after one that sent nothing waits a frame, so such passes never nest.
    if (paced) co_await platform::NextFrame();
    if (finished_) co_return;
    if (!PlatformUtil::CanUseInternet()) {
        ProcError("1", false);
        co_return;
    }
    if (url.rfind("http", 0) != 0 && url.size() <= 9) {
        ProcError("0", false);
        co_return;
    }
    unsentInRow_ = 0;
    isFontBundle = url.find("/font/") != std::string::npos;
    ++retryCount_;
    reqTimeUTC = TimeUtil::GetTimeStamp();
    reqTime = platform::Time::RealtimeSinceStartupF();

    if (responseType == ResponseType::AssetBundle) {
        // This engine has no asset bundles: nothing to download into, so fail plainly.
        error_ = HttpError::Unknown;
        errorDescription_ = "asset bundles are not supported";
        platform::Log::Warning(fmt::format("[KORVO::Request] {0}(id={1}):: url = {2}", "ProcError", reqId, platform::UrlForLog(url)));
        Fail(error_);
        co_return;
    }
    if (responseType != ResponseType::Texture && formData)
        www = platform::WebRequest::Post(url, *formData);
    else
        www = platform::WebRequest::Get(url);
    if (headers)
        for (const auto& [name, value] : *headers) www->SetRequestHeader(name, value);
    www->SetTimeout(TimeOutFor());
    std::shared_ptr<platform::WebRequest> transfer = www;
    transfer->Send();
    {
        platform::WebRequest* watched = transfer.get();  // kept alive by transfer
        co_await platform::WaitUntil([watched] { return watched->IsDone(); });
    }
    if (finished_) co_return;

    if (transfer->Failed()) {
        std::string text;
        if (!PlatformUtil::CanUseInternet())
            text = "1";
        else if (transfer->ResponseCode() == 408)
            text = "408";
        else
            text = transfer->Error();
        ReleaseTransfer();
        ProcError(text, true);
        co_return;
    }

    switch (responseType) {
        case ResponseType::AssetBundle: break;  // refused above
        case ResponseType::Byte: Deliver(transfer->Body(), 0); break;
        case ResponseType::Texture: {
            std::optional<platform::sdl::Image> image;
            try {
                image = platform::sdl::Image::Decode(transfer->Body());
            } catch (const std::exception&) {
            }
            if (image)
                Deliver(std::move(*image), 0);
            else
                ProcParseError();
            break;
        }
        case ResponseType::Text: {
            if (transfer->Body().empty()) {
                ReleaseTransfer();
                ProcError(transfer->Error(), true);
                co_return;
            }
            Deliver(Trim(transfer->Text()), 0);
            break;
        }
        case ResponseType::Json: {
            if (transfer->Body().empty()) {
                ReleaseTransfer();
                ProcError(transfer->Error(), true);
                co_return;
            }
            std::string text = Trim(transfer->Text());
            bool readable = true;
            if (secure) {
                try {
                    text = ConvertUtil::DecryptData(text, {}, false);
                } catch (const std::exception&) {
                    readable = false;
                }
            }
            std::optional<MiniJSON::Dict> object;
            if (readable && !text.empty() && (text[0] == '{' || text[0] == '[')) {
                try {
                    MiniJSON::Value parsed = MiniJSON::Json::Deserialize(text);
                    if (parsed.IsDict()) object = std::move(parsed.AsDict());
                } catch (const std::exception&) {
                }
            }
            if (!object) {
                ReleaseTransfer();
                ProcParseError();
                co_return;
            }
            ReleaseTransfer();
            co_await platform::WaitForEndOfFrame();
            if (finished_) co_return;
            std::int32_t serverTime = 0;
            try {
                serverTime = MiniJSON::MiniJsonExtensions::GetInt(*object, "_tm", 0);
            } catch (const std::exception&) {
                serverTime = 0;  // a "_tm" that is no integer counts as absent
            }
            Deliver(std::move(*object), serverTime);
            break;
        }
    }
    ReleaseTransfer();
}

void Request::ProcError(const std::string& errorText, bool sent) {
    platform::Log::Warning(fmt::format("[KORVO::Request] {0}(id={1}):: url = {2}", "ProcError", reqId, platform::UrlForLog(url)));
    errorDescription_ = Trim(errorText.empty() ? std::string("0") : errorText);
    error_ = ClassifyErrorText(errorDescription_);
    lastPassSent_ = sent;
    if (!sent && ++unsentInRow_ >= kMaxUnsentPasses) {
        Fail(error_);
        return;
    }
    if (isFontBundle || error_ == HttpError::Unauthorized || error_ == HttpError::Forbidden) {
        Fail(error_);
        return;
    }
    if ((error_ == HttpError::Offline || error_ == HttpError::RequestTimeout) && onRetryConfirm) {
        AskCaller();
        return;
    }
    if (retryLimit == -1 || retryCount_ < retryLimit) {
        if (onRetryConfirm)
            AskCaller();
        else
            StartPass(!sent);
        return;
    }
    Fail(error_);
}

void Request::AskCaller() {
    waitingForCaller_ = true;
    RetryConfirmCallback ask = onRetryConfirm;
    ask(this);
}

void Request::Retry(bool forceRetry) {
    if (!waitingForCaller_ || finished_) return;
    waitingForCaller_ = false;
    if (!forceRetry) {
        Fail(error_);
        return;
    }
    if (formData && error_ == HttpError::RequestTimeout && retryCount_ == 1) {
        formData->AddField("FZE", 1);
        formData->AddField("FZERT", fmt::format("{}", reqTime));
        formData->AddField("FZEUT", std::to_string(reqTimeUTC));
    }
    StartPass(!lastPassSent_);
}

void Request::ProcParseError() {
    platform::Log::Warning(
        fmt::format("[KORVO::Request] {0}(id={1}):: url = {2}", "ProcParseError", reqId, platform::UrlForLog(url)));
    Fail(HttpError::InternalServerError);
}

void Request::Deliver(ReplyValue value, std::int32_t serverTime) {
    success = true;
    RequestManager::AddLatency(url, reqTimeUTC, platform::Time::RealtimeSinceStartupF() - reqTime, serverTime);
    SuccessCallback onOk = onSuccess;
    FailureCallback onFail = onFailure;
    Finish();
    if (const auto* object = std::get_if<MiniJSON::Dict>(&value)) {
        if (DictionaryExtension::Has(*object, "error")) {
            const std::string text = ValueText(*object->Find("error"));
            if (onFail) onFail(text == "1" ? HttpError::Unauthorized : HttpError::InternalServerError);
            return;
        }
    }
    if (onOk) onOk(value);
}

void Request::Fail(HttpError error) {
    FailureCallback onFail = onFailure;
    Finish();
    if (onFail) onFail(error);
}

void Request::Finish() {
    finished_ = true;
    waitingForCaller_ = false;
    ReleaseTransfer();
    ClearCallbacks();
    platform::Destroy(this);  // the engine destroys it at the end of this frame
}

void Request::Kill() {
    if (routine_) routine_.Stop();
    Finish();
}

void Request::ReleaseTransfer() {
    if (www) www->Abort();
    www.reset();
}

void Request::ClearCallbacks() {
    onRetryConfirm = nullptr;
    onFailure = nullptr;
    onSuccess = nullptr;
}

}  // namespace Korvo
