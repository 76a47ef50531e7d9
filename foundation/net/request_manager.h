/*
 * Offers ready-made ways to start a request by the kind of reply wanted: bytes, picture, text,
 * JSON or bundle. The choice of factory fixes both the decoding and the argument type of the
 * success callback, and the remaining arguments add method, form, headers, encryption and retry
 * limit. The functions are static and the factories reach the one manager through the singleton,
 * so callers hold no manager object. Replies arrive through the callbacks; the bundle factory and
 * CreateRequest also return the request itself. The latency list is separate state that the
 * factories do not touch.
 */
#pragma once
// Korvo::RequestManager: the node every Korvo::Request lives on, its factories, and an optional
// list of request latencies.
//
// Every factory ends with the success, failure and retry-confirm callbacks (the last two may be
// empty). A form that is given turns the method to Post. The engine starts the request in the
// next frame's update; nothing is sent inside the factory call.
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/net/latency_info.h"
#include "foundation/net/request.h"
#include "foundation/singleton_mb.h"

namespace Korvo {

class RequestManager : public SingletonMB<RequestManager> {
public:
    using HttpMethod = Request::HttpMethod;
    using Form = Request::Form;
    using Headers = Request::Headers;
    using FailureCallback = Request::FailureCallback;
    using RetryConfirmCallback = Request::RetryConfirmCallback;

    // Off at the start. AddLatency checks it on each call, so switching it off keeps the records
    // already collected until GetLatency empties the list.
    static inline bool useRecordRTT = false;
    // Gives the one shared list by reference: adding to it directly bypasses the switch, and
    // GetLatency clears it, which invalidates references to its elements.
    static std::vector<LatencyInfo>& latencyList();

    // A new, unconfigured request on the manager's node.
    static Request* CreateRequest();

    // The returned pointer is borrowed: the request destroys itself when it ends, so the pointer
    // must not be used after that.
    static Request* GetAssetBundle(const std::string& url, std::int32_t version, Request::BundleCallback onSuccess,
                                   FailureCallback onFailure = {}, RetryConfirmCallback onRetryConfirm = {});

    // Uses Get and a retry limit of 0, as do the address-only forms of GetTexture, GetText and
    // GetJson.
    static void GetByte(const std::string& url, Request::ByteCallback onSuccess, FailureCallback onFailure = {},
                        RetryConfirmCallback onRetryConfirm = {});
    static void GetByte(HttpMethod method, const std::string& url, Request::ByteCallback onSuccess,
                        FailureCallback onFailure = {}, RetryConfirmCallback onRetryConfirm = {});
    static void GetByte(HttpMethod method, const std::string& url, Form data, Request::ByteCallback onSuccess,
                        FailureCallback onFailure = {}, RetryConfirmCallback onRetryConfirm = {});
    // The one GetByte overload with a retry limit. An empty form keeps the given method, as in
    // (HttpMethod::Get, url, std::nullopt, 2, callback).
    static void GetByte(HttpMethod method, const std::string& url, Form data, std::int32_t retry,
                        Request::ByteCallback onSuccess, FailureCallback onFailure = {},
                        RetryConfirmCallback onRetryConfirm = {});

    static void GetTexture(const std::string& url, Request::TextureCallback onSuccess, FailureCallback onFailure = {},
                           RetryConfirmCallback onRetryConfirm = {});
    static void GetTexture(HttpMethod method, const std::string& url, Request::TextureCallback onSuccess,
                           FailureCallback onFailure = {}, RetryConfirmCallback onRetryConfirm = {});
    static void GetTexture(HttpMethod method, const std::string& url, Form data, Request::TextureCallback onSuccess,
                           FailureCallback onFailure = {}, RetryConfirmCallback onRetryConfirm = {});
    static void GetTexture(HttpMethod method, const std::string& url, Form data, std::int32_t retry,
                           Request::TextureCallback onSuccess, FailureCallback onFailure = {},
                           RetryConfirmCallback onRetryConfirm = {});

    static void GetText(const std::string& url, Request::TextCallback onSuccess, FailureCallback onFailure = {},
                        RetryConfirmCallback onRetryConfirm = {});
    static void GetText(HttpMethod method, const std::string& url, Request::TextCallback onSuccess,
                        FailureCallback onFailure = {}, RetryConfirmCallback onRetryConfirm = {});
    static void GetText(HttpMethod method, const std::string& url, Form data, Request::TextCallback onSuccess,
                        FailureCallback onFailure = {}, RetryConfirmCallback onRetryConfirm = {});
    static void GetText(HttpMethod method, const std::string& url, Form data, std::int32_t retry,
                        Request::TextCallback onSuccess, FailureCallback onFailure = {},
                        RetryConfirmCallback onRetryConfirm = {});

    static void GetJson(const std::string& url, Request::JsonCallback onSuccess, FailureCallback onFailure = {},
                        RetryConfirmCallback onRetryConfirm = {});
    static void GetJson(const std::string& url, Form data, Request::JsonCallback onSuccess,
                        FailureCallback onFailure = {}, RetryConfirmCallback onRetryConfirm = {});
    // The third argument is a bool, so a number put here converts: 3 means secure mode and not
    // three retries.
    static void GetJson(const std::string& url, Form data, bool secure, Request::JsonCallback onSuccess,
                        FailureCallback onFailure = {}, RetryConfirmCallback onRetryConfirm = {});
    // secure comes before retry, and the two convert into each other silently: passing 3, true
    // gives secure mode with a limit of 1.
    static void GetJson(HttpMethod method, const std::string& url, Form data, bool secure, std::int32_t retry,
                        Request::JsonCallback onSuccess, FailureCallback onFailure = {},
                        RetryConfirmCallback onRetryConfirm = {});
    // Asks for Post although no method is named; the next overload lets the caller choose the
    // method and the retry limit together with headers.
    static void GetJson(const std::string& url, Form data, Headers headers, bool secure,
                        Request::JsonCallback onSuccess, FailureCallback onFailure = {},
                        RetryConfirmCallback onRetryConfirm = {});
    static void GetJson(HttpMethod method, const std::string& url, Form data, Headers headers, bool secure,
                        std::int32_t retry, Request::JsonCallback onSuccess, FailureCallback onFailure = {},
                        RetryConfirmCallback onRetryConfirm = {});

    // Appends a record when useRecordRTT is on (latency in seconds, kept as whole milliseconds).
    static void AddLatency(const std::string& url, std::int64_t reqTimeUTC, float latency,
                           std::int32_t reqTimeServerUTC);
    // The records' texts joined with "@" (empties the list); "" when there is none.
    static std::string GetLatency();
};

}  // namespace Korvo
