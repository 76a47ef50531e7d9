#include "storage/sqlite_util.h"

#include <sqlite3.h>
#include <unistd.h>

#include <fmt/format.h>

#include <system_error>
#include <vector>

#include "platform/engine/file_system.h"
#include "platform/engine/log.h"
#include "platform/runtime/errors.h"

namespace fs = std::filesystem;
using platform::FileSystem;

namespace {

// Runs a query that answers one text; empty when it answers nothing or fails.
std::string QueryText(sqlite3* db, const char* sql, std::string_view bind = {}) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) {
        sqlite3_finalize(stmt);
        return {};
    }
    if (!bind.empty()) sqlite3_bind_text(stmt, 1, bind.data(), static_cast<int>(bind.size()), SQLITE_TRANSIENT);
    std::string result;
    if (sqlite3_step(stmt) == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(stmt, 0);
        if (text != nullptr) result = reinterpret_cast<const char*>(text);
    }
    sqlite3_finalize(stmt);
    return result;
}

void RemoveQuietly(const fs::path& file) {
    std::error_code ignored;
    fs::remove(file, ignored);
}

}  // namespace

void SQLiteUtil::Closer::operator()(sqlite3* db) const { sqlite3_close_v2(db); }

std::string SQLiteUtil::GetConnectionString(const std::string& file) {
    return std::string(kConnectionPrefix) + CheckDataFile(file);
}

std::string SQLiteUtil::CheckDataFile(const std::string& file) {
    const fs::path local = FileSystem::PersistentPath(file);
    if (FileSystem::FileExists(local)) {
        if (IsUsableDatabase(local)) return local.string();
        platform::Log::Warning(
            fmt::format("SQLiteUtil.CheckDataFile - the local copy of {0} is unusable; copying it again", file));
    }

    const fs::path assets = FileSystem::AssetsPath();
    if (assets.string().find("://") != std::string::npos) {
        throw platform::IOException(
            fmt::format("SQLiteUtil: cannot copy {0}: packaged files inside an archive are not supported", file));
    }
    const fs::path packaged = FileSystem::AssetPath(file);
    if (!FileSystem::FileExists(packaged)) {
        const std::string text = fmt::format("SQLiteUtil: the packaged database {0} is missing", packaged.string());
        platform::Log::Error(text);
        throw platform::IOException(text);
    }

    // Copy beside the target, check the copy, then rename it into place: the local path only
    // ever names a complete, usable database.
    if (local.has_parent_path()) FileSystem::CreateDirectories(local.parent_path());
    const fs::path temp =
        local.parent_path() / fmt::format(".{0}.copy-{1}", local.filename().string(), static_cast<long>(::getpid()));
    try {
        const std::vector<std::uint8_t> bytes = FileSystem::ReadAllBytes(packaged);
        FileSystem::WriteAllBytes(temp, bytes);
        if (!IsUsableDatabase(temp)) {
            throw platform::IOException(
                fmt::format("the packaged file {0} is not a usable puzzle database", packaged.string()));
        }
        std::error_code error;
        fs::rename(temp, local, error);
        if (error) throw platform::IOException(fmt::format("cannot rename the copy: {0}", error.message()));
    } catch (const platform::IOException& e) {
        RemoveQuietly(temp);
        const std::string text = fmt::format("SQLiteUtil: cannot copy {0} to {1}: {2}", file, local.string(), e.what());
        platform::Log::Error(text);
        throw platform::IOException(text);
    }
    return local.string();
}

void SQLiteUtil::DeleteDataFile(const std::string& file) {
    platform::Log::Info(fmt::format("SQLiteUtil.DeleteDataFile - before delete: {0}", file));
    const fs::path local = FileSystem::PersistentPath(file);
    if (FileSystem::FileExists(local)) {
        FileSystem::Delete(local);
        platform::Log::Info(fmt::format("SQLiteUtil.DeleteDataFile - after delete: {0}", file));
    }
}

fs::path SQLiteUtil::PathOfConnectionString(std::string_view connectionString) {
    if (connectionString.substr(0, kConnectionPrefix.size()) != kConnectionPrefix ||
        connectionString.size() == kConnectionPrefix.size()) {
        throw platform::ArgumentException(
            fmt::format("not a database connection text: \"{0}\"", connectionString));
    }
    return fs::path(std::string(connectionString.substr(kConnectionPrefix.size())));
}

bool SQLiteUtil::IsUsableDatabase(const fs::path& file) {
    Connection db;
    try {
        db = OpenReadOnlyPath(file);
    } catch (const std::exception&) {
        return false;
    }
    if (QueryText(db.get(), "PRAGMA quick_check") != "ok") return false;
    for (std::string_view table : kRequiredTables) {
        if (QueryText(db.get(), "SELECT name FROM sqlite_master WHERE type = 'table' AND name = ?1", table) != table)
            return false;
    }
    return true;
}

SQLiteUtil::Connection SQLiteUtil::OpenReadOnly(std::string_view connectionString) {
    return OpenReadOnlyPath(PathOfConnectionString(connectionString));
}

SQLiteUtil::Connection SQLiteUtil::OpenReadOnlyPath(const fs::path& file) {
    if (!FileSystem::FileExists(file)) {
        throw platform::FileNotFoundException(fmt::format("no database file at {0}", file.string()));
    }
    // An absolute path never starts with "file:", so SQLite never reads it as a URI.
    const std::string path = fs::absolute(file).lexically_normal().string();
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
    Connection db(raw);
    if (rc != SQLITE_OK) {
        const std::string reason = raw != nullptr ? sqlite3_errmsg(raw) : sqlite3_errstr(rc);
        throw platform::CorruptDataException(fmt::format("cannot open the database {0}: {1}", path, reason));
    }
    return db;
}
