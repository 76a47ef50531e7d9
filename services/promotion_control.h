#pragma once
// Korvo::PromotionControl: the cross-promotion list. It downloads a small JSON list of other
// applications ({"p": [entry, ...]}, entries as in promotion_info.h) once, keeps it in memory
// without the game's own application, and picks entries by weight or among those not
// installed. Nothing starts it on its own, and no list address is built in: the caller gives it.
//
//   Korvo::PromotionControl::CheckData(url, [](bool ok) {
//       if (ok) Show(*Korvo::PromotionControl::Get(true));
//   });
//
// CheckData reads the list through RequestUtil::Text with the address's cache file (its MD5
// name in the persistent-data folder), then deletes the cache file that the previous check
// used (the one just read or written when the address is unchanged, so the next check fetches
// the list again) and remembers the address and the new cache file. The remembered path is
// deleted only when it is a cache file of the persistent-data folder.
//
// Every getter answers none or an empty list while there is no data. Main thread only.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "services/promotion_info.h"

namespace Korvo {

class PromotionControl {
public:
    PromotionControl() = delete;

    using Callback = std::function<void(bool)>;

    static constexpr const char* PROMOTION_URL = "_PROMOTION_URL";
    static constexpr const char* PROMOTION_CACHE = "_PROMOTION_CACHE";
    // Preference key prefix of the per-application marks.
    static constexpr const char* MARK_PREFIX = "_XP_";

    static bool isReady() { return isReady_; }
    static bool hasData() { return hasData_; }
    static const std::vector<PromotionInfo>& infos() { return infos_; }

    static void CheckData(const std::string& url, Callback callback);
    static void FetchData(const std::string& url, const std::string& cacheFilepath, Callback callback);
    static void FetchData(const std::string& url, Callback callback);

    static std::optional<PromotionInfo> Get(bool notInstalled);
    static std::optional<PromotionInfo> Get(const std::string& appId);
    // A literal id is an id, not a flag.
    static std::optional<PromotionInfo> Get(const char* appId) { return Get(std::string(appId)); }
    static std::vector<PromotionInfo> GetNotInstalled();
    static std::vector<PromotionInfo> GetAll(PromotionReward type);
    static std::vector<PromotionInfo> GetAll(bool hasExtra);
    static std::vector<PromotionInfo> GetAll(PromotionReward type, bool hasExtra);

    static bool IsInstalled(const PromotionInfo& info);
    static bool IsMarked(const std::string& appId);
    static void MarkApp(const std::string& appId);

    // Reads a list text (as a download completes); answers hasData. Empty or missing text
    // leaves the list not ready.
    static bool Parse(const std::optional<std::string>& text);
    // Tests: forgets the list.
    static void ResetForTesting();

private:
    static inline bool isReady_ = false;
    static inline bool hasData_ = false;
    static inline std::vector<PromotionInfo> infos_;
};

}  // namespace Korvo
