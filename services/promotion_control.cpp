/*
 * Turns a downloaded JSON text into a static list of promotions and answers queries on that list.
 * A fetch hands its text to Parse, which replaces the list and its two flags before the caller's
 * callback runs, so the callback already sees the new state. The queries return copies and give an
 * empty result until a parse has yielded at least one entry. The remembered cache path and the
 * per-app marks live in the encrypted preferences, apart from the list.
 */
#include "services/promotion_control.h"

#include <algorithm>
#include <numeric>

#include "foundation/math_util.h"
#include "foundation/mini_json_extensions.h"
#include "foundation/net/request_util.h"
#include "foundation/platform_util.h"
#include "platform/engine/log.h"
#include "storage/encrypted_player_prefs.h"

namespace Korvo {

namespace {

// An exception becomes an empty id, which Parse takes as "unknown" and then filters nothing out,
// so a failed lookup doesn't cost the whole list.
std::string OwnApplicationId() {
    try {
        return PlatformUtil::GetApplicationID();
    } catch (const std::exception&) {
        return {};
    }
}

// Copies the matches in list order; the result stays valid when a later Parse replaces infos_.
template <class Keep>
std::vector<PromotionInfo> Where(const std::vector<PromotionInfo>& infos, Keep keep) {
    std::vector<PromotionInfo> out;
    std::copy_if(infos.begin(), infos.end(), std::back_inserter(out), keep);
    return out;
}

}  // namespace

// Returns whether at least one entry was kept. Missing or empty text also drops a list loaded
// earlier.
bool PromotionControl::Parse(const std::optional<std::string>& text) {
    infos_.clear();
    if (!text || text->empty()) {
        isReady_ = false;
        hasData_ = false;
        return false;
    }
    // Set before parsing, so malformed text leaves isReady_ true with hasData_ false: a text
    // arrived but gave nothing to show.
    isReady_ = true;
    try {
        const MiniJSON::Value list = MiniJSON::Json::Deserialize(*text);
        const std::string own = OwnApplicationId();
        std::vector<PromotionInfo> read;
        for (const auto& entry : MiniJSON::MiniJsonExtensions::GetDictionaryList(list, "p")) {
            if (!entry) continue;
            PromotionInfo info(*entry);
            // Leaves out the running game itself. With three entries, one null and one of them
            // this game, a single entry remains.
            if (!own.empty() && info.appBundleId == own) continue;
            read.push_back(std::move(info));
        }
        infos_ = std::move(read);
        hasData_ = !infos_.empty();
    } catch (const std::exception&) {
        infos_.clear();
        hasData_ = false;
    }
    return hasData_;
}

void PromotionControl::FetchData(const std::string& url, const std::string& cacheFilepath, Callback callback) {
    RequestUtil::Text(url, cacheFilepath, [callback](const std::optional<std::string>& text) {
        const bool ok = Parse(text);
        if (callback) callback(ok);
    });
}

void PromotionControl::FetchData(const std::string& url, Callback callback) { FetchData(url, "", std::move(callback)); }

void PromotionControl::CheckData(const std::string& url, Callback callback) {
    // Data already loaded answers at once, inside this call and without a request, even when url
    // differs from the one it came from.
    if (hasData_) {
        if (callback) callback(true);
        return;
    }
    // Read before the request, because the success path overwrites this key with the new path.
    const std::string old = EncryptedPlayerPrefs::GetString(PROMOTION_CACHE, "");
    const std::string fresh = RequestUtil::GetCacheFilepath(url);
    FetchData(url, fresh, [url, old, fresh, callback](bool ok) {
        // A failed fetch leaves both stored preferences as they were.
        if (!ok) {
            if (callback) callback(false);
            return;
        }
        if (!old.empty()) {
            try {
                RequestUtil::RemoveCacheFile(old);
            } catch (const std::exception& error) {
                // A remembered path that is not a cache file is never deleted.
                platform::Log::Warning(std::string("[KORVO::PromotionControl] CheckData:: ") + error.what());
            }
        }
        EncryptedPlayerPrefs::SetString(PROMOTION_URL, url);
        EncryptedPlayerPrefs::SetString(PROMOTION_CACHE, fresh);
        if (callback) callback(hasData_);
    });
}

std::optional<PromotionInfo> PromotionControl::Get(bool notInstalled) {
    if (!hasData_) return std::nullopt;
    std::vector<PromotionInfo> list = notInstalled ? GetNotInstalled() : infos_;
    if (list.empty()) list = infos_;
    if (list.empty()) return std::nullopt;
    // A lone candidate needs no draw.
    if (list.size() == 1) return list.front();
    if (notInstalled) {
        const std::vector<PromotionInfo> open = GetNotInstalled();
        if (open.empty()) return std::nullopt;
        return open[static_cast<std::size_t>(MathUtil::GetRandom(0, static_cast<std::int32_t>(open.size())))];
    }
    std::vector<std::int32_t> weights;
    // Summed in 64 bits and then capped to the 32-bit bound: two weights of 2,000,000,000 add up
    // to 4,000,000,000, which becomes 2,147,483,647.
    std::int64_t sum = 0;
    for (const PromotionInfo& info : infos_) {
        weights.push_back(info.weight);
        sum += info.weight;
    }
    const auto bound = static_cast<std::int32_t>(std::min<std::int64_t>(sum, std::numeric_limits<std::int32_t>::max()));
    // The clamp keeps the index inside the list whatever the draw returns; infos_ has at least two
    // entries here, so the upper limit is valid.
    const std::int32_t index = std::clamp(MathUtil::RandomChoice(weights, bound), 0,
                                          static_cast<std::int32_t>(infos_.size()) - 1);
    return infos_[static_cast<std::size_t>(index)];
}

std::optional<PromotionInfo> PromotionControl::Get(const std::string& appId) {
    if (!hasData_) return std::nullopt;
    for (const PromotionInfo& info : infos_)
        if (info.appId == appId) return info;
    return std::nullopt;
}

std::vector<PromotionInfo> PromotionControl::GetNotInstalled() {
    if (!hasData_) return {};
    return Where(infos_, [](const PromotionInfo& info) { return !IsInstalled(info); });
}

std::vector<PromotionInfo> PromotionControl::GetAll(PromotionReward type) {
    if (!hasData_) return {};
    return Where(infos_, [type](const PromotionInfo& info) { return info.reward == type; });
}

std::vector<PromotionInfo> PromotionControl::GetAll(bool hasExtra) {
    if (!hasData_) return {};
    // The negation binds before the comparison: this reads (extra is not empty) == hasExtra, so
    // false selects the entries without extra.
    return Where(infos_, [hasExtra](const PromotionInfo& info) { return !info.extra.empty() == hasExtra; });
}

std::vector<PromotionInfo> PromotionControl::GetAll(PromotionReward type, bool hasExtra) {
    if (!hasData_) return {};
    return Where(infos_, [type, hasExtra](const PromotionInfo& info) {
        return info.reward == type && !info.extra.empty() == hasExtra;
    });
}

bool PromotionControl::IsInstalled(const PromotionInfo& info) { return PlatformUtil::IsInstalled(info.appId); }

// Only a stored 1 counts as marked; an id never marked reads as the default 0. The key must be
// built exactly as in MarkApp.
bool PromotionControl::IsMarked(const std::string& appId) {
    return EncryptedPlayerPrefs::GetInt(std::string(MARK_PREFIX) + appId, 0) == 1;
}

void PromotionControl::MarkApp(const std::string& appId) { EncryptedPlayerPrefs::SetInt(std::string(MARK_PREFIX) + appId, 1); }

// Resets the in-memory state only; marks and the remembered cache path stay in the preferences.
void PromotionControl::ResetForTesting() {
    isReady_ = false;
    hasData_ = false;
    infos_.clear();
}

}  // namespace Korvo
