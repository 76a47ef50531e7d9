/*
 * Turns the many factory overloads into one configured Request and keeps the latency list. Every
 * factory fills in the values its signature leaves out and calls Make, which takes a component
 * from CreateRequest, sets it up through the chained setters and leaves the start to the engine.
 * Typed adapts the caller's callback to the single reply variant the request delivers. Apart from
 * that, AddLatency collects records in the list behind latencyList, and GetLatency turns them into
 * one text.
 */
#include "foundation/net/request_manager.h"

#include <cmath>

#include "platform/engine/node.h"

namespace Korvo {

namespace {

using Method = Request::HttpMethod;
using Type = Request::ResponseType;

// The shared steps of every factory, in their order: method, secure, retry limit, response
// type, address, form, headers, then the retry-confirm, failure and success callbacks.
Request* Make(Method method, bool secure, std::int32_t retry, Type type, const std::string& url,
              Request::Form data, const Request::Headers* headers, Request::SuccessCallback onSuccess,
              Request::FailureCallback onFailure, Request::RetryConfirmCallback onRetryConfirm) {
    Request* request = RequestManager::CreateRequest();
    request->SetHttpMethod(method)
        ->SetSecureMode(secure)
        ->SetRetryLimit(retry)
        ->SetResponseType(type)
        ->SetUrl(url)
        ->SetFormData(std::move(data));
    // A null pointer leaves the request's optional headers untouched, which is not the same as
    // setting an empty map. The map is copied for the setter, so the pointer only has to last for
    // this call.
    if (headers) request->SetHeaders(*headers);
    request->SetRetryConfirmCallback(std::move(onRetryConfirm))
        ->SetFailureCallback(std::move(onFailure))
        ->SetSuccessCallback(std::move(onSuccess));
    return request;
}

// Wraps a typed success callback into the request's untyped one.
template <class T>
Request::SuccessCallback Typed(std::function<void(const T&)> callback) {
    // An empty callback stays empty, so the request can still test for one; wrapped, it would look
    // set and throw std::bad_function_call when run.
    if (!callback) return {};
    return [callback = std::move(callback)](const Request::ReplyValue& value) {
        // std::get_if gives null when the variant holds another alternative, and the reply is then
        // dropped without a call. The callback gets a reference into the variant, so it has to
        // copy what it wants to keep.
        if (const T* typed = std::get_if<T>(&value)) callback(*typed);
    };
}

}  // namespace

// Built on the first call, so the list is ready even for code that runs during static
// initialisation.
std::vector<LatencyInfo>& RequestManager::latencyList() {
    static std::vector<LatencyInfo> list;
    return list;
}

Request* RequestManager::CreateRequest() { return instance()->node()->AddComponent<Request>(); }

Request* RequestManager::GetAssetBundle(const std::string& url, std::int32_t version, Request::BundleCallback onSuccess,
                                        FailureCallback onFailure, RetryConfirmCallback onRetryConfirm) {
    // Three retries match the default in Request; the other factories without a retry argument
    // pass 0.
    Request* request = Make(Method::Get, false, 3, Type::AssetBundle, url, std::nullopt, nullptr,
                            Typed(std::move(onSuccess)), std::move(onFailure), std::move(onRetryConfirm));
    // Setting this after Make is in time, because the request does not start before the next
    // frame's update.
    request->SetCacheVersion(version);
    return request;
}

// Writes four overloads per reply type, from the address alone up to method, form and retry limit.
// The first three pass a limit of 0. None returns the request, so a caller that needs the pointer,
// for Kill say, starts from CreateRequest instead.
#define KORVO_SIMPLE_FACTORIES(NAME, TYPE, CALLBACK)                                                                 \
    void RequestManager::NAME(const std::string& url, Request::CALLBACK onSuccess, FailureCallback onFailure,       \
                              RetryConfirmCallback onRetryConfirm) {                                                 \
        Make(Method::Get, false, 0, TYPE, url, std::nullopt, nullptr, Typed(std::move(onSuccess)),                 \
             std::move(onFailure), std::move(onRetryConfirm));                                                       \
    }                                                                                                                \
    void RequestManager::NAME(HttpMethod method, const std::string& url, Request::CALLBACK onSuccess,               \
                              FailureCallback onFailure, RetryConfirmCallback onRetryConfirm) {                      \
        Make(method, false, 0, TYPE, url, std::nullopt, nullptr, Typed(std::move(onSuccess)), std::move(onFailure), \
             std::move(onRetryConfirm));                                                                             \
    }                                                                                                                \
    void RequestManager::NAME(HttpMethod method, const std::string& url, Form data, Request::CALLBACK onSuccess,    \
                              FailureCallback onFailure, RetryConfirmCallback onRetryConfirm) {                      \
        Make(method, false, 0, TYPE, url, std::move(data), nullptr, Typed(std::move(onSuccess)),                   \
             std::move(onFailure), std::move(onRetryConfirm));                                                       \
    }                                                                                                                \
    void RequestManager::NAME(HttpMethod method, const std::string& url, Form data, std::int32_t retry,             \
                              Request::CALLBACK onSuccess, FailureCallback onFailure,                                \
                              RetryConfirmCallback onRetryConfirm) {                                                 \
        Make(method, false, retry, TYPE, url, std::move(data), nullptr, Typed(std::move(onSuccess)),               \
             std::move(onFailure), std::move(onRetryConfirm));                                                       \
    }

// Type constant and callback belong together: a mismatched pair still compiles, but Typed finds
// another alternative in the reply and the success callback does not run.
KORVO_SIMPLE_FACTORIES(GetByte, Type::Byte, ByteCallback)
KORVO_SIMPLE_FACTORIES(GetTexture, Type::Texture, TextureCallback)
KORVO_SIMPLE_FACTORIES(GetText, Type::Text, TextCallback)
#undef KORVO_SIMPLE_FACTORIES

void RequestManager::GetJson(const std::string& url, Request::JsonCallback onSuccess, FailureCallback onFailure,
                             RetryConfirmCallback onRetryConfirm) {
    Make(Method::Get, false, 0, Type::Json, url, std::nullopt, nullptr, Typed(std::move(onSuccess)),
         std::move(onFailure), std::move(onRetryConfirm));
}

void RequestManager::GetJson(const std::string& url, Form data, Request::JsonCallback onSuccess,
                             FailureCallback onFailure, RetryConfirmCallback onRetryConfirm) {
    // Get applies when the form is empty; with a form the request goes out as Post.
    Make(Method::Get, false, 0, Type::Json, url, std::move(data), nullptr, Typed(std::move(onSuccess)),
         std::move(onFailure), std::move(onRetryConfirm));
}

void RequestManager::GetJson(const std::string& url, Form data, bool secure, Request::JsonCallback onSuccess,
                             FailureCallback onFailure, RetryConfirmCallback onRetryConfirm) {
    Make(Method::Get, secure, 0, Type::Json, url, std::move(data), nullptr, Typed(std::move(onSuccess)),
         std::move(onFailure), std::move(onRetryConfirm));
}

void RequestManager::GetJson(HttpMethod method, const std::string& url, Form data, bool secure, std::int32_t retry,
                             Request::JsonCallback onSuccess, FailureCallback onFailure,
                             RetryConfirmCallback onRetryConfirm) {
    Make(method, secure, retry, Type::Json, url, std::move(data), nullptr, Typed(std::move(onSuccess)),
         std::move(onFailure), std::move(onRetryConfirm));
}

void RequestManager::GetJson(const std::string& url, Form data, Headers headers, bool secure,
                             Request::JsonCallback onSuccess, FailureCallback onFailure,
                             RetryConfirmCallback onRetryConfirm) {
    // Unlike the other overloads without a method argument, this one asks for Post even when the
    // form is empty. The address of the by-value headers is good until Make returns, and Make has
    // copied them by then.
    Make(Method::Post, secure, 0, Type::Json, url, std::move(data), &headers, Typed(std::move(onSuccess)),
         std::move(onFailure), std::move(onRetryConfirm));
}

void RequestManager::GetJson(HttpMethod method, const std::string& url, Form data, Headers headers, bool secure,
                             std::int32_t retry, Request::JsonCallback onSuccess, FailureCallback onFailure,
                             RetryConfirmCallback onRetryConfirm) {
    Make(method, secure, retry, Type::Json, url, std::move(data), &headers, Typed(std::move(onSuccess)),
         std::move(onFailure), std::move(onRetryConfirm));
}

void RequestManager::AddLatency(const std::string& url, std::int64_t reqTimeUTC, float latency,
                                std::int32_t reqTimeServerUTC) {
    if (!useRecordRTT) return;
    LatencyInfo info;
    info.url = url;
    info.requestTime = reqTimeUTC;
    info.requestTimeServer = reqTimeServerUTC;
    // Rounds down to whole milliseconds: 0.0425 seconds gives 42.
    const double ms = std::floor(static_cast<double>(latency) * 1000.0);
    // Converting a double outside the int32 range is undefined, so it is clamped first: 3000000
    // seconds are 3000000000 ms and become 2147483647. The lowest value is written as a
    // subtraction because 2147483648 does not fit an int before the minus applies.
    info.latency = ms > 2147483647.0 ? 2147483647 : (ms < -2147483648.0 ? -2147483647 - 1 : static_cast<std::int32_t>(ms));
    latencyList().push_back(std::move(info));
}

std::string RequestManager::GetLatency() {
    auto& list = latencyList();
    if (list.empty()) return std::string();
    std::string out;
    for (std::size_t i = 0; i < list.size(); ++i) {
        // The separator goes before every record but the first, so texts A and B give A@B.
        if (i > 0) out += '@';
        out += list[i].ToString();
    }
    list.clear();
    return out;
}

}  // namespace Korvo
