/*
 * Holds the catalogue of playable characters and answers questions about their looks, their unlock
 * conditions and the player's progress towards them. Init reads and checks the tuning section,
 * InitWith sorts the rows by id, and BuildLists derives the selection and gift orders from them.
 * Lookups go through Find, which uses the id as a position, so the ids have to run from 0 without
 * gaps. The constructor installs one default character, so lookups have an answer before Init.
 * Ownership, coins and most counters are read from UserStorage on each call and not cached here.
 */
#include "rewards/player_infos.h"

#include <algorithm>
#include <cstdio>
#include <set>

#include "foundation/enum_util.h"
#include "foundation/math_util.h"
#include "platform/runtime/text_format.h"
#include "platform/ui/localization.h"
#include "play/game_block_pool.h"
#include "play/tuning.h"
#include "puzzle/table_puzzle.h"
#include "puzzle/table_stage.h"
#include "storage/user_storage.h"

using Korvo::ModeType;
using Korvo::PlayerEyeType;
using Korvo::PlayerGetType;
using Korvo::MiniJSON::Dict;
using Korvo::MiniJSON::Value;

namespace {

// Builds the path that an error message names, such as the section followed by .list[3].getValue.
// An empty member names the entry as a whole.
std::string Place(std::size_t index, std::string_view member) {
    return std::string(PlayerInfos::SECTION) + ".list[" + std::to_string(index) + "]" +
           (member.empty() ? std::string() : "." + std::string(member));
}

bool IsStageMode(ModeType mode) {
    const std::vector<ModeType> modes = Korvo::EnumUtil::GetAllStageType();
    return std::find(modes.begin(), modes.end(), mode) != modes.end();
}

// Sets the template path outright, so GetTemplatePath does not derive one from the texture name.
PlayerInfos::PlayerFixableInfo DefaultCharacter() {
    PlayerInfos::PlayerFixableInfo row;
    row.sprite = PlayerInfos::kDefaultPlayerTexture;
    row.id = PlayerInfos::kDefaultPlayerId;
    row.templatePath = GameBlockPool::kDefaultPlayerTemplate;
    return row;
}

// The highest value a counter can reach with the shipped stages; -1: no bound known.
std::int32_t Reach(PlayerGetType kind, ModeType mode, std::size_t characters, const PlayerInfos::StageLimits& limits) {
    // These two kinds need no stage counts, so they come before the test below and stay bounded
    // even when limits.stageCount is empty.
    if (kind == PlayerGetType::myPlayerNum) return static_cast<std::int32_t>(characters) - 1;  // every other one
    if (kind == PlayerGetType::openLevel) return limits.levelCount;
    if (!limits.stageCount) return -1;
    std::int32_t stages = 0;
    for (ModeType m : Korvo::EnumUtil::GetAllStageType()) stages += limits.stageCount(m);
    switch (kind) {
        // Three stars per stage: 200 stages over all modes give at most 600.
        case PlayerGetType::stars: return 3 * stages;
        case PlayerGetType::perfect: return stages;
        case PlayerGetType::modeStageClear: return limits.stageCount(mode);
        default: return -1;  // counters without a ceiling
    }
}

void CheckRow(const TuningReader& r, std::size_t i, const PlayerInfos::PlayerFixableInfo& row, std::size_t characters,
              const PlayerInfos::StageLimits& limits) {
    const PlayerGetType kind = row.getType;
    // The mode rule holds for every get type, so it is checked before the return that lets none
    // and subscription off the value checks.
    if (kind == PlayerGetType::modeStageClear) {
        if (!IsStageMode(row.modeType)) r.Fail(Place(i, "mode"), "must be a stage mode for modeStageClear");
    } else if (row.modeType != ModeType::none) {
        r.Fail(Place(i, "mode"), "must be none unless getType is modeStageClear");
    }
    // none has no counter; a gift character's value is only its place in the gift order.
    if (kind == PlayerGetType::none || kind == PlayerGetType::subscription) return;
    if (row.getValue <= 0) r.Fail(Place(i, "getValue"), "must be above 0");
    const std::int32_t reach = Reach(kind, row.modeType, characters, limits);
    // A reach of -1 means no known bound and skips the test. With 200 stages a stars value of 600
    // passes and 601 fails.
    if (reach >= 0 && row.getValue > reach)
        r.Fail(Place(i, "getValue"), "cannot be reached with the shipped stages (at most " + std::to_string(reach) + ")");
}

}  // namespace

// --- entries -----------------------------------------------------------------------------------

std::string PlayerInfos::PlayerFixableInfo::GetPlayerNumberString() const {
    // Takes the text between the first and second underscore, or to the end when there is no
    // second: both Flonk_07 and Flonk_07_b give 07. Without an underscore the result is empty.
    const std::size_t first = sprite.find('_');
    if (first == std::string::npos) return {};
    const std::size_t second = sprite.find('_', first + 1);
    return sprite.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
}

std::int32_t PlayerInfos::PlayerFixableInfo::GetPlayerNumber() const {
    const std::string text = GetPlayerNumberString();
    // At most six digits, and digits only, so std::stoi can neither throw nor overflow. Leading
    // zeros are fine: 07 gives 7.
    if (text.empty() || text.size() > 6 || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return -1;
    return std::stoi(text);
}

std::string PlayerInfos::PlayerFixableInfo::GetTemplatePath() const {
    // The derived path keeps the number as written, zeros included: Flonk_07 leads to
    // Flonk/Flonk_07.
    return templatePath.empty() ? "Flonk/Flonk_" + GetPlayerNumberString() : templatePath;
}

// --- loading -----------------------------------------------------------------------------------

std::vector<PlayerInfos::PlayerFixableInfo> PlayerInfos::ReadCatalogue(const Tuning& tuning, const StageLimits& limits,
                                                                       std::string& random) {
    // Empty random text is a signal to InitWith that the built-in character is in use. It stays
    // empty when the section is absent, and a section that is present must supply a name.
    random.clear();
    const Value* section = tuning.Section(SECTION);
    if (!section) return {DefaultCharacter()};
    const TuningReader r(tuning.Source());
    const Dict& top = r.Object(*section, SECTION);
    random = r.Text(r.Member(top, "randomSprite", SECTION), std::string(SECTION) + ".randomSprite");
    if (random.empty()) r.Fail(std::string(SECTION) + ".randomSprite", "must not be empty");
    const auto& list = r.List(r.Member(top, "list", SECTION), std::string(SECTION) + ".list");
    // The check on the highest number further down reads the last element of a set, which needs at
    // least one row.
    if (list.empty()) r.Fail(std::string(SECTION) + ".list", "must hold at least one character");

    std::vector<PlayerFixableInfo> rows;
    std::set<std::int32_t> numbers;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const Dict& o = r.Object(list[i], Place(i, ""));
        PlayerFixableInfo row;
        row.sprite = r.Text(r.Member(o, "sprite", Place(i, "")), Place(i, "sprite"));
        const std::int32_t number = row.GetPlayerNumber();
        if (number < 1) r.Fail(Place(i, "sprite"), "\"" + row.sprite + "\" carries no character number after its \"_\"");
        // Compared as numbers, so sprites ending in _7 and _07 clash although their names differ.
        if (!numbers.insert(number).second)
            r.Fail(Place(i, "sprite"), "number " + std::to_string(number) + " is used twice");
        // Ids count from 0 and sprite numbers from 1: sprite number 7 becomes id 6.
        row.id = number - 1;
        row.getType = r.Enum<PlayerGetType>(r.Member(o, "getType", Place(i, "")), Place(i, "getType"));
        // This and the fields below may be left out, and the row then keeps its struct defaults.
        // CheckRow later decides whether a default is acceptable for the get type.
        if (const Value* v = TuningReader::Optional(o, "mode")) row.modeType = r.Enum<ModeType>(*v, Place(i, "mode"));
        if (const Value* v = TuningReader::Optional(o, "getValue")) row.getValue = r.Int(*v, Place(i, "getValue"));
        if (const Value* v = TuningReader::Optional(o, "title")) row.title = r.Text(*v, Place(i, "title"));
        if (const Value* v = TuningReader::Optional(o, "eyeType")) row.eyeType = r.Enum<PlayerEyeType>(*v, Place(i, "eyeType"));
        if (const Value* v = TuningReader::Optional(o, "sortNum")) row.sortNum = r.Int(*v, Place(i, "sortNum"));
        if (const Value* v = TuningReader::Optional(o, "isUsed")) {
            if (!v->IsBool()) r.Fail(Place(i, "isUsed"), "must be true or false");
            row.IsUsed = v->AsBool();
        }
        rows.push_back(std::move(row));
    }
    // Lookups index the list by id, so the numbers must be exactly 1..N.
    if (*numbers.rbegin() != static_cast<std::int32_t>(rows.size()))
        r.Fail(std::string(SECTION) + ".list",
               "sprite numbers must run 1.." + std::to_string(rows.size()) + " without gaps (highest is " +
                   std::to_string(*numbers.rbegin()) + ")");
    // A second pass, because the bound for myPlayerNum needs the final number of rows. The rows
    // are still in the order of the tuning list, so i names the right entry in a message; sorting
    // waits until InitWith.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // A fresh install draws character 0: it must be owned from the start.
        if (rows[i].id == kDefaultPlayerId && rows[i].getType != PlayerGetType::none)
            r.Fail(Place(i, "getType"), "character 1 must be of get type none (owned from the start)");
        CheckRow(r, i, rows[i], rows.size(), limits);
    }
    return rows;
}

PlayerInfos::StageLimits PlayerInfos::ShippedStageLimits() {
    // The stage-count bounds are left to the content tests, which check the catalogue against
    // the shipped database: the stage table loaded here may be a player's older local copy, and
    // a start-up that refused to run over it would lock the player out of the game.
    StageLimits limits;
    // With stageCount left empty, Reach bounds just openLevel and myPlayerNum at start-up.
    limits.levelCount = Korvo::EnumUtil::GetLevelCount();
    return limits;
}

// One row with id kDefaultPlayerId and an empty random name, which marks the catalogue as built
// in.
PlayerInfos::PlayerInfos() { InitWith({DefaultCharacter()}, {}); }

void PlayerInfos::Init() {
    std::string random;
    std::vector<PlayerFixableInfo> rows = ReadCatalogue(Tuning::Current(), ShippedStageLimits(), random);
    InitWith(std::move(rows), std::move(random));
    // Every character of get type none is owned from the first start on.
    for (const PlayerFixableInfo& row : playerFixableInfos)
        if (row.getType == PlayerGetType::none) UserStorage::AddDefaultPlayer(row.id);
}

// Replaces the whole catalogue. The rows are not checked here: their ids must be 0 to N-1, each
// used once, or Find returns the wrong character.
void PlayerInfos::InitWith(std::vector<PlayerFixableInfo> rows, std::string random) {
    // Must be read before random is moved from on the next line.
    builtIn_ = random.empty();
    randomSprite = builtIn_ ? std::string(kDefaultPlayerTexture) : std::move(random);
    playerFixableInfos = std::move(rows);
    // After this sort a row's position equals its id, which Find relies on. BuildLists comes after
    // it because ties there fall back to this order.
    std::stable_sort(playerFixableInfos.begin(), playerFixableInfos.end(),
                     [](const auto& a, const auto& b) { return a.id < b.id; });
    BuildLists();
}

// Derives the two id lists and the condition keys. The row pointers are for sorting only; ids are
// what is kept, so nothing here dangles when the catalogue is replaced.
void PlayerInfos::BuildLists() {
    std::vector<const PlayerFixableInfo*> bySort;
    for (const PlayerFixableInfo& row : playerFixableInfos) bySort.push_back(&row);
    std::stable_sort(bySort.begin(), bySort.end(), [](const auto* a, const auto* b) { return a->sortNum < b->sortNum; });
    // The random choice leads the selection. The characters in use follow by sortNum, and equal
    // values stay in id order because the sort is stable.
    playerIdListForSelectOrder = {Korvo::ToInt(Korvo::PlayerType::random)};
    for (const PlayerFixableInfo* row : bySort)
        if (row->IsUsed) playerIdListForSelectOrder.push_back(row->id);

    std::vector<const PlayerFixableInfo*> gifts;
    for (const PlayerFixableInfo& row : playerFixableInfos)
        if (row.getType == PlayerGetType::subscription) gifts.push_back(&row);
    // For a gift character getValue is a place in line, not an amount: values 1, 2 and 3 are
    // offered in that order.
    std::stable_sort(gifts.begin(), gifts.end(), [](const auto* a, const auto* b) { return a->getValue < b->getValue; });
    playerIdListForSubs.clear();
    for (const PlayerFixableInfo* row : gifts) playerIdListForSubs.push_back(row->id);

    // The get type none has no entry, so GetCondition returns an empty text for characters owned
    // from the start.
    conditionStrings = {
        {PlayerGetType::playGames, "VK_UI_0029"},     {PlayerGetType::stars, "VK_UI_0030"},
        {PlayerGetType::openLevel, "VK_UI_0031"},     {PlayerGetType::pushTimes, "VK_UI_0035"},
        {PlayerGetType::playDays, "VK_UI_0032"},      {PlayerGetType::hintUseTimes, "VK_UI_0033"},
        {PlayerGetType::myPlayerNum, "VK_UI_0034"},   {PlayerGetType::perfect, "VK_UI_0068"},
        {PlayerGetType::onlyCoin, "VK_UI_0069"},      {PlayerGetType::modeStageClear, "VK_UI_0096"},
        {PlayerGetType::subscription, "VK_UI_0174"},
    };
}

// --- lookups -----------------------------------------------------------------------------------

const PlayerInfos::PlayerFixableInfo* PlayerInfos::Find(std::int32_t id) const {
    // Ids outside the catalogue give null, which callers turn into a neutral answer. The pointer
    // goes stale when InitWith replaces the list, so do not keep it.
    if (id < 0 || id >= static_cast<std::int32_t>(playerFixableInfos.size())) return nullptr;
    return &playerFixableInfos[static_cast<std::size_t>(id)];
}

std::string PlayerInfos::GetCondition(std::int32_t id) const {
    const PlayerFixableInfo* row = Find(id);
    if (!row) return {};
    const auto key = conditionStrings.find(row->getType);
    if (key == conditionStrings.end()) return {};
    const std::string format = platform::ui::Localization::Get(key->second);
    // This text takes two values, the mode name first and the number of stages second. The other
    // kinds take the value alone.
    if (row->getType == PlayerGetType::modeStageClear) {
        std::string modeName;
        // A mode whose name cannot be looked up falls back to its enum name, so the condition can
        // still be shown.
        try {
            modeName = platform::ui::Localization::Get(Tuning::Current().Mode(row->modeType).name);
        } catch (const std::exception&) {
            modeName = Korvo::EnumToString(row->modeType);
        }
        return platform::Format(format, modeName, row->getValue);
    }
    return platform::Format(format, row->getValue);
}

PlayerGetType PlayerInfos::GetPlayerGetType(std::int32_t id) const {
    const PlayerFixableInfo* row = Find(id);
    return row ? row->getType : PlayerGetType::none;
}

// An unknown id gives 0, the same as a character without a requirement, and
// GetPlayerRewardProcessRate then reports 1.
std::int32_t PlayerInfos::GetPlayerGetValue(std::int32_t id) const {
    const PlayerFixableInfo* row = Find(id);
    return row ? row->getValue : 0;
}

ModeType PlayerInfos::GetPlayerGetType_Mode(std::int32_t id) const {
    const PlayerFixableInfo* row = Find(id);
    return row ? row->modeType : ModeType::none;
}

std::int32_t PlayerInfos::GetPlayerCurGetValue(std::int32_t id) const {
    const PlayerFixableInfo* row = Find(id);
    if (!row || row->getType == PlayerGetType::none) return 0;
    if (row->getType == PlayerGetType::modeStageClear) {
        // Cleared stages are counted from the stage table, not from a stored event counter.
        // Without a table the progress reads 0.
        const TableStage* stages = TableStage::instance();
        return stages ? stages->GetClearStageNum(row->modeType) : 0;
    }
    return UserStorage::GetGameEventValue(row->getType);
}

std::string PlayerInfos::GetPlayerSprite(std::int32_t id) const {
    // Tested before the lookup, because the random choice has a sprite of its own and no row in
    // the catalogue.
    if (id == Korvo::ToInt(Korvo::PlayerType::random)) return randomSprite;
    const PlayerFixableInfo* row = Find(id);
    return row ? row->sprite : std::string();
}

std::string PlayerInfos::GetPlayerTexture(std::int32_t id) const { return GetPlayerSprite(id); }

namespace {

std::string EyePrefix(PlayerEyeType eye) {
    const std::int32_t k = Korvo::ToInt(eye);
    char text[32];
    // Eye types 1 to 13 keep their number, padded to two digits, so 5 gives Flonk_Face_Eye_05. Any
    // other value falls back to 00.
    std::snprintf(text, sizeof text, "Flonk_Face_Eye_%02d", k >= 1 && k <= 13 ? k : 0);
    return text;
}

}  // namespace

std::string PlayerInfos::GetPlayerOpenEyeSpriteName(std::int32_t id) const {
    if (builtIn_) return {};  // the default block has its eyes drawn in
    const PlayerFixableInfo* row = Find(id);
    // An unknown id has no eyes to name and gives an empty text. The random choice has no row
    // either, but is let through and takes eye_0.
    if (!row && id != Korvo::ToInt(Korvo::PlayerType::random)) return {};
    return EyePrefix(row ? row->eyeType : PlayerEyeType::eye_0) + "_Open";
}

std::string PlayerInfos::GetPlayerCloseEyeSpriteName(std::int32_t id) const {
    // Follows the same rules as the open eye, so a character has both names or neither.
    if (builtIn_) return {};
    const PlayerFixableInfo* row = Find(id);
    if (!row && id != Korvo::ToInt(Korvo::PlayerType::random)) return {};
    return EyePrefix(row ? row->eyeType : PlayerEyeType::eye_0) + "_Closed";
}

std::string PlayerInfos::GetPlayerTemplate(std::int32_t id) const {
    // Random is settled here, on each call, by drawing one of the owned characters, so two calls
    // can give different templates.
    if (id == Korvo::ToInt(Korvo::PlayerType::random)) {
        const std::vector<std::int32_t> owned = UserStorage::MyPlayers();
        // Nothing owned (a store that lost its list): the default character.
        id = owned.empty() ? kDefaultPlayerId
                           : owned[static_cast<std::size_t>(
                                 Korvo::MathUtil::GetRandom(0, static_cast<std::int32_t>(owned.size())))];
    }
    // An owned id that the catalogue does not hold falls back to the default character, and to the
    // fixed template path if even that row is absent.
    const PlayerFixableInfo* row = Find(id);
    if (!row) row = Find(kDefaultPlayerId);
    return row ? row->GetTemplatePath() : std::string(GameBlockPool::kDefaultPlayerTemplate);
}

bool PlayerInfos::HasPlayer(std::int32_t id) const { return UserStorage::HasPlayer(id); }

float PlayerInfos::GetPlayerRewardProcessRate(std::int32_t id) const {
    const std::int32_t need = GetPlayerGetValue(id);
    // Nothing required counts as complete, and this also avoids dividing by zero. Otherwise 30 of
    // 120 gives 0.25, and going past the goal stays at 1.
    if (need <= 0) return 1.0f;
    return std::clamp(static_cast<float>(GetPlayerCurGetValue(id)) / static_cast<float>(need), 0.0f, 1.0f);
}

// Returns the characters whose condition is met but which are not owned yet. It grants nothing, so
// the same ids come back on later calls until something adds them to the store.
std::vector<std::int32_t> PlayerInfos::GetRewardPlayerIdList() const {
    std::vector<std::int32_t> won;
    for (const PlayerFixableInfo& row : playerFixableInfos) {
        // The first three kinds are not won through a counter: they are owned from the start,
        // bought, or given by the daily gift. myPlayerNum waits for the second pass, which needs
        // the result of this one.
        switch (row.getType) {
            case PlayerGetType::none:
            case PlayerGetType::onlyCoin:
            case PlayerGetType::subscription:
            case PlayerGetType::myPlayerNum: continue;
            default: break;
        }
        // Characters taken out of use are passed over even when their condition is met.
        if (!row.IsUsed || UserStorage::HasPlayer(row.id)) continue;
        if (GetPlayerCurGetValue(row.id) >= row.getValue) won.push_back(row.id);
    }
    // Counted once: a character won by this pass does not open the next threshold in the same check.
    const std::int32_t owned = static_cast<std::int32_t>(won.size()) + UserStorage::GetMyPlayerCount();
    for (const PlayerFixableInfo& row : playerFixableInfos) {
        if (row.getType != PlayerGetType::myPlayerNum || !row.IsUsed || UserStorage::HasPlayer(row.id)) continue;
        // With 8 owned and 2 won in the first pass the count is 10. A threshold of 10 is met and
        // one of 11 is not, even though the first of them is being added here.
        if (owned >= row.getValue) won.push_back(row.id);
    }
    return won;
}

std::vector<std::int32_t> PlayerInfos::GetAllPlayerID() const {
    std::vector<std::int32_t> ids;
    for (const PlayerFixableInfo& row : playerFixableInfos) ids.push_back(row.id);
    return ids;
}

// Lists what the current coins could buy, with getValue as the price. Each price is compared with
// the full balance: 500 coins list characters at 300 and at 400, though they cannot pay for both.
std::vector<std::int32_t> PlayerInfos::GetBuyablePlayerIdList() const {
    std::vector<std::int32_t> ids;
    const std::int32_t coins = UserStorage::Coin();
    for (const PlayerFixableInfo& row : playerFixableInfos)
        if (row.getType == PlayerGetType::onlyCoin && !UserStorage::HasPlayer(row.id) && row.getValue <= coins)
            ids.push_back(row.id);
    return ids;
}
