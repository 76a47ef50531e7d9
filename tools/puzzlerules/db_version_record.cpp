#include "tools/puzzlerules/db_version_record.h"

#include <openssl/evp.h>

#include <fmt/format.h>

#include <algorithm>
#include <exception>
#include <fstream>
#include <memory>
#include <ostream>
#include <regex>
#include <sstream>

#include "platform/crypto/md5.h"
#include "platform/engine/file_system.h"
#include "platform/runtime/errors.h"
#include "play/tuning.h"

namespace DbVersionRecord {

std::string Sha256OfFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw platform::IOException(fmt::format("cannot read {0}", file.string()));
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> md(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    if (!md || EVP_DigestInit_ex(md.get(), EVP_sha256(), nullptr) != 1) {
        throw platform::IOException("SHA-256 is not available");
    }
    char buffer[1 << 16];
    while (in) {
        in.read(buffer, sizeof buffer);
        if (in.gcount() > 0) EVP_DigestUpdate(md.get(), buffer, static_cast<std::size_t>(in.gcount()));
    }
    if (in.bad()) throw platform::IOException(fmt::format("reading {0} failed", file.string()));
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EVP_DigestFinal_ex(md.get(), digest, &size);
    return platform::ToLowerHex(std::span<const std::uint8_t>(digest, size));
}

std::vector<Entry> Parse(const std::string& text, std::vector<std::string>& problems) {
    std::vector<Entry> entries;
    std::istringstream lines(text);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        Entry entry;
        std::string rest;
        if (!(fields >> entry.version >> entry.digest) || (fields >> rest) || entry.version < 1 ||
            entry.digest.size() != 64 || entry.digest.find_first_not_of("0123456789abcdef") != std::string::npos) {
            problems.push_back(fmt::format("version record line {0}: \"{1}\" is not \"<version> <SHA-256 hex>\"",
                                           number, line));
            continue;
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

std::string Format(const std::vector<Entry>& entries) {
    std::string text =
        "# Shipped puzzle databases: bundleVersion and the SHA-256 of assets/puzzles.db.\n"
        "# puzzlegen adds a line (and raises bundleVersion) whenever it writes a new database.\n";
    for (const Entry& e : entries) text += fmt::format("{0} {1}\n", e.version, e.digest);
    return text;
}

void Check(const std::vector<Entry>& entries, std::int32_t version, const std::string& digest,
           std::vector<std::string>& problems) {
    const Entry* current = nullptr;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (i > 0 && entries[i].version <= entries[i - 1].version) {
            problems.push_back(fmt::format("version record: version {0} follows version {1} (each version once, "
                                           "ascending)",
                                           entries[i].version, entries[i - 1].version));
        }
        if (entries[i].version == version && current == nullptr) current = &entries[i];
    }
    if (current == nullptr) {
        problems.push_back(fmt::format("version record: data version {0} is not recorded (run puzzlegen to "
                                       "record the database)",
                                       version));
    } else if (current->digest != digest) {
        problems.push_back(fmt::format("version record: the database changed (SHA-256 {0}) but data version {1} "
                                       "stands for {2}: raise bundleVersion",
                                       digest, version, current->digest));
    }
}

int RecordDatabase(const std::filesystem::path& database, const std::filesystem::path& tuningFile,
                   const std::filesystem::path& recordFile, std::ostream& log) {
    using platform::FileSystem;
    try {
        const std::string digest = Sha256OfFile(database);
        const std::string tuningText = FileSystem::ReadAllText(tuningFile);
        const std::int32_t version = Tuning::Parse(tuningText, tuningFile.filename().string()).BundleVersion();

        std::vector<std::string> problems;
        std::vector<Entry> entries;
        if (FileSystem::FileExists(recordFile)) entries = Parse(FileSystem::ReadAllText(recordFile), problems);
        if (!problems.empty()) {
            for (const std::string& p : problems) log << p << '\n';
            return 2;
        }
        std::int32_t newest = 0;
        const Entry* current = nullptr;
        for (const Entry& e : entries) {
            newest = std::max(newest, e.version);
            if (e.version == version) current = &e;
        }
        if (current != nullptr && current->digest == digest) {
            log << fmt::format("the database is the one recorded for data version {0}\n", version);
            return 0;
        }
        std::int32_t recorded = version;
        if (current != nullptr || version <= newest) {
            // Another database under this version: raise it, changing nothing else in the file.
            recorded = std::max(version, newest) + 1;
            static const std::regex kVersion(R"("bundleVersion"\s*:\s*([0-9]+))");
            std::smatch found;
            if (!std::regex_search(tuningText, found, kVersion)) {
                log << "cannot find bundleVersion in " << tuningFile.string() << '\n';
                return 2;
            }
            std::string raised = tuningText;
            raised.replace(static_cast<std::size_t>(found.position(1)), static_cast<std::size_t>(found.length(1)),
                           std::to_string(recorded));
            if (Tuning::Parse(raised, tuningFile.filename().string()).BundleVersion() != recorded) {
                log << "cannot raise bundleVersion in " << tuningFile.string() << '\n';
                return 2;
            }
            FileSystem::WriteAllText(tuningFile, raised);
            log << fmt::format("raised bundleVersion from {0} to {1} in {2}\n", version, recorded,
                               tuningFile.string());
        }
        entries.push_back({recorded, digest});
        FileSystem::WriteAllText(recordFile, Format(entries));
        log << fmt::format("recorded data version {0} (SHA-256 {1}) in {2}\n", recorded, digest,
                           recordFile.string());
        return 0;
    } catch (const std::exception& e) {
        log << "cannot record the data version: " << e.what() << '\n';
        return 2;
    }
}

}  // namespace DbVersionRecord
