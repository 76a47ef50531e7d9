/*
 * Stores typed key/value preferences in an SQLite file and replaces a damaged file with a fresh
 * one holding the rows that could be salvaged. Methods ending in Locked expect mutex_ to be held.
 * Single-key reads go through LookupLocked and writes through WriteLocked; on damage both turn to
 * RecoverAfterLocked, and reads and writes outside a group are then tried once more. When the file
 * cannot be used, the store works in memory with persistent_ false. PlayerPrefs forwards its calls
 * to one shared store, opened on first use.
 */
#include "platform/engine/preference_store.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <system_error>

#include "platform/engine/file_system.h"
#include "platform/engine/log.h"
#include "platform/engine/preference_salvage.h"

namespace platform {
namespace {

constexpr const char* kTag = "[PreferenceStore] ";

PreferenceStore::CommitObserver gCommitObserver = nullptr;

// The value column has no declared type, so each value keeps the storage class it was
// bound with: TEXT for text, INTEGER for ints, REAL for floats (NULL for a NaN float).
constexpr const char* kCreateSql =
    "CREATE TABLE IF NOT EXISTS prefs ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " type INTEGER NOT NULL,"
    " value"
    ") WITHOUT ROWID";

// Indexed by Stmt, so the entries must stay in the order of that enum; TryOpenLocked prepares them
// into stmts_ by the same index. BEGIN IMMEDIATE takes the write lock at once, so a lock held by
// another connection fails the begin and not a write in the middle of a transaction.
constexpr const char* kStmtSql[] = {
    "SELECT type, value FROM prefs WHERE key = ?1",
    "INSERT OR REPLACE INTO prefs (key, type, value) VALUES (?1, ?2, ?3)",
    "DELETE FROM prefs WHERE key = ?1",
    "DELETE FROM prefs",
    "SELECT key FROM prefs ORDER BY key",
    "BEGIN IMMEDIATE",
    "COMMIT",
    "ROLLBACK",
};

// Extended result codes keep the primary code in the low byte, so the mask catches the variants
// too: SQLITE_CORRUPT_VTAB is 267, and 267 & 0xff is 11, SQLITE_CORRUPT. A busy, full or
// unreadable disk is not damage and must not cost the user the file.
bool IsDamage(int code) {
    int primary = code & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// The detail comes from the latest call on the connection, so this has to run before a rollback or
// a close. It is added only when it says more than the general text, as in "constraint failed (NOT
// NULL constraint failed: prefs.key)".
std::string ErrorText(sqlite3* db, int code) {
    std::string text = sqlite3_errstr(code);
    if (db != nullptr) {
        const char* detail = sqlite3_errmsg(db);
        if (detail != nullptr && text != detail) text += std::string(" (") + detail + ")";
    }
    return text;
}

// The message is allocated by SQLite, so it is copied into `error` before sqlite3_free, which
// accepts null. On success `error` is left as it was.
int Exec(sqlite3* db, const char* sql, std::string* error) {
    char* message = nullptr;
    int code = sqlite3_exec(db, sql, nullptr, nullptr, &message);
    if (code != SQLITE_OK && error != nullptr) *error = message ? message : sqlite3_errstr(code);
    sqlite3_free(message);
    return code;
}

// Runs a pragma check that answers "ok" on a sound file; anything else is damage.
int QuickCheck(sqlite3* db, std::string* error) {
    sqlite3_stmt* stmt = nullptr;
    int code = sqlite3_prepare_v2(db, "PRAGMA quick_check(1)", -1, &stmt, nullptr);
    if (code != SQLITE_OK) {
        *error = ErrorText(db, code);
        return code;
    }
    // The verdict arrives as a row even for a damaged file, so SQLITE_ROW alone proves nothing and
    // the text decides. A step that gives no row leaves its own code, which is not SQLITE_OK, so
    // the check fails then as well.
    code = sqlite3_step(stmt);
    if (code == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(stmt, 0);
        std::string answer = text ? reinterpret_cast<const char*>(text) : "";
        code = answer == "ok" ? SQLITE_OK : SQLITE_CORRUPT;
        if (code != SQLITE_OK) *error = "integrity check: " + answer;
    } else {
        *error = ErrorText(db, code);
    }
    sqlite3_finalize(stmt);
    return code;
}

// Picks a name not yet taken, so that earlier damaged files are kept: for "p.db" it tries
// "p.db.corrupt", then "p.db.2.corrupt", "p.db.3.corrupt" and so on, with 999 as the last number.
std::filesystem::path CorruptName(const std::filesystem::path& file) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path candidate = file;
    candidate += ".corrupt";
    for (int n = 2; n < 1000 && fs::exists(candidate, ec); ++n) {
        candidate = file;
        candidate += "." + std::to_string(n) + ".corrupt";
    }
    return candidate;
}

// Moves a damaged file (and its write-ahead log) aside; false when it could not be moved
// or removed, so that a fresh file cannot be started in its place.
bool MoveAside(const std::filesystem::path& file, std::filesystem::path* movedTo) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path target = CorruptName(file);
    fs::rename(file, target, ec);
    // If the rename fails, the file is deleted instead. An empty movedTo then tells the caller
    // that no copy was kept, and the log below is deleted too.
    if (ec) {
        movedTo->clear();
        fs::remove(file, ec);
        if (ec && fs::exists(file)) return false;
    } else {
        *movedTo = target;
    }
    // The log must not stay behind: SQLite would take it for the log of the fresh file created
    // under the same name. It is named after the moved file ("p.db.corrupt-wal" for
    // "p.db.corrupt"), so that the two still belong together when opened.
    fs::path wal = file;
    wal += "-wal";
    if (fs::exists(wal, ec)) {
        fs::path walTarget = target;
        walTarget += "-wal";
        if (movedTo->empty()) {
            fs::remove(wal, ec);
        } else {
            fs::rename(wal, walTarget, ec);
            if (ec) fs::remove(wal, ec);
        }
    }
    // The shared-memory file is only an index into the log and SQLite can rebuild it, so it is not
    // worth keeping.
    fs::path shm = file;
    shm += "-shm";
    fs::remove(shm, ec);
    return true;
}

// A file that failed its checks is closed without folding its write-ahead log into it, so that
// it goes aside exactly as it was found and its log is salvaged with it.
void KeepLogOnClose(sqlite3* db) {
    if (db != nullptr) sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
}

// Keys for the log, quoted and comma-separated; a long list ends with how many more there are.
std::string KeyList(const std::vector<std::string>& keys) {
    // With 23 keys, the first 20 are listed, followed by " and 3 more".
    constexpr std::size_t kShown = 20;
    std::string text;
    for (std::size_t i = 0; i < keys.size() && i < kShown; ++i) text += (i ? ", \"" : "\"") + keys[i] + "\"";
    if (keys.size() > kShown) text += " and " + std::to_string(keys.size() - kShown) + " more";
    return text;
}

// What a salvage could not carry over: counts and keys, never values.
std::string LossText(const PreferenceSalvage& salvage) {
    if (!salvage.LostAnything()) return "nothing was lost";
    // One part for each kind of loss that occurred. One damaged page and two rows without a key
    // give: lost 1 unreadable page(s) with their rows, 2 row(s) whose key could not be read.
    // LostAnything tests the same three counts, so there is at least one part here.
    std::vector<std::string> parts;
    if (salvage.damagedPages > 0) {
        std::string part = std::to_string(salvage.damagedPages) + " unreadable page(s) with their rows";
        if (!salvage.damagedRanges.empty()) {
            part += " (keys ";
            for (std::size_t i = 0; i < salvage.damagedRanges.size(); ++i)
                part += (i ? "; " : "") + salvage.damagedRanges[i];
            part += ")";
        }
        parts.push_back(part);
    }
    if (!salvage.lostKeys.empty())
        parts.push_back(std::to_string(salvage.lostKeys.size()) + " row(s) whose value could not be read: " +
                        KeyList(salvage.lostKeys));
    if (salvage.rowsWithoutKey > 0)
        parts.push_back(std::to_string(salvage.rowsWithoutKey) + " row(s) whose key could not be read");
    std::string text = "lost ";
    for (std::size_t i = 0; i < parts.size(); ++i) text += (i ? ", " : "") + parts[i];
    return text;
}

}  // namespace

PreferenceStore::PreferenceStore() = default;

PreferenceStore::~PreferenceStore() { Close(); }

// Returns false when the file cannot be used, yet the store still works, in memory. A group left
// open is rolled back but its depth stays, so writes are refused until the matching EndGroup calls
// have been made. Carried values are cleared before the open, because FillFreshStoreLocked would
// otherwise write them into the new file if it had to be recovered.
bool PreferenceStore::Open(const std::filesystem::path& folder, std::string_view fileName) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (groupDepth_ > 0) DropGroupLocked("the store was opened again");
    CloseLocked();
    for (auto& [key, value] : carried_) value.reset();  // values of another file
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    std::filesystem::path file = folder / std::string(fileName);
    bool opened = OpenFileLocked(file);
    if (!opened) {
        Log::Error(std::string(kTag) + "cannot open the preference file " + file.string() +
                   "; preferences are kept in memory for this run");
        OpenMemoryLocked();
    }
    RefreshCarriedLocked();
    return opened;
}

void PreferenceStore::CarryAcrossRecovery(std::string_view key) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto known = std::find_if(carried_.begin(), carried_.end(), [&](const auto& c) { return c.first == key; });
    if (known != carried_.end()) return;
    // The key is registered before the lookup because RememberLocked updates only keys already in
    // carried_; the other way round, the value just read would not be noted.
    carried_.emplace_back(std::string(key), std::nullopt);
    int type = -1;
    Value value;
    LookupLocked(key, &type, &value);  // notes the value now held
}

// Does nothing for a key that was not registered with CarryAcrossRecovery, so callers can pass
// every key they read or write.
void PreferenceStore::RememberLocked(std::string_view key, const std::optional<Value>& value) {
    for (auto& [carriedKey, carriedValue] : carried_)
        if (carriedKey == key) carriedValue = value;
}

// The value read here is thrown away: LookupLocked has already noted it in carried_ through
// RememberLocked. A key without a readable row stays empty.
void PreferenceStore::RefreshCarriedLocked() {
    for (auto& [key, value] : carried_) {
        value.reset();
        int type = -1;
        Value read;
        LookupLocked(key, &type, &read);
    }
}

// An unfinished group is rolled back, not committed. As in Open, its depth remains until EndGroup
// has been called for each BeginGroup.
void PreferenceStore::Close() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (groupDepth_ > 0) DropGroupLocked("the store was closed");
    CloseLocked();
}

bool PreferenceStore::IsOpen() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return db_ != nullptr;
}

bool PreferenceStore::IsPersistent() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return db_ != nullptr && persistent_;
}

std::filesystem::path PreferenceStore::FilePath() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return file_;
}

// Can be called again on a closed store, since finalizing a null statement does nothing. file_ is
// left alone, because RecoverAfterLocked and FilePath still need it afterwards.
void PreferenceStore::CloseLocked() {
    for (auto& stmt : stmts_) {
        sqlite3_finalize(stmt);
        stmt = nullptr;
    }
    if (db_ != nullptr) sqlite3_close_v2(db_);
    db_ = nullptr;
    persistent_ = false;
}

// Opens the file and its statements; SQLITE_OK, or the failing code with `error` set.
int PreferenceStore::TryOpenLocked(const std::filesystem::path& file, std::string* error) {
    CloseLocked();
    int code = sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // A failed open usually still yields a handle, which holds the error detail and has to be
    // closed. So the text is taken first and CloseLocked comes after it.
    if (code != SQLITE_OK) {
        *error = ErrorText(db_, code);
        CloseLocked();
        return code;
    }
    sqlite3_extended_result_codes(db_, 1);
    // Waits up to 5000 ms for a lock held by another connection before a call fails as busy.
    sqlite3_busy_timeout(db_, 5000);
    // WAL with synchronous=FULL: every commit is on disk before the set returns. Freed pages
    // are zeroed, so that salvaging a damaged file cannot bring back a deleted or older value.
    if ((code = Exec(db_, "PRAGMA journal_mode=WAL", error)) != SQLITE_OK ||
        (code = Exec(db_, "PRAGMA synchronous=FULL", error)) != SQLITE_OK ||
        (code = Exec(db_, "PRAGMA secure_delete=ON", error)) != SQLITE_OK ||
        (code = QuickCheck(db_, error)) != SQLITE_OK ||
        (code = Exec(db_, kCreateSql, error)) != SQLITE_OK) {
        // The steps stop at the first failure, and the check runs before the CREATE TABLE, so no
        // table is added to a file that failed it. The setting has to be made before CloseLocked,
        // since the close is what would fold the log in.
        KeepLogOnClose(db_);
        CloseLocked();
        return code;
    }
    // CREATE TABLE IF NOT EXISTS leaves an existing prefs table as it is, so a different layout
    // first shows here: if the table has no `type` column, the SELECT cannot be prepared.
    // SQLITE_CORRUPT is returned whatever the real code was, which sends the caller down the
    // recovery path.
    for (int i = 0; i < kStmtCount; ++i) {
        code = sqlite3_prepare_v3(db_, kStmtSql[i], -1, SQLITE_PREPARE_PERSISTENT, &stmts_[i], nullptr);
        if (code != SQLITE_OK) {
            // The file is a database but not one of ours (another table layout): treat it
            // like a damaged file.
            *error = "unexpected table layout: " + ErrorText(db_, code);
            KeepLogOnClose(db_);
            CloseLocked();
            return SQLITE_CORRUPT;
        }
    }
    return SQLITE_OK;
}

// Returns true when a store on disk is open, either the file itself or a fresh one in its place.
// Only damage leads to a replacement; for other errors, such as missing permission, the file is
// left where it is and the caller decides what to do.
bool PreferenceStore::OpenFileLocked(const std::filesystem::path& file) {
    file_ = file;
    std::string error;
    int code = TryOpenLocked(file, &error);
    if (code == SQLITE_OK) {
        // Set after TryOpenLocked, not before, because that starts with CloseLocked, which clears
        // the flag.
        persistent_ = true;
        return true;
    }
    if (!IsDamage(code)) {
        Log::Error(std::string(kTag) + "cannot open " + file.string() + ": " + error);
        return false;
    }
    // Read what can still be read before the file is moved: its log goes with it.
    PreferenceSalvage salvage = SalvagePreferenceFile(file);
    std::filesystem::path movedTo;
    if (!MoveAside(file, &movedTo)) {
        Log::Error(std::string(kTag) + "the preference file " + file.string() + " is damaged (" + error +
                   ") and cannot be moved aside");
        return false;
    }
    const std::string damage = std::string(kTag) + "the preference file " + file.string() + " is damaged (" + error +
                               "); " + (movedTo.empty() ? std::string("removed it") : "moved it to " + movedTo.string());
    // The old file is out of the way, so the same call now creates an empty one with the table in
    // it.
    code = TryOpenLocked(file, &error);
    if (code != SQLITE_OK) {
        Log::Error(damage + "; cannot start a fresh store: " + error);
        return false;
    }
    persistent_ = true;
    // Counted now because the rows are moved away in the call below, and both log messages need
    // the number.
    const std::size_t salvaged = salvage.rows.size();
    std::string fillError;
    if (!FillFreshStoreLocked(std::move(salvage.rows), &fillError)) {
        Log::Error(damage + " and started a fresh store, but could not carry its " + std::to_string(salvaged) +
                   " readable value(s) into it (" + fillError + ")");
        // Still a success: the fresh file is open and takes new writes, even though the old values
        // did not get into it.
        return true;
    }
    Log::Error(damage + " and started a fresh store with the " + std::to_string(salvaged) +
               " value(s) that could still be read; " + LossText(salvage));
    return true;
}

// Writes the rows in one transaction, so the fresh store gets all of them or none. With a=1 and
// b=2 from the file and b=5 and c=7 carried, it stores a=1, b=5 and c=7.
bool PreferenceStore::FillFreshStoreLocked(std::vector<Entry> rows, std::string* error) {
    // A carried value is the one in use in this run: it wins over the file's copy.
    for (const auto& [key, value] : carried_) {
        if (!value) continue;
        auto row = std::find_if(rows.begin(), rows.end(), [&](const Entry& e) { return e.key == key; });
        if (row != rows.end()) {
            row->value = *value;
        } else {
            rows.push_back({key, *value});
        }
    }
    if (rows.empty()) return true;
    int code = SQLITE_OK;
    bool ok = RunLocked(kBegin, &code);
    for (std::size_t i = 0; ok && i < rows.size(); ++i) ok = WriteEntryLocked(rows[i], &code);
    if (ok) NotifyCommitLocked();
    if (ok) ok = RunLocked(kCommit, &code);
    // The error text is taken before the rollback, which would replace SQLite's message. Some
    // errors make SQLite roll back by itself; autocommit is then on again, and another ROLLBACK
    // would only fail.
    if (!ok) {
        *error = ErrorText(db_, code);
        int ignored;
        if (!sqlite3_get_autocommit(db_)) RunLocked(kRollback, &ignored);
    }
    return ok;
}

// Goes through the same open as a file, so the statements and table are identical and the other
// methods need no special case. Only persistent_ tells the two apart.
bool PreferenceStore::OpenMemoryLocked() {
    std::string error;
    int code = TryOpenLocked(":memory:", &error);
    persistent_ = false;
    if (code != SQLITE_OK) {
        Log::Error(std::string(kTag) + "cannot open an in-memory store: " + error);
        return false;
    }
    return true;
}

// Returns true when the caller may try its operation again on the store now open, and false when
// the failure is final. `retried` limits this to one recovery per operation, so a fresh file that
// fails as well cannot cause an endless loop. A store in memory has no file to replace, so its
// errors are final too.
bool PreferenceStore::RecoverAfterLocked(int code, bool retried, std::string_view operation) {
    if (db_ == nullptr) return false;
    if (retried || !IsDamage(code) || !persistent_) {
        Log::Error(std::string(kTag) + std::string(operation) + " failed: " + ErrorText(db_, code));
        return false;
    }
    // The file went bad while open: move it aside and carry on with a fresh one. An open group
    // goes with the connection; the fresh store gets the values from before it.
    if (groupDepth_ > 0 && !groupFailed_) DropGroupLocked("the preference file was found damaged");
    std::filesystem::path file = file_;
    KeepLogOnClose(db_);
    CloseLocked();
    // OpenFileLocked sees the damage again, salvages the file, moves it aside and reports it.
    if (OpenFileLocked(file)) return true;
    Log::Error(std::string(kTag) + "preferences are kept in memory for this run");
    // The memory store starts with the carried values only, since no salvaged rows are at hand
    // here. True is returned even if this open fails too; callers test db_ before they use it
    // again.
    OpenMemoryLocked();
    std::string ignored;
    FillFreshStoreLocked({}, &ignored);
    return true;
}

// Runs a statement whose result rows are not needed. The reset and the clearing of bindings happen
// on failure too, so the next user of the shared statement does not start in the middle of it or
// with old values. `code` keeps the result of the step, not of the reset.
bool PreferenceStore::RunLocked(Stmt stmt, int* code) {
    sqlite3_stmt* s = stmts_[stmt];
    *code = sqlite3_step(s);
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    return *code == SQLITE_DONE || *code == SQLITE_ROW;
}

// Binds the value in the storage class that ReadLocked expects for its type; the two must be
// changed together. SQLITE_TRANSIENT makes SQLite copy the text, so the entry need not outlive the
// call.
bool PreferenceStore::WriteEntryLocked(const Entry& entry, int* code) {
    sqlite3_stmt* s = stmts_[kUpsert];
    sqlite3_bind_text(s, 1, entry.key.data(), static_cast<int>(entry.key.size()), SQLITE_TRANSIENT);
    if (const auto* text = std::get_if<std::string>(&entry.value)) {
        sqlite3_bind_int(s, 2, static_cast<int>(PrefType::Text));
        sqlite3_bind_text(s, 3, text->data(), static_cast<int>(text->size()), SQLITE_TRANSIENT);
    } else if (const auto* number = std::get_if<std::int32_t>(&entry.value)) {
        sqlite3_bind_int(s, 2, static_cast<int>(PrefType::Int));
        sqlite3_bind_int(s, 3, *number);
    } else {
        float f = std::get<float>(entry.value);
        sqlite3_bind_int(s, 2, static_cast<int>(PrefType::Float));
        // SQLite has no NaN and would store NULL for it. The type column still says Float, which
        // lets ReadLocked turn that NULL back into a NaN.
        if (std::isnan(f)) {
            sqlite3_bind_null(s, 3);
        } else {
            sqlite3_bind_double(s, 3, static_cast<double>(f));
        }
    }
    return RunLocked(kUpsert, code);
}

// Steps the statement itself instead of calling RunLocked, because the columns must be read before
// the reset. Found with `type` -1 means that the row exists but its value fits no getter. `value`
// may be null when only the presence or type is wanted.
PreferenceStore::Read PreferenceStore::ReadLocked(std::string_view key, int* type, Value* value, int* code) {
    sqlite3_stmt* s = stmts_[kSelect];
    sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    *code = sqlite3_step(s);
    Read result = Read::Failed;
    if (*code == SQLITE_DONE) {
        result = Read::Absent;
    } else if (*code == SQLITE_ROW) {
        result = Read::Found;
        // The type column and the storage class must agree. A row marked Text that holds the
        // integer 5 is left at -1, and so is one marked Int that holds 3000000000, which is above
        // the int32 maximum of 2147483647.
        int storedType = sqlite3_column_int(s, 0);
        int storage = sqlite3_column_type(s, 1);
        std::int64_t number = storage == SQLITE_INTEGER ? sqlite3_column_int64(s, 1) : 0;
        *type = -1;  // a row written by something else answers every getter with the default
        if (storedType == static_cast<int>(PrefType::Text) && storage == SQLITE_TEXT) {
            const char* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
            // The length is asked for after the text, as SQLite may convert the value when the
            // text is fetched. Using it keeps zero bytes inside a string, where a plain C string
            // would end early.
            int bytes = sqlite3_column_bytes(s, 1);
            *type = storedType;
            if (value) *value = std::string(text ? text : "", static_cast<std::size_t>(bytes));
        } else if (storedType == static_cast<int>(PrefType::Int) && storage == SQLITE_INTEGER &&
                   number >= std::numeric_limits<std::int32_t>::min() &&
                   number <= std::numeric_limits<std::int32_t>::max()) {
            *type = storedType;
            if (value) *value = static_cast<std::int32_t>(number);
        } else if (storedType == static_cast<int>(PrefType::Float) &&
                   (storage == SQLITE_FLOAT || storage == SQLITE_NULL)) {
            *type = storedType;
            if (value) {
                *value = storage == SQLITE_NULL ? std::numeric_limits<float>::quiet_NaN()
                                                : static_cast<float>(sqlite3_column_double(s, 1));
            }
        }
    }
    // A SELECT left on its row would hold its read transaction open, so it is reset as soon as the
    // value has been copied.
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    return result;
}

// Reads a key, and on damage recovers and reads once more from the fresh store, where a salvaged
// value may be found. If that fails too, the answer is Absent, so getters fall back to their
// default. Each conclusive read also updates the carried value.
PreferenceStore::Read PreferenceStore::LookupLocked(std::string_view key, int* type, Value* value) {
    for (int attempt = 0; db_ != nullptr; ++attempt) {
        int code = SQLITE_OK;
        Read read = ReadLocked(key, type, value, &code);
        if (read == Read::Absent) RememberLocked(key, std::nullopt);
        if (read == Read::Found && value != nullptr && *type >= 0) RememberLocked(key, *value);
        if (read != Read::Failed) return read;
        // Autocommit being on inside a live group means that SQLite has already ended the
        // transaction. Without marking the group as failed, its later writes would be committed
        // one by one.
        if (groupDepth_ > 0 && !groupFailed_ && sqlite3_get_autocommit(db_))
            DropGroupLocked("a read failed and took the group's transaction with it");
        if (!RecoverAfterLocked(code, attempt > 0, "read of \"" + std::string(key) + "\"")) break;
    }
    return Read::Absent;
}

// True also for a row that no getter can read; TypeOf gives nullopt for such a row.
bool PreferenceStore::HasKey(std::string_view key) {
    std::lock_guard<std::mutex> lock(mutex_);
    int type = -1;
    return LookupLocked(key, &type, nullptr) == Read::Found;
}

std::optional<PrefType> PreferenceStore::TypeOf(std::string_view key) {
    std::lock_guard<std::mutex> lock(mutex_);
    int type = -1;
    if (LookupLocked(key, &type, nullptr) != Read::Found || type < 0) return std::nullopt;
    return static_cast<PrefType>(type);
}

// A stored value of another type is not converted: for a key that holds an int the default comes
// back. GetInt and GetFloat do the same.
std::string PreferenceStore::GetString(std::string_view key, std::string_view defaultValue) {
    std::lock_guard<std::mutex> lock(mutex_);
    int type = -1;
    Value value;
    if (LookupLocked(key, &type, &value) == Read::Found && type == static_cast<int>(PrefType::Text))
        return std::get<std::string>(value);
    return std::string(defaultValue);
}

std::int32_t PreferenceStore::GetInt(std::string_view key, std::int32_t defaultValue) {
    std::lock_guard<std::mutex> lock(mutex_);
    int type = -1;
    Value value;
    if (LookupLocked(key, &type, &value) == Read::Found && type == static_cast<int>(PrefType::Int))
        return std::get<std::int32_t>(value);
    return defaultValue;
}

float PreferenceStore::GetFloat(std::string_view key, float defaultValue) {
    std::lock_guard<std::mutex> lock(mutex_);
    int type = -1;
    Value value;
    if (LookupLocked(key, &type, &value) == Read::Found && type == static_cast<int>(PrefType::Float))
        return std::get<float>(value);
    return defaultValue;
}

bool PreferenceStore::SetString(std::string_view key, std::string_view value) {
    Entry entry{std::string(key), std::string(value)};
    return SetBatch(std::span<const Entry>(&entry, 1));
}

bool PreferenceStore::SetInt(std::string_view key, std::int32_t value) {
    Entry entry{std::string(key), value};
    return SetBatch(std::span<const Entry>(&entry, 1));
}

bool PreferenceStore::SetFloat(std::string_view key, float value) {
    Entry entry{std::string(key), value};
    return SetBatch(std::span<const Entry>(&entry, 1));
}

// Stores all entries or none; if a key occurs twice, the later entry wins. The single setters come
// here with one entry. Inside a group, true means only that the write has joined the group, and
// EndGroup tells whether it was stored.
bool PreferenceStore::SetBatch(std::span<const Entry> entries) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (entries.empty()) return true;
    const bool ok = WriteLocked("write of \"" + entries[0].key + "\"", entries.size() > 1, [&](int* code) {
        for (const Entry& entry : entries)
            if (!WriteEntryLocked(entry, code)) return false;
        return true;
    });
    if (!ok) return false;
    // Noted only after the write succeeded, so that a recovery does not bring in a value that was
    // refused. DropGroupLocked takes these notes back if the surrounding group fails.
    for (const Entry& entry : entries) RememberLocked(entry.key, entry.value);
    if (persistent_) return true;
    Log::Error(std::string(kTag) + "write of \"" + entries[0].key +
               "\" kept in memory only: the preference file cannot be used");
    return false;
}

// Deleting a key that does not exist succeeds. Unlike SetBatch, this also returns true when the
// store is only in memory.
bool PreferenceStore::DeleteKey(std::string_view key) {
    std::lock_guard<std::mutex> lock(mutex_);
    const bool ok = WriteLocked("delete of \"" + std::string(key) + "\"", false, [&](int* code) {
        sqlite3_bind_text(stmts_[kDelete], 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        return RunLocked(kDelete, code);
    });
    if (ok) RememberLocked(key, std::nullopt);
    return ok;
}

bool PreferenceStore::DeleteAll() {
    std::lock_guard<std::mutex> lock(mutex_);
    const bool ok = WriteLocked("delete all", false, [&](int* code) { return RunLocked(kDeleteAll, code); });
    if (ok)
        for (auto& [carriedKey, value] : carried_) value.reset();
    return ok;
}

// Runs `write` inside the open group, or else as its own commit, with a BEGIN and COMMIT around it
// when `several` is set. After a recovery `write` runs again from the start on another connection,
// so it must look up stmts_ on each run and not keep a statement.
template <typename Write>
bool PreferenceStore::WriteLocked(std::string_view operation, bool several, Write&& write) {
    if (groupDepth_ > 0) {
        if (groupFailed_ || db_ == nullptr) {
            Log::Error(std::string(kTag) + std::string(operation) +
                       " not done: its group of writes failed before it and was rolled back");
            return false;
        }
        int code = SQLITE_OK;
        if (write(&code)) return true;
        // Built before DropGroupLocked, whose rollback would overwrite SQLite's message. The write
        // is not retried even if the file is recovered, because the earlier writes of its group
        // are gone and it would be stored without them.
        const std::string failure = std::string(operation) + " failed (" + ErrorText(db_, code) + ")";
        DropGroupLocked(failure);
        // A damaged file is recovered now, with the values from before the group.
        if (IsDamage(code)) RecoverAfterLocked(code, false, operation);
        return false;
    }
    for (int attempt = 0; db_ != nullptr; ++attempt) {
        int code = SQLITE_OK;
        bool ok;
        // A single statement commits by itself, so the observer has to be told before it runs.
        // With several, the commit is a step of its own and the observer is told just before that.
        if (!several) {
            NotifyCommitLocked();
            ok = write(&code);
        } else {
            ok = RunLocked(kBegin, &code);
            if (ok) ok = write(&code);
            if (ok) NotifyCommitLocked();
            if (ok) ok = RunLocked(kCommit, &code);
            if (!ok) {
                int ignored;
                if (!sqlite3_get_autocommit(db_)) RunLocked(kRollback, &ignored);
            }
        }
        if (ok) return true;
        if (!RecoverAfterLocked(code, attempt > 0, operation)) break;
    }
    return false;
}

// Groups nest by counting: only the outermost call begins a transaction and the matching EndGroup
// commits it. An inner call returns false if the group has already failed.
bool PreferenceStore::BeginGroup() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (groupDepth_ > 0) {
        ++groupDepth_;
        return !groupFailed_;
    }
    carriedAtGroupStart_ = carried_;
    int code = SQLITE_OK;
    bool begun = db_ != nullptr && RunLocked(kBegin, &code);
    // A file found damaged here is recovered before anything joins the group.
    if (!begun && db_ != nullptr && RecoverAfterLocked(code, false, "start of a group of writes")) {
        carriedAtGroupStart_ = carried_;
        begun = db_ != nullptr && RunLocked(kBegin, &code);
    }
    // The depth is set to 1 even when the begin failed, so EndGroup must be called in either case.
    // Until then writes are refused instead of being stored one by one outside the group.
    groupDepth_ = 1;
    groupFailed_ = !begun;
    if (!begun)
        Log::Error(std::string(kTag) + "cannot start a group of writes" +
                   (db_ != nullptr ? ": " + ErrorText(db_, code) : std::string(": the store is not open")) +
                   "; its writes are not done");
    return begun;
}

// True from the outermost call means that the group is committed to the file; a group committed in
// memory returns false. At depth 2, an inner EndGroup(false) rolls back everything, including the
// outer writes, and the outer EndGroup(true) then returns false as well.
bool PreferenceStore::EndGroup(bool commit) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (groupDepth_ == 0) return false;
    if (!commit && !groupFailed_) DropGroupLocked("it was abandoned before its end");
    if (--groupDepth_ > 0) return !groupFailed_;
    const bool failed = groupFailed_;
    groupFailed_ = false;
    if (failed || db_ == nullptr) return false;
    NotifyCommitLocked();
    int code = SQLITE_OK;
    if (RunLocked(kCommit, &code)) {
        carriedAtGroupStart_.clear();
        return persistent_;
    }
    // The depth is already 0 here, so RecoverAfterLocked does not drop the group a second time.
    // DropGroupLocked must come first: it puts back the carried values that the recovery writes
    // into the fresh file. It also sets groupFailed_, which is cleared below so that the next
    // group starts clean.
    DropGroupLocked("its commit failed (" + ErrorText(db_, code) + ")");
    if (IsDamage(code)) RecoverAfterLocked(code, false, "commit of a group of writes");
    groupFailed_ = false;
    return false;
}

bool PreferenceStore::InGroup() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return groupDepth_ > 0;
}

// Marks the group as failed and undoes it, but leaves groupDepth_ to EndGroup. The rollback is
// skipped when SQLite has already ended the transaction.
void PreferenceStore::DropGroupLocked(std::string_view why) {
    groupFailed_ = true;
    if (db_ != nullptr && !sqlite3_get_autocommit(db_)) {
        int code = SQLITE_OK;
        RunLocked(kRollback, &code);
    }
    // If a carried key was 1 before the group and the group set it to 2, it goes back to 1.
    // Otherwise a later recovery would store the 2 that was never committed.
    for (auto& [key, value] : carried_) {
        auto before = std::find_if(carriedAtGroupStart_.begin(), carriedAtGroupStart_.end(),
                                   [&](const auto& c) { return c.first == key; });
        if (before != carriedAtGroupStart_.end()) value = before->second;
    }
    Log::Error(std::string(kTag) + "a group of writes was rolled back, none of it stored: " + std::string(why));
}

// Runs with mutex_ held, so an observer must not call back into the same store. It comes before
// the commit and again on a retry, so a call does not prove that anything was stored.
void PreferenceStore::NotifyCommitLocked() const {
    if (gCommitObserver != nullptr && persistent_) gCommitObserver();
}

void PreferenceStore::SetCommitObserverForTesting(CommitObserver observer) { gCommitObserver = observer; }

// Keys come in the order of the key column. If the listing breaks off, the error is logged and the
// keys read so far are returned; no recovery is started from here.
std::vector<std::string> PreferenceStore::Keys() {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<std::string> keys;
    if (db_ == nullptr) return keys;
    sqlite3_stmt* s = stmts_[kKeys];
    int code;
    while ((code = sqlite3_step(s)) == SQLITE_ROW) {
        const char* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        keys.emplace_back(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(s, 0)));
    }
    sqlite3_reset(s);
    if (code != SQLITE_DONE) Log::Error(std::string(kTag) + "listing keys failed: " + ErrorText(db_, code));
    return keys;
}

// ---- PlayerPrefs ----

namespace {

struct FacadeState {
    std::mutex mutex;
    std::unique_ptr<PreferenceStore> store;
    std::optional<std::filesystem::path> folder;
};

// As the store is not closed at exit, nothing may depend on its destructor. Committed values do
// not, since each commit reaches the disk before the write returns.
FacadeState& Facade() {
    static FacadeState* state = new FacadeState();  // never destroyed: used until exit
    return *state;
}

}  // namespace

std::filesystem::path PlayerPrefs::DefaultFolder() {
    try {
        return FileSystem::PersistentDataPath();
    } catch (const std::exception& e) {
        // Open reports the folder again when it cannot use it, and falls back to memory.
        Log::Error(std::string(kTag) + e.what());
        return FileSystem::PersistentDataLocation();
    }
}

// Opens the store on the first call, under the lock, so that two threads cannot open it twice. A
// failed open is not tried again: the store stays in memory until UseFolder or Reset discards it.
PreferenceStore& PlayerPrefs::Store() {
    FacadeState& f = Facade();
    std::lock_guard<std::mutex> lock(f.mutex);
    if (!f.store) {
        f.store = std::make_unique<PreferenceStore>();
        f.store->Open(f.folder ? *f.folder : DefaultFolder());
    }
    return *f.store;
}

// Closes the current store; the next Store() call opens one in the new folder. References obtained
// from Store() before this are no longer valid.
void PlayerPrefs::UseFolder(const std::filesystem::path& folder) {
    FacadeState& f = Facade();
    std::lock_guard<std::mutex> lock(f.mutex);
    f.store.reset();
    f.folder = folder;
}

// Like UseFolder, but the next store goes back to DefaultFolder.
void PlayerPrefs::Reset() {
    FacadeState& f = Facade();
    std::lock_guard<std::mutex> lock(f.mutex);
    f.store.reset();
    f.folder.reset();
}

// Each call fetches the store anew, so a change of folder takes effect with the next call.
bool PlayerPrefs::HasKey(std::string_view key) { return Store().HasKey(key); }
std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
    return Store().GetString(key, defaultValue);
}
std::int32_t PlayerPrefs::GetInt(std::string_view key, std::int32_t defaultValue) {
    return Store().GetInt(key, defaultValue);
}
float PlayerPrefs::GetFloat(std::string_view key, float defaultValue) { return Store().GetFloat(key, defaultValue); }
bool PlayerPrefs::SetString(std::string_view key, std::string_view value) { return Store().SetString(key, value); }
bool PlayerPrefs::SetInt(std::string_view key, std::int32_t value) { return Store().SetInt(key, value); }
bool PlayerPrefs::SetFloat(std::string_view key, float value) { return Store().SetFloat(key, value); }
bool PlayerPrefs::SetBatch(std::span<const PreferenceStore::Entry> entries) { return Store().SetBatch(entries); }
bool PlayerPrefs::DeleteKey(std::string_view key) { return Store().DeleteKey(key); }
bool PlayerPrefs::DeleteAll() { return Store().DeleteAll(); }

}  // namespace platform
