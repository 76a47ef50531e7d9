#pragma once
// The analytics facade: one static entry point that passes every call to the current back end.
//
//   Korvo::AnalyticControl::Init(Korvo::Constants::ANALYTIC_OPTIONS());   // start-up, main thread
//   Korvo::AnalyticControl::RecordCustomException("Error", reason, stackTrace);  // any thread
//   Korvo::AnalyticControl::TrackCustomEvent("OPEN_SHOP");
//
// The back end is a Korvo::AnalyticsImpl. Init(options) makes the game's own back end
// (Korvo::FlurryImpl, which reports to platform::AnalyticsClient::Current()); Init(impl, options)
// installs any other one. Before the first Init there is no back end and every call is ignored.
//
// Parameter maps: a text map (Korvo::AnalyticsImpl::TextMap) keeps its keys in the order they
// were added; a value map (TextMap's counterpart with values of any kind) is a MiniJSON::Dict.
// The operations take them by pointer: nullptr stands for no map, and the back end may add keys
// to the caller's map (FlurryImpl sets "cid" and the like in it). A back end declares through
// parameterType() which kind it consumes; the base versions of the other kind's overloads
// convert the map and call the consumed kind's overload.
//
// Threads: the back end is replaced under a lock and each call works on a shared reference taken
// under that lock, so a call from a worker thread never sees a half-made or freed back end. The
// back end's RecordCustomException must accept calls from any thread (FlurryImpl's does).
// The facade catches nothing: a failing back end's exception reaches the caller.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "foundation/mini_json.h"
#include "platform/services/analytics_client.h"

namespace Korvo {

// Which kind of parameter map a back end consumes.
enum class AnalyticParameterType : std::int32_t { Any = 0, StringString = 1, StringObject = 2 };

// The analytics services the library knows.
enum class AnalyticServiceType : std::int32_t { Fabric = 0, Facebook = 1, Google = 2, Engine = 3, Flurry = 4 };

// An analytics service as the game reports to it. The base versions do nothing, except the
// map conversions described at the top of this file.
class AnalyticsImpl {
public:
    using Options = std::map<std::string, std::string>;
    using TextMap = platform::AnalyticsParameters;
    using ValueMap = MiniJSON::Dict;

    // The event names that back ends send. "ERROR_SEREVR" is sent spelled this way.
    static constexpr const char* EVENT_ERROR_CLIENT = "ERROR_CLIENT";
    static constexpr const char* EVENT_ERROR_SEREVR = "ERROR_SEREVR";
    static constexpr const char* EVENT_CUSTOM_EXCEPTION = "CUSTOM_EXCEPTION";
    static constexpr const char* EVENT_LOGIN = "LOGIN";
    static constexpr const char* EVENT_PAGE_VIEW = "PAGE_VIEW";
    static constexpr const char* EVENT_PROMOTION_CLICK = "PROMOTION_CLICK";
    static constexpr const char* EVENT_PROMOTION_INSTALLED = "PROMOTION_INSTALLED";
    static constexpr const char* EVENT_SOCIAL = "SOCIAL";
    static constexpr const char* EVENT_WATCH = "WATCH";
    static constexpr const char* EVENT_WATCH_COMPLETE = "WATCH_COMPLETE";
    static constexpr const char* EVENT_BUY = "BUY";
    static constexpr const char* EVENT_BUY_COMPLETE = "BUY_COMPLETE";
    static constexpr const char* EVENT_USE = "USE";
    static constexpr const char* EVENT_TUTORIAL_COMPLETE = "TUTORIAL_COMPLETE";
    static constexpr const char* EVENT_GAME_PLAYING = "GAME_PLAYING";
    static constexpr const char* EVENT_GAME_CLEAR = "GAME_CLEAR";

    virtual ~AnalyticsImpl() = default;

    virtual AnalyticParameterType parameterType() const { return AnalyticParameterType::Any; }

    // Returns the back end itself.
    virtual AnalyticsImpl* Init(const Options& options) { return this; }

    virtual void TrackClientError(const std::string& code, const std::string& where, const std::string& desc) {}
    virtual void TrackServerError(const std::string& code, const std::string& where, const std::string& desc) {}
    // An exception (or error message) that the game caught and reports.
    virtual void RecordCustomException(const std::string& name, const std::string& reason,
                                       const std::string& stackTrace) {}
    virtual void SetUserId(const std::string& uid, const std::string& name) {}
    virtual void TrackLogin(const std::string& uid, const std::string& platformType) {}
    virtual void TrackView(const std::string& view, const std::string& extra) {}
    virtual void TrackPromotionClickDownload(const std::string& appId) {}
    virtual void TrackPromotionInstalled(const std::string& appId) {}
    virtual void TrackSocial(const std::string& action, std::int32_t amount) {}
    virtual void TrackWatchAds(const std::string& view) {}
    virtual void TrackWatchAds(const std::string& view, ValueMap* parameters);
    virtual void TrackWatchAds(const std::string& view, TextMap* parameters);
    virtual void TrackWatchAdsComplete(const std::string& view) {}
    virtual void TrackWatchAdsComplete(const std::string& view, ValueMap* parameters);
    virtual void TrackWatchAdsComplete(const std::string& view, TextMap* parameters);
    virtual void TrackBuy(const std::string& item, std::int32_t amount, const std::string& where) {}
    virtual void TrackBuyComplete(const std::string& item, std::int32_t amount, const std::string& where) {}
    virtual void TrackUse(const std::string& item, std::int32_t amount, const std::string& where) {}
    virtual void TrackTutorial(std::int32_t tutorialId) {}
    virtual void TrackTutorialStart(std::int32_t tutorialId) {}
    virtual void TrackTutorialEnd(std::int32_t tutorialId) {}
    virtual void TrackPlaying(std::int32_t gameId) {}
    virtual void TrackPlayingStart(std::int32_t gameId) {}
    virtual void TrackPlayingEnd(std::int32_t gameId, float score, bool clear) {}
    virtual void TrackPlayingEnd(std::int32_t gameId, float score, bool clear, ValueMap* parameters);
    virtual void TrackPlayingEnd(std::int32_t gameId, float score, bool clear, TextMap* parameters);
    virtual void TrackCustomEvent(const std::string& eventName) {}
    virtual void TrackCustomEvent(const std::string& eventName, ValueMap* parameters);
    virtual void TrackCustomEvent(const std::string& eventName, TextMap* parameters);

    // A new text map with the same keys in the same order, each value as its text: a text as it
    // is, a whole number in decimal, a real in its shortest round-trip form, True/False, "" for
    // null, and a list or map as JSON.
    static TextMap ConvertParameters(const ValueMap& parameters);
    // A new value map with the same keys in the same order and the texts as values.
    static ValueMap ConvertParameters(const TextMap& parameters);
};

// The game's back end: turns each operation into calls of the analytics client
// (platform::AnalyticsClient::Current(), looked up at every call). Every event is one LogEvent
// with a text map; the errors are LogError reports. Thread-safe.
//
// It also keeps, in memory, the most recent exceptions reported to it (ExceptionReports, at most
// kMaxExceptionReports), for diagnostics; older ones are forgotten, so a long run with many
// reports does not grow without end.
class FlurryImpl : public AnalyticsImpl {
public:
    struct ExceptionReport {
        std::string name;
        std::string reason;
        std::string stackTrace;
        bool operator==(const ExceptionReport&) const = default;
    };

    // The options key of the analytics client's API key.
    static constexpr const char* OPTION_API_KEY = "API_KEY";
    // How many of the latest exception reports ExceptionReports keeps.
    static constexpr std::size_t kMaxExceptionReports = 16;

    AnalyticParameterType parameterType() const override { return AnalyticParameterType::StringString; }

    // Crash reporting on, the client's own logging on at level Warning, start with the key under
    // "API_KEY", location reporting on. A missing key raises platform::KeyNotFoundException
    // before anything reaches the client.
    AnalyticsImpl* Init(const Options& options) override;
    bool CanLogging() const { return true; }

    // Error report "ERROR_CLIENT": message code, class where, map "cid", "where", "description"
    // (the last only when desc is not empty).
    void TrackClientError(const std::string& code, const std::string& where, const std::string& desc) override;
    // The same with the id "ERROR_SEREVR".
    void TrackServerError(const std::string& code, const std::string& where, const std::string& desc) override;
    // TrackClientError("CUSTOM_EXCEPTION", name + ": " + reason, the trace broken into frames).
    void RecordCustomException(const std::string& name, const std::string& reason,
                               const std::string& stackTrace) override;
    // The client's user id; name is not used.
    void SetUserId(const std::string& uid, const std::string& name) override;
    void TrackLogin(const std::string& uid, const std::string& platformType) override;
    void TrackView(const std::string& view, const std::string& extra) override;
    void TrackPromotionClickDownload(const std::string& appId) override;
    void TrackPromotionInstalled(const std::string& appId) override;
    void TrackSocial(const std::string& action, std::int32_t amount) override;
    using AnalyticsImpl::TrackWatchAds;
    void TrackWatchAds(const std::string& view) override;
    void TrackWatchAds(const std::string& view, TextMap* parameters) override;
    using AnalyticsImpl::TrackWatchAdsComplete;
    void TrackWatchAdsComplete(const std::string& view) override;
    void TrackWatchAdsComplete(const std::string& view, TextMap* parameters) override;
    void TrackBuy(const std::string& item, std::int32_t amount, const std::string& where) override;
    void TrackBuyComplete(const std::string& item, std::int32_t amount, const std::string& where) override;
    void TrackUse(const std::string& item, std::int32_t amount, const std::string& where) override;
    void TrackTutorial(std::int32_t tutorialId) override;
    void TrackTutorialStart(std::int32_t tutorialId) override;
    void TrackTutorialEnd(std::int32_t tutorialId) override;
    void TrackPlaying(std::int32_t gameId) override;
    void TrackPlayingStart(std::int32_t gameId) override;
    using AnalyticsImpl::TrackPlayingEnd;
    void TrackPlayingEnd(std::int32_t gameId, float score, bool clear) override;
    void TrackPlayingEnd(std::int32_t gameId, float score, bool clear, TextMap* parameters) override;
    using AnalyticsImpl::TrackCustomEvent;
    void TrackCustomEvent(const std::string& eventName) override;
    // The map is sent as it is (an empty one for nullptr).
    void TrackCustomEvent(const std::string& eventName, TextMap* parameters) override;

    // The latest exceptions reported (at most kMaxExceptionReports), oldest first (a copy).
    std::vector<ExceptionReport> ExceptionReports() const;
    // Init has run.
    bool IsStarted() const;

private:
    void _CustomEvent(const std::string& eventName, const TextMap& parameters);
    void SendError(const char* errorId, const std::string& code, const std::string& where, const std::string& desc);

    mutable std::mutex mutex_;
    bool started_ = false;
    std::deque<ExceptionReport> exceptionReports_;
};

// Forwards every call, with the same arguments, to each member back end in the order they were
// added; a member that raises stops the call for the members after it. Members are added during
// start-up, before any report.
class MultiAnalyticsImpl : public AnalyticsImpl {
public:
    std::vector<std::shared_ptr<AnalyticsImpl>> impls;

    // Appends the member (initialised already) and returns this back end, for chaining.
    MultiAnalyticsImpl* AddImpl(std::shared_ptr<AnalyticsImpl> impl);

    // Returns itself; the members are not initialised again.
    AnalyticsImpl* Init(const Options& options) override { return this; }

    void TrackClientError(const std::string& code, const std::string& where, const std::string& desc) override;
    void TrackServerError(const std::string& code, const std::string& where, const std::string& desc) override;
    void RecordCustomException(const std::string& name, const std::string& reason,
                               const std::string& stackTrace) override;
    void SetUserId(const std::string& uid, const std::string& name) override;
    void TrackLogin(const std::string& uid, const std::string& platformType) override;
    void TrackView(const std::string& view, const std::string& extra) override;
    void TrackPromotionClickDownload(const std::string& appId) override;
    void TrackPromotionInstalled(const std::string& appId) override;
    void TrackSocial(const std::string& action, std::int32_t amount) override;
    void TrackWatchAds(const std::string& view) override;
    void TrackWatchAds(const std::string& view, ValueMap* parameters) override;
    void TrackWatchAds(const std::string& view, TextMap* parameters) override;
    void TrackWatchAdsComplete(const std::string& view) override;
    void TrackWatchAdsComplete(const std::string& view, ValueMap* parameters) override;
    void TrackWatchAdsComplete(const std::string& view, TextMap* parameters) override;
    void TrackBuy(const std::string& item, std::int32_t amount, const std::string& where) override;
    void TrackBuyComplete(const std::string& item, std::int32_t amount, const std::string& where) override;
    void TrackUse(const std::string& item, std::int32_t amount, const std::string& where) override;
    void TrackTutorial(std::int32_t tutorialId) override;
    void TrackTutorialStart(std::int32_t tutorialId) override;
    void TrackTutorialEnd(std::int32_t tutorialId) override;
    void TrackPlaying(std::int32_t gameId) override;
    void TrackPlayingStart(std::int32_t gameId) override;
    void TrackPlayingEnd(std::int32_t gameId, float score, bool clear) override;
    void TrackPlayingEnd(std::int32_t gameId, float score, bool clear, ValueMap* parameters) override;
    void TrackPlayingEnd(std::int32_t gameId, float score, bool clear, TextMap* parameters) override;
    void TrackCustomEvent(const std::string& eventName) override;
    void TrackCustomEvent(const std::string& eventName, ValueMap* parameters) override;
    void TrackCustomEvent(const std::string& eventName, TextMap* parameters) override;
};

// Back ends of other services, which the game does not use: every operation does nothing.
class FabricImpl : public AnalyticsImpl {};
class FacebookImpl : public AnalyticsImpl {};
class FirebaseImpl : public AnalyticsImpl {};
class GoogleImpl : public AnalyticsImpl {};
class EngineAnalyticsImpl : public AnalyticsImpl {};

class AnalyticControl {
public:
    using TextMap = AnalyticsImpl::TextMap;
    using ValueMap = AnalyticsImpl::ValueMap;

    AnalyticControl() = delete;

    // Makes a new FlurryImpl the back end and initialises it with the options.
    static void Init(const AnalyticsImpl::Options& options);
    // Makes the given back end current (nullptr: none) and initialises it with the options.
    static void Init(std::shared_ptr<AnalyticsImpl> impl, const AnalyticsImpl::Options& options);

    // The current back end, or nullptr before Init.
    static std::shared_ptr<AnalyticsImpl> impl();

    // Each forwarded to the back end's operation of the same name; ignored while there is none.
    // Any thread.
    static void TrackClientError(const std::string& code, const std::string& where, const std::string& desc);
    static void TrackServerError(const std::string& code, const std::string& where, const std::string& desc);
    static void RecordCustomException(const std::string& name, const std::string& reason,
                                      const std::string& stackTrace);
    static void SetUserId(const std::string& uid, const std::string& name);
    static void TrackLogin(const std::string& uid, const std::string& platformType);
    static void TrackView(const std::string& view, const std::string& extra);
    static void TrackPromotionClickDownload(const std::string& appId);
    static void TrackPromotionInstalled(const std::string& appId);
    static void TrackSocial(const std::string& action, std::int32_t amount);
    static void TrackWatchAds(const std::string& view);
    static void TrackWatchAds(const std::string& view, ValueMap* parameters);
    static void TrackWatchAds(const std::string& view, TextMap* parameters);
    static void TrackWatchAdsComplete(const std::string& view);
    static void TrackWatchAdsComplete(const std::string& view, ValueMap* parameters);
    static void TrackWatchAdsComplete(const std::string& view, TextMap* parameters);
    static void TrackBuy(const std::string& item, std::int32_t amount, const std::string& where);
    static void TrackBuyComplete(const std::string& item, std::int32_t amount, const std::string& where);
    static void TrackUse(const std::string& item, std::int32_t amount, const std::string& where);
    static void TrackTutorial(std::int32_t tutorialId);
    static void TrackTutorialStart(std::int32_t tutorialId);
    static void TrackTutorialEnd(std::int32_t tutorialId);
    static void TrackPlaying(std::int32_t gameId);
    static void TrackPlayingStart(std::int32_t gameId);
    static void TrackPlayingEnd(std::int32_t gameId, float score, bool clear);
    static void TrackPlayingEnd(std::int32_t gameId, float score, bool clear, ValueMap* parameters);
    static void TrackPlayingEnd(std::int32_t gameId, float score, bool clear, TextMap* parameters);
    static void TrackCustomEvent(const std::string& eventName);
    static void TrackCustomEvent(const std::string& eventName, ValueMap* parameters);
    static void TrackCustomEvent(const std::string& eventName, TextMap* parameters);

    // Drops the back end, as before the first Init (tests).
    static void ResetForTesting();
};

}  // namespace Korvo
