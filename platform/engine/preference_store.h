#pragma once
// The engine's key-value preference store: text, 32-bit int and 32-bit float values by key,
// kept in an SQLite file in the user's data folder.
//
// Every set is written through and committed durably before it returns (WAL journal,
// synchronous=FULL), so a process killed right after a set loses nothing. Writes made between
// BeginGroup and the matching EndGroup instead join one SQLite transaction that the outermost
// EndGroup commits: a process killed before that leaves none of them in the file. Reading a key
// with the getter of another type answers the caller's default. A damaged file (found at
// open or while open) is moved aside under a ".corrupt" name and replaced by a fresh store
// that gets every row still readable from it; the log says what was lost (keys and counts,
// never values). Nothing here throws on damaged or missing data.
//
// `PreferenceStore` is one open file; `PlayerPrefs` is the game's static facade over one
// store, opened lazily in the data folder.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

enum class PrefType { Text = 0, Int = 1, Float = 2 };

class PreferenceStore {
public:
    using Value = std::variant<std::string, std::int32_t, float>;
    struct Entry {
        std::string key;
        Value value;
    };

    static constexpr const char* kDefaultFileName = "prefs.db";

    PreferenceStore();
    ~PreferenceStore();
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    // Opens (creating when needed) `fileName` in `folder`, creating the folder too. A damaged
    // file is moved aside and a fresh one started. Returns false when no file could be opened
    // at all; the store then keeps its values in memory for this run (logged as an error).
    bool Open(const std::filesystem::path& folder, std::string_view fileName = kDefaultFileName);
    void Close();
    bool IsOpen() const;
    // True when the values go to a file (false after a failed Open fell back to memory).
    bool IsPersistent() const;
    std::filesystem::path FilePath() const;

    bool HasKey(std::string_view key);
    // The type the key is stored with, or none when absent.
    std::optional<PrefType> TypeOf(std::string_view key);

    std::string GetString(std::string_view key, std::string_view defaultValue = {});
    std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0);
    float GetFloat(std::string_view key, float defaultValue = 0.0f);

    // Each set replaces the key's value and type. False when the write failed (logged), and
    // false too while the store is in memory only: the value is then kept for this run but is
    // not stored.
    bool SetString(std::string_view key, std::string_view value);
    bool SetInt(std::string_view key, std::int32_t value);
    bool SetFloat(std::string_view key, float value);
    // Writes every entry in one durable commit: all of them or none.
    bool SetBatch(std::span<const Entry> entries);

    bool DeleteKey(std::string_view key);
    bool DeleteAll();

    // Groups of writes. Every set and delete between BeginGroup and the matching EndGroup joins
    // one transaction; reads in between see its writes. Groups nest: an inner one joins the
    // outer, and only the outermost EndGroup(true) commits, in one durable step.
    // A write that fails inside a group rolls the whole group back at once (logged); the
    // group's later writes do nothing and answer false, and its EndGroup answers false. So does
    // a damaged file found while the group is open: the group is dropped before the file is
    // recovered. EndGroup(false), at any depth, rolls the whole group back.
    // The carried values go back to what they were when the group began whenever it is rolled
    // back. In memory only (a failed Open), groups still commit or roll back together, and
    // EndGroup answers false as every set does. Close or Open inside a group drops it. A group
    // belongs to the store, not to a thread: while it is open every write joins it.
    // BeginGroup answers false when the group cannot take writes.
    bool BeginGroup();
    // True when the group ended here (outermost) was stored durably, or, for an inner one,
    // when the group has not failed so far.
    bool EndGroup(bool commit);
    bool InGroup() const;

    // Tests only: called just before each durable commit of values (a set, a batch, a delete,
    // a group's commit, a recovered file's refill), in the thread that writes, while the store
    // is locked. A kill test stops the process there. Unset (null) in the product.
    using CommitObserver = void (*)();
    static void SetCommitObserverForTesting(CommitObserver observer);

    // The keys held, in key order (diagnostics and tests).
    std::vector<std::string> Keys();

    // The key's value is carried into the fresh store when the file is found damaged, even
    // when the damaged file no longer gives it up: the store keeps the value it last read or
    // wrote under the key (until the key is deleted). For values others depend on, such as an
    // identifier mixed into stored tags.
    void CarryAcrossRecovery(std::string_view key);

private:
    enum Stmt { kSelect, kUpsert, kDelete, kDeleteAll, kKeys, kBegin, kCommit, kRollback, kStmtCount };

    enum class Read { Found, Absent, Failed };

    bool OpenFileLocked(const std::filesystem::path& file);
    // Writes the salvaged rows and the carried values into the fresh store; false when that
    // write failed.
    bool FillFreshStoreLocked(std::vector<Entry> rows, std::string* error);
    // Notes the value of a carried key (none: the key is gone).
    void RememberLocked(std::string_view key, const std::optional<Value>& value);
    void RefreshCarriedLocked();
    int TryOpenLocked(const std::filesystem::path& file, std::string* error);
    bool OpenMemoryLocked();
    void CloseLocked();
    // After a failed statement: a damaged file is moved aside and a fresh one opened (true:
    // retry the operation); any other failure, or a failure of the retry, is logged (false).
    bool RecoverAfterLocked(int code, bool retried, std::string_view operation);
    bool WriteEntryLocked(const Entry& entry, int* code);
    // Runs `write` (its statements answer through `code`): inside a group it joins the group's
    // transaction, and a failure drops the group; outside, `write` is committed durably on its
    // own (in a transaction of its own when `several`), retried once after a recovery.
    template <typename Write>
    bool WriteLocked(std::string_view operation, bool several, Write&& write);
    // The open group can take no more writes: its transaction is rolled back (when still open)
    // and the carried values are those from its start.
    void DropGroupLocked(std::string_view why);
    void NotifyCommitLocked() const;
    bool RunLocked(Stmt stmt, int* code);
    // `type` is a PrefType, or -1 for a row that no getter can read.
    Read ReadLocked(std::string_view key, int* type, Value* value, int* code);
    // Looks a key up, retrying once after a recovery; Absent on any failure.
    Read LookupLocked(std::string_view key, int* type, Value* value);

    mutable std::mutex mutex_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* stmts_[kStmtCount] = {};
    std::filesystem::path file_;
    bool persistent_ = false;
    // The carried keys and the value last seen under each.
    std::vector<std::pair<std::string, std::optional<Value>>> carried_;
    // The open group: its depth, whether it failed, and the carried values at its start.
    int groupDepth_ = 0;
    bool groupFailed_ = false;
    std::vector<std::pair<std::string, std::optional<Value>>> carriedAtGroupStart_;
};

// The game's preference store: static calls over one store in the data folder, opened on
// first use. Tests point it at a temporary folder with UseFolder and reset it; UseFolder and
// Reset must not run while another thread uses the store.
class PlayerPrefs {
public:
    static bool HasKey(std::string_view key);
    static std::string GetString(std::string_view key, std::string_view defaultValue = {});
    static std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    static bool SetString(std::string_view key, std::string_view value);
    static bool SetInt(std::string_view key, std::int32_t value);
    static bool SetFloat(std::string_view key, float value);
    static bool SetBatch(std::span<const PreferenceStore::Entry> entries);
    static bool DeleteKey(std::string_view key);
    static bool DeleteAll();

    // The open store (opened now when it is not yet).
    static PreferenceStore& Store();

    // Closes the store; the next call opens `folder` (tests, or a folder chosen at start-up).
    static void UseFolder(const std::filesystem::path& folder);
    // Closes the store and forgets any folder given: the next call opens the data folder.
    static void Reset();
    // The folder the store opens when none was given: the user's data folder.
    static std::filesystem::path DefaultFolder();
};

}  // namespace platform
