#include "services/analytic_control.h"

#include <utility>

#include "foundation/platform_util.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/number_text.h"

namespace Korvo {
namespace {

struct FacadeState {
    std::mutex mutex;
    std::shared_ptr<AnalyticsImpl> impl;
};

FacadeState& State() {
    static FacadeState* state = new FacadeState();  // never destroyed: worker threads may report at exit
    return *state;
}

}  // namespace

// ---- AnalyticsImpl: map conversions ----

AnalyticsImpl::TextMap AnalyticsImpl::ConvertParameters(const ValueMap& parameters) {
    TextMap converted;
    for (const auto& [key, value] : parameters) {
        std::string text;
        switch (value.Kind()) {
            case MiniJSON::ValueKind::Null: break;
            case MiniJSON::ValueKind::Bool: text = platform::ToText(value.AsBool()); break;
            case MiniJSON::ValueKind::Int: text = std::to_string(value.AsInt()); break;
            case MiniJSON::ValueKind::Double: text = platform::ToText(value.AsDouble()); break;
            case MiniJSON::ValueKind::Float: text = platform::ToText(value.AsFloat()); break;
            case MiniJSON::ValueKind::String: text = value.AsString(); break;
            case MiniJSON::ValueKind::List:
            case MiniJSON::ValueKind::Dict: text = MiniJSON::Json::Serialize(value); break;
        }
        converted.Set(key, std::move(text));
    }
    return converted;
}

AnalyticsImpl::ValueMap AnalyticsImpl::ConvertParameters(const TextMap& parameters) {
    ValueMap converted;
    for (const auto& [key, value] : parameters) converted.Set(key, MiniJSON::Value(value));
    return converted;
}

// A value-map overload of the base serves a back end that consumes text maps; a text-map
// overload one that consumes value maps. The converted call goes through the virtual table, so
// the back end's own overload runs. A missing map converts as an empty one.
#define KORVO_VALUE_TO_TEXT(call)                                              \
    if (parameterType() != AnalyticParameterType::StringString) return;        \
    TextMap converted = parameters ? ConvertParameters(*parameters) : TextMap{}; \
    call
#define KORVO_TEXT_TO_VALUE(call)                                                \
    if (parameterType() != AnalyticParameterType::StringObject) return;          \
    ValueMap converted = parameters ? ConvertParameters(*parameters) : ValueMap{}; \
    call

void AnalyticsImpl::TrackWatchAds(const std::string& view, ValueMap* parameters) {
    KORVO_VALUE_TO_TEXT(TrackWatchAds(view, &converted);)
}
void AnalyticsImpl::TrackWatchAds(const std::string& view, TextMap* parameters) {
    KORVO_TEXT_TO_VALUE(TrackWatchAds(view, &converted);)
}
void AnalyticsImpl::TrackWatchAdsComplete(const std::string& view, ValueMap* parameters) {
    KORVO_VALUE_TO_TEXT(TrackWatchAdsComplete(view, &converted);)
}
void AnalyticsImpl::TrackWatchAdsComplete(const std::string& view, TextMap* parameters) {
    KORVO_TEXT_TO_VALUE(TrackWatchAdsComplete(view, &converted);)
}
void AnalyticsImpl::TrackPlayingEnd(std::int32_t gameId, float score, bool clear, ValueMap* parameters) {
    KORVO_VALUE_TO_TEXT(TrackPlayingEnd(gameId, score, clear, &converted);)
}
void AnalyticsImpl::TrackPlayingEnd(std::int32_t gameId, float score, bool clear, TextMap* parameters) {
    KORVO_TEXT_TO_VALUE(TrackPlayingEnd(gameId, score, clear, &converted);)
}
void AnalyticsImpl::TrackCustomEvent(const std::string& eventName, ValueMap* parameters) {
    KORVO_VALUE_TO_TEXT(TrackCustomEvent(eventName, &converted);)
}
void AnalyticsImpl::TrackCustomEvent(const std::string& eventName, TextMap* parameters) {
    KORVO_TEXT_TO_VALUE(TrackCustomEvent(eventName, &converted);)
}

#undef KORVO_VALUE_TO_TEXT
#undef KORVO_TEXT_TO_VALUE

// ---- FlurryImpl ----

namespace {

std::shared_ptr<platform::AnalyticsClient> Client() { return platform::AnalyticsClient::Current(); }

// Adds the key only when the text is not empty.
void SetWhenSet(AnalyticsImpl::TextMap& map, const char* key, const std::string& text) {
    if (!text.empty()) map.Set(key, text);
}

// The caller's map, or a new one when there is none.
AnalyticsImpl::TextMap& MapOrNew(AnalyticsImpl::TextMap* given, AnalyticsImpl::TextMap& fresh) {
    return given ? *given : fresh;
}

}  // namespace

AnalyticsImpl* FlurryImpl::Init(const Options& options) {
    const auto key = options.find(OPTION_API_KEY);
    if (key == options.end()) throw platform::KeyNotFoundException("analytics options without API_KEY");
    auto client = Client();
    client->SetCrashReportingEnabled(true);
    client->SetLogEnabled(true);
    client->SetLogLevel(platform::AnalyticsLogLevel::Warning);
    client->Start(key->second);
    client->SetReportLocation(true);
    std::lock_guard<std::mutex> lock(mutex_);
    started_ = true;
    return this;
}

void FlurryImpl::_CustomEvent(const std::string& eventName, const TextMap& parameters) {
    Client()->LogEvent(eventName, parameters);
}

void FlurryImpl::SendError(const char* errorId, const std::string& code, const std::string& where,
                           const std::string& desc) {
    TextMap map;
    map.Set("cid", code);
    map.Set("where", where);
    SetWhenSet(map, "description", desc);
    Client()->LogError(errorId, code, where, map);
}

void FlurryImpl::TrackClientError(const std::string& code, const std::string& where, const std::string& desc) {
    SendError(EVENT_ERROR_CLIENT, code, where, desc);
}

void FlurryImpl::TrackServerError(const std::string& code, const std::string& where, const std::string& desc) {
    SendError(EVENT_ERROR_SEREVR, code, where, desc);
}

void FlurryImpl::RecordCustomException(const std::string& name, const std::string& reason,
                                       const std::string& stackTrace) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        exceptionReports_.push_back(ExceptionReport{name, reason, stackTrace});
        if (exceptionReports_.size() > kMaxExceptionReports) exceptionReports_.pop_front();
    }
    TrackClientError(EVENT_CUSTOM_EXCEPTION, name + ": " + reason, PlatformUtil::ParseStackTraceToString(stackTrace));
}

void FlurryImpl::SetUserId(const std::string& uid, const std::string& name) { Client()->SetUserId(uid); }

void FlurryImpl::TrackLogin(const std::string& uid, const std::string& platformType) {
    TextMap map;
    map.Set("user_id", uid);
    SetWhenSet(map, "platform", platformType);
    _CustomEvent(EVENT_LOGIN, map);
}

void FlurryImpl::TrackView(const std::string& view, const std::string& extra) {
    TextMap map;
    map.Set("cid", view);
    SetWhenSet(map, "extra", extra);
    _CustomEvent(EVENT_PAGE_VIEW, map);
}

void FlurryImpl::TrackPromotionClickDownload(const std::string& appId) {
    _CustomEvent(EVENT_PROMOTION_CLICK, TextMap{{"cid", appId}});
}

void FlurryImpl::TrackPromotionInstalled(const std::string& appId) {
    _CustomEvent(EVENT_PROMOTION_INSTALLED, TextMap{{"cid", appId}});
}

void FlurryImpl::TrackSocial(const std::string& action, std::int32_t amount) {
    _CustomEvent(EVENT_SOCIAL, TextMap{{"cid", action}, {"amount", std::to_string(amount)}});
}

void FlurryImpl::TrackWatchAds(const std::string& view) {
    TextMap fresh;
    TrackWatchAds(view, &fresh);
}

void FlurryImpl::TrackWatchAds(const std::string& view, TextMap* parameters) {
    TextMap fresh;
    TextMap& map = MapOrNew(parameters, fresh);
    map.Set("cid", view);
    _CustomEvent(EVENT_WATCH, map);
}

void FlurryImpl::TrackWatchAdsComplete(const std::string& view) {
    TextMap fresh;
    TrackWatchAdsComplete(view, &fresh);
}

void FlurryImpl::TrackWatchAdsComplete(const std::string& view, TextMap* parameters) {
    TextMap fresh;
    TextMap& map = MapOrNew(parameters, fresh);
    map.Set("cid", view);
    _CustomEvent(EVENT_WATCH_COMPLETE, map);
}

void FlurryImpl::TrackBuy(const std::string& item, std::int32_t amount, const std::string& where) {
    TextMap map;
    map.Set("cid", item);
    SetWhenSet(map, "where", where);
    map.Set("amount", std::to_string(amount));
    _CustomEvent(EVENT_BUY, map);
}

void FlurryImpl::TrackBuyComplete(const std::string& item, std::int32_t amount, const std::string& where) {
    TextMap map;
    map.Set("cid", item);
    map.Set("success", "1");
    SetWhenSet(map, "where", where);
    map.Set("amount", std::to_string(amount));
    _CustomEvent(EVENT_BUY_COMPLETE, map);
}

void FlurryImpl::TrackUse(const std::string& item, std::int32_t amount, const std::string& where) {
    TextMap map;
    map.Set("cid", item);
    map.Set("success", "1");
    SetWhenSet(map, "where", where);
    map.Set("amount", std::to_string(amount));
    _CustomEvent(EVENT_USE, map);
}

void FlurryImpl::TrackTutorial(std::int32_t tutorialId) {
    _CustomEvent(EVENT_TUTORIAL_COMPLETE, TextMap{{"cid", "TUTO_" + std::to_string(tutorialId)}, {"success", "1"}});
}

void FlurryImpl::TrackTutorialStart(std::int32_t tutorialId) {
    _CustomEvent(EVENT_TUTORIAL_COMPLETE, TextMap{{"cid", "TUTO_SE_" + std::to_string(tutorialId)}, {"success", "0"}});
}

void FlurryImpl::TrackTutorialEnd(std::int32_t tutorialId) {
    _CustomEvent(EVENT_TUTORIAL_COMPLETE, TextMap{{"cid", "TUTO_SE_" + std::to_string(tutorialId)}, {"success", "1"}});
}

void FlurryImpl::TrackPlaying(std::int32_t gameId) {
    _CustomEvent(EVENT_GAME_PLAYING, TextMap{{"cid", "PLAYING_" + std::to_string(gameId)}, {"success", "1"}});
}

void FlurryImpl::TrackPlayingStart(std::int32_t gameId) {
    _CustomEvent(EVENT_GAME_PLAYING, TextMap{{"cid", "PLAYING_" + std::to_string(gameId)}});
}

void FlurryImpl::TrackPlayingEnd(std::int32_t gameId, float score, bool clear) {
    TextMap fresh;
    TrackPlayingEnd(gameId, score, clear, &fresh);
}

void FlurryImpl::TrackPlayingEnd(std::int32_t gameId, float score, bool clear, TextMap* parameters) {
    TextMap fresh;
    TextMap& map = MapOrNew(parameters, fresh);
    map.Set("cid", "PLAYING_" + std::to_string(gameId));
    map.Set("success", clear ? "1" : "0");
    map.Set("score", platform::ToText(score, "0.00"));
    _CustomEvent(EVENT_GAME_CLEAR, map);
}

void FlurryImpl::TrackCustomEvent(const std::string& eventName) { _CustomEvent(eventName, TextMap{}); }

void FlurryImpl::TrackCustomEvent(const std::string& eventName, TextMap* parameters) {
    _CustomEvent(eventName, parameters ? *parameters : TextMap{});
}

std::vector<FlurryImpl::ExceptionReport> FlurryImpl::ExceptionReports() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return {exceptionReports_.begin(), exceptionReports_.end()};
}

bool FlurryImpl::IsStarted() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return started_;
}

// ---- MultiAnalyticsImpl ----

MultiAnalyticsImpl* MultiAnalyticsImpl::AddImpl(std::shared_ptr<AnalyticsImpl> impl) {
    impls.push_back(std::move(impl));
    return this;
}

#define KORVO_EACH(call) \
    for (const auto& member : impls) \
        if (member) member->call

void MultiAnalyticsImpl::TrackClientError(const std::string& code, const std::string& where, const std::string& desc) {
    KORVO_EACH(TrackClientError(code, where, desc));
}
void MultiAnalyticsImpl::TrackServerError(const std::string& code, const std::string& where, const std::string& desc) {
    KORVO_EACH(TrackServerError(code, where, desc));
}
void MultiAnalyticsImpl::RecordCustomException(const std::string& name, const std::string& reason,
                                               const std::string& stackTrace) {
    KORVO_EACH(RecordCustomException(name, reason, stackTrace));
}
void MultiAnalyticsImpl::SetUserId(const std::string& uid, const std::string& name) { KORVO_EACH(SetUserId(uid, name)); }
void MultiAnalyticsImpl::TrackLogin(const std::string& uid, const std::string& platformType) {
    KORVO_EACH(TrackLogin(uid, platformType));
}
void MultiAnalyticsImpl::TrackView(const std::string& view, const std::string& extra) { KORVO_EACH(TrackView(view, extra)); }
void MultiAnalyticsImpl::TrackPromotionClickDownload(const std::string& appId) {
    KORVO_EACH(TrackPromotionClickDownload(appId));
}
void MultiAnalyticsImpl::TrackPromotionInstalled(const std::string& appId) { KORVO_EACH(TrackPromotionInstalled(appId)); }
void MultiAnalyticsImpl::TrackSocial(const std::string& action, std::int32_t amount) {
    KORVO_EACH(TrackSocial(action, amount));
}
void MultiAnalyticsImpl::TrackWatchAds(const std::string& view) { KORVO_EACH(TrackWatchAds(view)); }
void MultiAnalyticsImpl::TrackWatchAds(const std::string& view, ValueMap* parameters) {
    KORVO_EACH(TrackWatchAds(view, parameters));
}
void MultiAnalyticsImpl::TrackWatchAds(const std::string& view, TextMap* parameters) {
    KORVO_EACH(TrackWatchAds(view, parameters));
}
void MultiAnalyticsImpl::TrackWatchAdsComplete(const std::string& view) { KORVO_EACH(TrackWatchAdsComplete(view)); }
void MultiAnalyticsImpl::TrackWatchAdsComplete(const std::string& view, ValueMap* parameters) {
    KORVO_EACH(TrackWatchAdsComplete(view, parameters));
}
void MultiAnalyticsImpl::TrackWatchAdsComplete(const std::string& view, TextMap* parameters) {
    KORVO_EACH(TrackWatchAdsComplete(view, parameters));
}
void MultiAnalyticsImpl::TrackBuy(const std::string& item, std::int32_t amount, const std::string& where) {
    KORVO_EACH(TrackBuy(item, amount, where));
}
void MultiAnalyticsImpl::TrackBuyComplete(const std::string& item, std::int32_t amount, const std::string& where) {
    KORVO_EACH(TrackBuyComplete(item, amount, where));
}
void MultiAnalyticsImpl::TrackUse(const std::string& item, std::int32_t amount, const std::string& where) {
    KORVO_EACH(TrackUse(item, amount, where));
}
void MultiAnalyticsImpl::TrackTutorial(std::int32_t tutorialId) { KORVO_EACH(TrackTutorial(tutorialId)); }
void MultiAnalyticsImpl::TrackTutorialStart(std::int32_t tutorialId) { KORVO_EACH(TrackTutorialStart(tutorialId)); }
void MultiAnalyticsImpl::TrackTutorialEnd(std::int32_t tutorialId) { KORVO_EACH(TrackTutorialEnd(tutorialId)); }
void MultiAnalyticsImpl::TrackPlaying(std::int32_t gameId) { KORVO_EACH(TrackPlaying(gameId)); }
void MultiAnalyticsImpl::TrackPlayingStart(std::int32_t gameId) { KORVO_EACH(TrackPlayingStart(gameId)); }
void MultiAnalyticsImpl::TrackPlayingEnd(std::int32_t gameId, float score, bool clear) {
    KORVO_EACH(TrackPlayingEnd(gameId, score, clear));
}
void MultiAnalyticsImpl::TrackPlayingEnd(std::int32_t gameId, float score, bool clear, ValueMap* parameters) {
    KORVO_EACH(TrackPlayingEnd(gameId, score, clear, parameters));
}
void MultiAnalyticsImpl::TrackPlayingEnd(std::int32_t gameId, float score, bool clear, TextMap* parameters) {
    KORVO_EACH(TrackPlayingEnd(gameId, score, clear, parameters));
}
void MultiAnalyticsImpl::TrackCustomEvent(const std::string& eventName) { KORVO_EACH(TrackCustomEvent(eventName)); }
void MultiAnalyticsImpl::TrackCustomEvent(const std::string& eventName, ValueMap* parameters) {
    KORVO_EACH(TrackCustomEvent(eventName, parameters));
}
void MultiAnalyticsImpl::TrackCustomEvent(const std::string& eventName, TextMap* parameters) {
    KORVO_EACH(TrackCustomEvent(eventName, parameters));
}

#undef KORVO_EACH

void AnalyticControl::Init(const AnalyticsImpl::Options& options) { Init(std::make_shared<FlurryImpl>(), options); }

void AnalyticControl::Init(std::shared_ptr<AnalyticsImpl> impl, const AnalyticsImpl::Options& options) {
    // Initialised before it is published, so no other thread reaches a back end that is not ready.
    if (impl) impl->Init(options);
    FacadeState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.impl = std::move(impl);
}

std::shared_ptr<AnalyticsImpl> AnalyticControl::impl() {
    FacadeState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.impl;
}

// ---- AnalyticControl forwarders ----

#define KORVO_FORWARD(call) \
    if (auto current = impl()) current->call

void AnalyticControl::TrackClientError(const std::string& code, const std::string& where, const std::string& desc) {
    KORVO_FORWARD(TrackClientError(code, where, desc));
}
void AnalyticControl::TrackServerError(const std::string& code, const std::string& where, const std::string& desc) {
    KORVO_FORWARD(TrackServerError(code, where, desc));
}
void AnalyticControl::RecordCustomException(const std::string& name, const std::string& reason,
                                            const std::string& stackTrace) {
    KORVO_FORWARD(RecordCustomException(name, reason, stackTrace));
}
void AnalyticControl::SetUserId(const std::string& uid, const std::string& name) { KORVO_FORWARD(SetUserId(uid, name)); }
void AnalyticControl::TrackLogin(const std::string& uid, const std::string& platformType) {
    KORVO_FORWARD(TrackLogin(uid, platformType));
}
void AnalyticControl::TrackView(const std::string& view, const std::string& extra) { KORVO_FORWARD(TrackView(view, extra)); }
void AnalyticControl::TrackPromotionClickDownload(const std::string& appId) {
    KORVO_FORWARD(TrackPromotionClickDownload(appId));
}
void AnalyticControl::TrackPromotionInstalled(const std::string& appId) { KORVO_FORWARD(TrackPromotionInstalled(appId)); }
void AnalyticControl::TrackSocial(const std::string& action, std::int32_t amount) {
    KORVO_FORWARD(TrackSocial(action, amount));
}
void AnalyticControl::TrackWatchAds(const std::string& view) { KORVO_FORWARD(TrackWatchAds(view)); }
void AnalyticControl::TrackWatchAds(const std::string& view, ValueMap* parameters) {
    KORVO_FORWARD(TrackWatchAds(view, parameters));
}
void AnalyticControl::TrackWatchAds(const std::string& view, TextMap* parameters) {
    KORVO_FORWARD(TrackWatchAds(view, parameters));
}
void AnalyticControl::TrackWatchAdsComplete(const std::string& view) { KORVO_FORWARD(TrackWatchAdsComplete(view)); }
void AnalyticControl::TrackWatchAdsComplete(const std::string& view, ValueMap* parameters) {
    KORVO_FORWARD(TrackWatchAdsComplete(view, parameters));
}
void AnalyticControl::TrackWatchAdsComplete(const std::string& view, TextMap* parameters) {
    KORVO_FORWARD(TrackWatchAdsComplete(view, parameters));
}
void AnalyticControl::TrackBuy(const std::string& item, std::int32_t amount, const std::string& where) {
    KORVO_FORWARD(TrackBuy(item, amount, where));
}
void AnalyticControl::TrackBuyComplete(const std::string& item, std::int32_t amount, const std::string& where) {
    KORVO_FORWARD(TrackBuyComplete(item, amount, where));
}
void AnalyticControl::TrackUse(const std::string& item, std::int32_t amount, const std::string& where) {
    KORVO_FORWARD(TrackUse(item, amount, where));
}
void AnalyticControl::TrackTutorial(std::int32_t tutorialId) { KORVO_FORWARD(TrackTutorial(tutorialId)); }
void AnalyticControl::TrackTutorialStart(std::int32_t tutorialId) { KORVO_FORWARD(TrackTutorialStart(tutorialId)); }
void AnalyticControl::TrackTutorialEnd(std::int32_t tutorialId) { KORVO_FORWARD(TrackTutorialEnd(tutorialId)); }
void AnalyticControl::TrackPlaying(std::int32_t gameId) { KORVO_FORWARD(TrackPlaying(gameId)); }
void AnalyticControl::TrackPlayingStart(std::int32_t gameId) { KORVO_FORWARD(TrackPlayingStart(gameId)); }
void AnalyticControl::TrackPlayingEnd(std::int32_t gameId, float score, bool clear) {
    KORVO_FORWARD(TrackPlayingEnd(gameId, score, clear));
}
void AnalyticControl::TrackPlayingEnd(std::int32_t gameId, float score, bool clear, ValueMap* parameters) {
    KORVO_FORWARD(TrackPlayingEnd(gameId, score, clear, parameters));
}
void AnalyticControl::TrackPlayingEnd(std::int32_t gameId, float score, bool clear, TextMap* parameters) {
    KORVO_FORWARD(TrackPlayingEnd(gameId, score, clear, parameters));
}
void AnalyticControl::TrackCustomEvent(const std::string& eventName) { KORVO_FORWARD(TrackCustomEvent(eventName)); }
void AnalyticControl::TrackCustomEvent(const std::string& eventName, ValueMap* parameters) {
    KORVO_FORWARD(TrackCustomEvent(eventName, parameters));
}
void AnalyticControl::TrackCustomEvent(const std::string& eventName, TextMap* parameters) {
    KORVO_FORWARD(TrackCustomEvent(eventName, parameters));
}

#undef KORVO_FORWARD

void AnalyticControl::ResetForTesting() {
    FacadeState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.impl.reset();
}

}  // namespace Korvo
