#pragma once
// The puzzle database file. The puzzles ship as an SQLite file among the packaged assets; SQLite
// needs an ordinary writable-folder file, so a local copy is kept in the user's data folder,
// made from the packaged file when it is missing (or unusable), and deleted when the build's
// data version changes.
//
// A copy is written to a temporary file beside the target, checked (it opens as SQLite, passes
// a quick integrity check and holds the puzzle tables) and only then renamed into place. A copy
// that cannot be made is reported (IOException), never left behind as an empty file.
//
// The game hands the database around as a connection text: "URI=file:" followed by the local
// path. OpenReadOnly turns that text back into the plain path and opens it read-only, without
// URI interpretation, so nothing in the path can act as an SQLite option.
#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

struct sqlite3;

class SQLiteUtil {
public:
    static constexpr std::string_view kConnectionPrefix = "URI=file:";
    // The tables a usable puzzle database holds.
    static constexpr std::array<std::string_view, 3> kRequiredTables = {"puzzles", "puzzles_hard",
                                                                        "puzzles_daily"};

    SQLiteUtil() = delete;

    // "URI=file:" followed by the path CheckDataFile(file) returns.
    static std::string GetConnectionString(const std::string& file);

    // Makes sure a usable local copy of `file` exists in the data folder and returns its path.
    // A file name that would leave the folder raises platform::UnsafePathException; a packaged
    // file that is missing or unusable, or a copy that fails, raises platform::IOException.
    static std::string CheckDataFile(const std::string& file);

    // Deletes the local copy of `file` when there is one, logging before and after.
    static void DeleteDataFile(const std::string& file);

    // The path inside a connection text; raises platform::ArgumentException for any other text.
    static std::filesystem::path PathOfConnectionString(std::string_view connectionString);

    // True when the file opens as an SQLite database, passes a quick integrity check and holds
    // every required table.
    static bool IsUsableDatabase(const std::filesystem::path& file);

    struct Closer {
        void operator()(sqlite3* db) const;
    };
    using Connection = std::unique_ptr<sqlite3, Closer>;

    // Opens the database a connection text names, read-only. A missing file raises
    // platform::FileNotFoundException, a file SQLite cannot open platform::CorruptDataException.
    static Connection OpenReadOnly(std::string_view connectionString);
    // The same for a plain path.
    static Connection OpenReadOnlyPath(const std::filesystem::path& file);
};
