#include "platform/engine/preference_salvage.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <limits>
#include <map>
#include <optional>
#include <set>

namespace platform {
namespace {

// ---- the SQLite file format, as far as the store's own file needs it ----

constexpr char kFileMagic[] = "SQLite format 3";  // followed by a NUL: 16 bytes
constexpr std::uint32_t kWalMagicLittle = 0x377f0682;
constexpr std::uint32_t kWalMagicBig = 0x377f0683;
constexpr std::size_t kWalHeader = 32;
constexpr std::size_t kWalFrameHeader = 24;
constexpr std::uint8_t kIndexInterior = 0x02;
constexpr std::uint8_t kTableInterior = 0x05;
constexpr std::uint8_t kIndexLeaf = 0x0A;
constexpr std::uint8_t kTableLeaf = 0x0D;

std::uint32_t Be16(const std::uint8_t* p) { return (std::uint32_t{p[0]} << 8) | p[1]; }
std::uint32_t Be32(const std::uint8_t* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}
std::uint32_t Le32(const std::uint8_t* p) {
    return (std::uint32_t{p[3]} << 24) | (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[1]} << 8) | p[0];
}

std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    if (!in) return {};
    const std::streamoff size = in.tellg();
    if (size <= 0) return {};
    std::string bytes(static_cast<std::size_t>(size), '\0');
    in.seekg(0);
    in.read(bytes.data(), size);
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return bytes;
}

bool ValidPageSize(std::uint32_t size) { return size >= 512 && size <= 65536 && (size & (size - 1)) == 0; }

// The log's running checksum over whole 8-byte groups.
void WalChecksum(bool bigEndian, const std::uint8_t* data, std::size_t size, std::uint32_t& s1, std::uint32_t& s2) {
    for (std::size_t i = 0; i + 8 <= size; i += 8) {
        std::uint32_t x0 = bigEndian ? Be32(data + i) : Le32(data + i);
        std::uint32_t x1 = bigEndian ? Be32(data + i + 4) : Le32(data + i + 4);
        s1 += x0 + s2;
        s2 += x1 + s1;
    }
}

// A varint of at most 9 bytes inside [p, end); false when it runs past the end.
bool ReadVarint(const std::uint8_t*& p, const std::uint8_t* end, std::uint64_t& value) {
    value = 0;
    for (int i = 0; i < 9; ++i) {
        if (p >= end) return false;
        std::uint8_t byte = *p++;
        if (i == 8) {
            value = (value << 8) | byte;
            return true;
        }
        value = (value << 7) | (byte & 0x7f);
        if ((byte & 0x80) == 0) return true;
    }
    return true;
}

// The file's pages: the main file with the last committed copy of each page in the log over it.
class PageSource {
public:
    PageSource(std::string main, const std::string& wal) : main_(std::move(main)) {
        std::uint32_t walPageSize = ReadWal(wal);
        const auto* head = reinterpret_cast<const std::uint8_t*>(main_.data());
        bool headerOk = main_.size() >= 100 && std::memcmp(head, kFileMagic, 16) == 0;
        std::uint32_t fileSize = headerOk ? Be16(head + 16) : 0;
        if (fileSize == 1) fileSize = 65536;
        const bool sizeOk = headerOk && ValidPageSize(fileSize);
        if (sizeOk && walPageSize != 0 && walPageSize != fileSize) walPageSize = 0;  // a log of another file
        pageSize_ = walPageSize != 0 ? walPageSize : sizeOk ? fileSize : 4096;  // 4096: what the store writes
        ApplyWal(wal, walPageSize);
        // The reserved bytes at the end of each page come from the newest page 1.
        const std::uint8_t* first = Page(1);
        if (first != nullptr && std::memcmp(first, kFileMagic, 16) == 0 && first[20] < pageSize_ - 480) {
            usable_ = pageSize_ - first[20];
            header_ = first;
        } else {
            usable_ = pageSize_;
        }
        if (walCount_ != 0) {
            count_ = walCount_;
        } else {
            std::uint32_t inFile = static_cast<std::uint32_t>((main_.size() + pageSize_ - 1) / pageSize_);
            count_ = inFile;
            // A valid page count in the header still counts the pages a cut-off file lost.
            if (header_ != nullptr && Be32(header_ + 92) == Be32(header_ + 24) && Be32(header_ + 28) != 0)
                count_ = std::min<std::uint32_t>(Be32(header_ + 28), inFile + 1024 * 1024);
        }
    }

    std::uint32_t PageSize() const { return pageSize_; }
    std::uint32_t Usable() const { return usable_; }
    std::uint32_t Count() const { return count_; }
    // Page 1 when it holds a readable file header, else none.
    const std::uint8_t* Header() const { return header_; }

    // The page's bytes, or none when the file no longer has it.
    const std::uint8_t* Page(std::uint32_t number) const {
        if (number == 0) return nullptr;
        if (auto it = walPages_.find(number); it != walPages_.end())
            return reinterpret_cast<const std::uint8_t*>(it->second.data());
        std::size_t at = static_cast<std::size_t>(number - 1) * pageSize_;
        if (at + pageSize_ > main_.size()) return nullptr;
        return reinterpret_cast<const std::uint8_t*>(main_.data()) + at;
    }

private:
    // Checks the log's header; its page size, or 0 when the log is absent or unusable.
    std::uint32_t ReadWal(const std::string& wal) {
        if (wal.size() < kWalHeader) return 0;
        const auto* w = reinterpret_cast<const std::uint8_t*>(wal.data());
        std::uint32_t magic = Be32(w);
        if (magic != kWalMagicLittle && magic != kWalMagicBig) return 0;
        std::uint32_t size = Be32(w + 8);
        if (!ValidPageSize(size)) return 0;
        std::uint32_t s1 = 0, s2 = 0;
        WalChecksum(magic == kWalMagicBig, w, 24, s1, s2);
        if (s1 != Be32(w + 24) || s2 != Be32(w + 28)) return 0;
        return size;
    }

    // Takes every frame up to the last commit whose salts and checksums hold, as SQLite does
    // when it opens a log; frames after it belong to no committed transaction.
    void ApplyWal(const std::string& wal, std::uint32_t pageSize) {
        if (pageSize == 0) return;
        const auto* w = reinterpret_cast<const std::uint8_t*>(wal.data());
        const bool bigEndian = Be32(w) == kWalMagicBig;
        std::uint32_t s1 = Be32(w + 24), s2 = Be32(w + 28);
        std::map<std::uint32_t, std::string> pending;
        const std::size_t frame = kWalFrameHeader + pageSize;
        for (std::size_t at = kWalHeader; at + frame <= wal.size(); at += frame) {
            const std::uint8_t* f = w + at;
            if (std::memcmp(f + 8, w + 16, 8) != 0) break;
            WalChecksum(bigEndian, f, 8, s1, s2);
            WalChecksum(bigEndian, f + kWalFrameHeader, pageSize, s1, s2);
            if (s1 != Be32(f + 16) || s2 != Be32(f + 20)) break;
            std::uint32_t number = Be32(f);
            if (number == 0) break;
            pending[number].assign(reinterpret_cast<const char*>(f + kWalFrameHeader), pageSize);
            if (std::uint32_t commitCount = Be32(f + 4); commitCount != 0) {
                for (auto& [page, bytes] : pending) walPages_[page] = std::move(bytes);
                pending.clear();
                walCount_ = commitCount;
            }
        }
    }

    std::string main_;
    std::map<std::uint32_t, std::string> walPages_;
    std::uint32_t walCount_ = 0;
    std::uint32_t pageSize_ = 4096;
    std::uint32_t usable_ = 4096;
    std::uint32_t count_ = 0;
    const std::uint8_t* header_ = nullptr;
};

// One column of a record.
struct Column {
    enum Kind { Null, Integer, Real, Text, Blob } kind = Null;
    std::int64_t integer = 0;
    double real = 0;
    std::string bytes;
};

// Decodes a record; none when its header or body does not add up. With `keyOnly`, only the first
// column is needed (the rest of the payload may be missing).
std::optional<std::vector<Column>> DecodeRecord(const std::string& payload, bool keyOnly = false) {
    const auto* begin = reinterpret_cast<const std::uint8_t*>(payload.data());
    const std::uint8_t* end = begin + payload.size();
    const std::uint8_t* p = begin;
    std::uint64_t headerSize = 0;
    if (!ReadVarint(p, end, headerSize) || headerSize < 1 || headerSize > payload.size()) return std::nullopt;
    const std::uint8_t* headerEnd = begin + headerSize;
    std::vector<std::uint64_t> types;
    while (p < headerEnd) {
        std::uint64_t type = 0;
        if (!ReadVarint(p, headerEnd, type) || type == 10 || type == 11) return std::nullopt;
        types.push_back(type);
    }
    if (p != headerEnd) return std::nullopt;
    std::vector<Column> columns;
    const std::uint8_t* body = headerEnd;
    for (std::uint64_t type : types) {
        static constexpr std::size_t kIntBytes[] = {0, 1, 2, 3, 4, 6, 8};
        std::uint64_t length = type >= 12 ? (type - 12) / 2 : type == 7 ? 8 : type <= 6 ? kIntBytes[type] : 0;
        if (length > static_cast<std::uint64_t>(end - body)) return std::nullopt;
        Column c;
        if (type == 0) {
            c.kind = Column::Null;
        } else if (type <= 6) {
            c.kind = Column::Integer;
            std::uint64_t bits = 0;
            for (std::uint64_t i = 0; i < length; ++i) bits = (bits << 8) | body[i];
            if (length < 8 && (body[0] & 0x80)) bits |= ~std::uint64_t{0} << (8 * length);  // sign
            c.integer = static_cast<std::int64_t>(bits);
        } else if (type == 7) {
            c.kind = Column::Real;
            std::uint64_t bits = 0;
            for (int i = 0; i < 8; ++i) bits = (bits << 8) | body[i];
            std::memcpy(&c.real, &bits, sizeof c.real);
        } else if (type == 8 || type == 9) {
            c.kind = Column::Integer;
            c.integer = type == 8 ? 0 : 1;
        } else {
            c.kind = type % 2 == 1 ? Column::Text : Column::Blob;
            c.bytes.assign(reinterpret_cast<const char*>(body), static_cast<std::size_t>(length));
        }
        body += length;
        columns.push_back(std::move(c));
        if (keyOnly) return columns;
    }
    if (body != end) return std::nullopt;
    return columns;
}

// The store's value for a (key, type, value) record under the rules its getters read by; none
// for a record no getter can read.
std::optional<PreferenceStore::Value> StoreValue(const std::vector<Column>& row) {
    if (row.size() != 3 || row[0].kind != Column::Text || row[1].kind != Column::Integer) return std::nullopt;
    const Column& v = row[2];
    switch (row[1].integer) {
        case static_cast<int>(PrefType::Text):
            if (v.kind == Column::Text) return PreferenceStore::Value(v.bytes);
            break;
        case static_cast<int>(PrefType::Int):
            if (v.kind == Column::Integer && v.integer >= std::numeric_limits<std::int32_t>::min() &&
                v.integer <= std::numeric_limits<std::int32_t>::max())
                return PreferenceStore::Value(static_cast<std::int32_t>(v.integer));
            break;
        case static_cast<int>(PrefType::Float):
            if (v.kind == Column::Real) return PreferenceStore::Value(static_cast<float>(v.real));
            if (v.kind == Column::Null) return PreferenceStore::Value(std::numeric_limits<float>::quiet_NaN());
            break;
        default: break;
    }
    return std::nullopt;
}

bool SameValue(const PreferenceStore::Value& a, const PreferenceStore::Value& b) {
    if (a.index() != b.index()) return false;
    if (const auto* f = std::get_if<float>(&a)) {
        float g = std::get<float>(b);
        return std::memcmp(f, &g, sizeof g) == 0 || (std::isnan(*f) && std::isnan(g));
    }
    return a == b;
}

class Salvager {
public:
    explicit Salvager(const PageSource& pages) : pages_(pages) {}

    PreferenceSalvage Run() {
        PreferenceSalvage out;
        if (!SchemaAllows()) return out;
        MarkFreePages();
        for (std::uint32_t n = 2; n <= pages_.Count(); ++n) {
            if (free_.count(n)) continue;
            const std::uint8_t* page = pages_.Page(n);
            if (page == nullptr) continue;  // missing: counted as damaged below
            if (page[0] == kIndexInterior || page[0] == kIndexLeaf) {
                if (ReadIndexPage(n, page, out)) readable_.insert(n);
            } else if (page[0] == kTableInterior || page[0] == kTableLeaf) {
                readable_.insert(n);  // part of the schema's tree: nothing to carry
            }
        }
        for (std::uint32_t n = 2; n <= pages_.Count(); ++n)
            if (!free_.count(n) && !readable_.count(n) && !overflow_.count(n)) damaged_.insert(n);
        out.damagedPages = damaged_.size();
        DescribeDamagedRanges(out);
        for (auto& [key, found] : rows_) {
            if (found.conflict) {
                out.lostKeys.push_back(key);
            } else {
                out.rows.push_back({key, std::move(found.value)});
            }
        }
        return out;
    }

private:
    struct Found {
        PreferenceStore::Value value;
        bool conflict = false;
    };
    struct Interior {
        std::vector<std::uint32_t> children;               // the left child of each cell, then the right one
        std::vector<std::optional<std::string>> dividers;  // the key of each cell, when readable
    };

    // False when page 1 can be read and shows a file that is not laid out as the store's.
    bool SchemaAllows() {
        const std::uint8_t* first = pages_.Header();
        if (first == nullptr) return true;  // unknown: take what looks like the store's rows
        const std::uint8_t* h = first + 100;
        if (h[0] != kTableLeaf) return true;  // the schema spans pages: only one table is ours
        const std::uint32_t cells = Be16(h + 3);
        const std::uint32_t usable = pages_.Usable();
        if (108 + 2 * cells > usable) return true;
        bool ours = false;
        for (std::uint32_t i = 0; i < cells; ++i) {
            std::uint32_t at = Be16(h + 8 + 2 * i);
            if (at < 108 + 2 * cells || at >= usable) return true;
            const std::uint8_t* p = first + at;
            const std::uint8_t* end = first + usable;
            std::uint64_t size = 0, rowid = 0;
            if (!ReadVarint(p, end, size) || !ReadVarint(p, end, rowid)) return true;
            if (size > static_cast<std::uint64_t>(end - p) || size > usable - 35) return true;  // spilled
            auto record = DecodeRecord(std::string(reinterpret_cast<const char*>(p), static_cast<std::size_t>(size)));
            if (!record || record->size() != 5 || (*record)[0].kind != Column::Text) return true;
            const auto& type = (*record)[0].bytes;
            const auto& name = (*record)[1].bytes;
            const auto& sql = (*record)[4].bytes;
            if (type == "table" && name == "prefs" && sql.find("WITHOUT ROWID") != std::string::npos) {
                ours = true;
            } else if (type == "table" || type == "index") {
                return false;  // another table or index: its rows are not the store's
            }
        }
        return ours;
    }

    // The trunk and leaf pages of the free list, as the header gives them.
    void MarkFreePages() {
        const std::uint8_t* first = pages_.Header();
        if (first == nullptr) return;
        std::uint32_t trunk = Be32(first + 32);
        while (trunk >= 2 && trunk <= pages_.Count() && free_.insert(trunk).second) {
            const std::uint8_t* page = pages_.Page(trunk);
            if (page == nullptr) break;
            std::uint32_t leaves = Be32(page + 4);
            if (leaves > (pages_.Usable() - 8) / 4) break;
            for (std::uint32_t i = 0; i < leaves; ++i) {
                std::uint32_t leaf = Be32(page + 8 + 4 * i);
                if (leaf >= 2 && leaf <= pages_.Count()) free_.insert(leaf);
            }
            trunk = Be32(page);
        }
    }

    // The payload of a cell: its local part and the overflow chain after it. False when the
    // chain breaks before the payload is whole (`payload` then holds what was read).
    bool ReadPayload(const std::uint8_t* page, const std::uint8_t* p, std::uint64_t size, std::string& payload) {
        const std::uint32_t usable = pages_.Usable();
        const std::uint8_t* end = page + usable;
        // How much of an index-tree payload stays on its page.
        const std::uint64_t maxLocal = (usable - 12) * 64 / 255 - 23;
        const std::uint64_t minLocal = (usable - 12) * 32 / 255 - 23;
        std::uint64_t local = size;
        if (size > maxLocal) {
            std::uint64_t k = minLocal + (size - minLocal) % (usable - 4);
            local = k <= maxLocal ? k : minLocal;
        }
        const std::uint64_t room = static_cast<std::uint64_t>(end - p);
        if (local > room || (local < size && local + 4 > room)) {
            payload.assign(reinterpret_cast<const char*>(p), static_cast<std::size_t>(std::min(local, room)));
            return false;
        }
        payload.assign(reinterpret_cast<const char*>(p), static_cast<std::size_t>(local));
        if (local == size) return true;
        if (size > static_cast<std::uint64_t>(pages_.Count()) * usable) return false;  // more than the file holds
        std::uint32_t next = Be32(p + local);
        std::set<std::uint32_t> seen;
        while (payload.size() < size) {
            if (next < 2 || next > pages_.Count() || free_.count(next) || !seen.insert(next).second) return false;
            const std::uint8_t* over = pages_.Page(next);
            if (over == nullptr) return false;
            std::size_t take = static_cast<std::size_t>(std::min<std::uint64_t>(size - payload.size(), usable - 4));
            payload.append(reinterpret_cast<const char*>(over + 4), take);
            overflow_.insert(next);
            next = Be32(over);
        }
        return true;
    }

    // Reads every cell of an index-tree page; false when the page itself makes no sense.
    bool ReadIndexPage(std::uint32_t number, const std::uint8_t* page, PreferenceSalvage& out) {
        const bool interior = page[0] == kIndexInterior;
        const std::uint32_t usable = pages_.Usable();
        const std::uint32_t cells = Be16(page + 3);
        const std::uint32_t pointers = interior ? 12 : 8;
        const std::uint32_t contentStart = Be16(page + 5) == 0 ? 65536 : Be16(page + 5);
        if (pointers + 2 * cells > usable || (cells > 0 && contentStart < pointers + 2 * cells)) return false;
        Interior tree;
        for (std::uint32_t i = 0; i < cells; ++i) {
            const std::uint32_t at = Be16(page + pointers + 2 * i);
            std::optional<std::string> key;
            if (at >= pointers + 2 * cells && at < usable) {
                const std::uint8_t* p = page + at;
                const std::uint8_t* end = page + usable;
                if (interior) {
                    if (p + 4 <= end) tree.children.push_back(Be32(p));
                    p += 4;
                }
                std::uint64_t size = 0;
                if (p < end && ReadVarint(p, end, size) && size > 0) key = ReadRow(page, p, size, out);
            }
            if (!key) ++out.rowsWithoutKey;
            tree.dividers.push_back(key);
        }
        if (interior) {
            tree.children.push_back(Be32(page + 8));
            if (tree.children.size() == tree.dividers.size() + 1) interior_[number] = std::move(tree);
        }
        return true;
    }

    // Takes one row; its key when that could be read (the row itself may still be lost).
    std::optional<std::string> ReadRow(const std::uint8_t* page, const std::uint8_t* p, std::uint64_t size,
                                       PreferenceSalvage& out) {
        std::string payload;
        const bool whole = ReadPayload(page, p, size, payload);
        if (whole) {
            auto record = DecodeRecord(payload);
            if (record && !record->empty() && (*record)[0].kind == Column::Text) {
                const std::string key = (*record)[0].bytes;
                if (auto value = StoreValue(*record)) {
                    Keep(key, std::move(*value));
                } else {
                    out.lostKeys.push_back(key);
                }
                return key;
            }
        }
        auto start = DecodeRecord(payload, true);
        if (!start || start->empty() || (*start)[0].kind != Column::Text) return std::nullopt;
        out.lostKeys.push_back((*start)[0].bytes);
        return (*start)[0].bytes;
    }

    void Keep(const std::string& key, PreferenceStore::Value value) {
        auto [it, inserted] = rows_.try_emplace(key, Found{value});
        // Two different copies of one key: neither can be trusted to be the last one.
        if (!inserted && !SameValue(it->second.value, value)) it->second.conflict = true;
    }

    void DescribeDamagedRanges(PreferenceSalvage& out) {
        for (const auto& [number, tree] : interior_) {
            for (std::size_t i = 0; i < tree.children.size(); ++i) {
                if (!damaged_.count(tree.children[i])) continue;
                const std::optional<std::string>* after = i > 0 ? &tree.dividers[i - 1] : nullptr;
                const std::optional<std::string>* before = i < tree.dividers.size() ? &tree.dividers[i] : nullptr;
                std::string text;
                if (after && *after) text = "after \"" + **after + "\"";
                if (before && *before) text += (text.empty() ? "" : " and ") + std::string("before \"") + **before + "\"";
                if (!text.empty()) out.damagedRanges.push_back(text);
            }
        }
    }

    const PageSource& pages_;
    std::set<std::uint32_t> free_, readable_, overflow_, damaged_;
    std::map<std::uint32_t, Interior> interior_;
    std::map<std::string, Found> rows_;  // std::string order is the table's BINARY key order
};

}  // namespace

PreferenceSalvage SalvagePreferenceFile(const std::filesystem::path& file) {
    std::filesystem::path wal = file;
    wal += "-wal";
    PageSource pages(ReadAll(file), ReadAll(wal));
    return Salvager(pages).Run();
}

}  // namespace platform
