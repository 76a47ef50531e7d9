#include "platform/services/local_cloud_key_value_store.h"

#include <bit>
#include <cstring>

#include "platform/engine/file_system.h"
#include "platform/engine/log.h"
#include "platform/runtime/number_text.h"
#include "platform/services/deliver_later.h"

namespace platform {
namespace {

constexpr std::string_view kHeader = "korvo-cloud 1\n";
constexpr const char* kLogTag = "[LocalCloudKeyValueStore] ";
constexpr int kMaxDepth = 64;

// ---- encoding -------------------------------------------------------------------------------

void EncodeText(std::string& out, std::string_view text) {
    out += ToText(static_cast<std::uint64_t>(text.size()));
    out += ':';
    out += text;
}

void EncodeValue(std::string& out, const CloudValue& value);

void EncodeDictionary(std::string& out, const CloudDictionary& dictionary) {
    out += 'D';
    out += ToText(static_cast<std::uint64_t>(dictionary.Count()));
    out += ':';
    for (const auto& [key, value] : dictionary) {
        EncodeText(out, key);
        EncodeValue(out, value);
    }
}

void EncodeValue(std::string& out, const CloudValue& value) {
    switch (value.kind()) {
        case CloudValue::Kind::Null: out += 'n'; break;
        case CloudValue::Kind::Bool: out += *value.AsBool() ? 't' : 'f'; break;
        case CloudValue::Kind::Long:
            out += 'l';
            out += ToText(*value.AsLong());
            out += ';';
            break;
        case CloudValue::Kind::Double: {
            static const char* digits = "0123456789abcdef";
            const auto bits = std::bit_cast<std::uint64_t>(*value.AsDouble());
            out += 'd';
            for (int shift = 60; shift >= 0; shift -= 4) out += digits[(bits >> shift) & 0xF];
            out += ';';
            break;
        }
        case CloudValue::Kind::String:
            out += 's';
            EncodeText(out, *value.AsString());
            break;
        case CloudValue::Kind::List:
            out += 'L';
            out += ToText(static_cast<std::uint64_t>(value.AsList()->size()));
            out += ':';
            for (const CloudValue& element : *value.AsList()) EncodeValue(out, element);
            break;
        case CloudValue::Kind::Dictionary: EncodeDictionary(out, *value.AsDictionary()); break;
    }
}

// ---- decoding -------------------------------------------------------------------------------

class Decoder {
public:
    explicit Decoder(std::string_view text) : text_(text) {}

    CloudDictionary Document() {
        if (Take() != 'D') Fail("the values are not a dictionary");
        CloudDictionary values = DictionaryBody(1);
        if (pos_ != text_.size()) Fail("text after the values");
        return values;
    }

private:
    [[noreturn]] void Fail(const std::string& why) const {
        throw CorruptDataException("cloud file damaged at byte " + std::to_string(pos_) + ": " + why);
    }

    char Take() {
        if (pos_ >= text_.size()) Fail("the file ends early");
        return text_[pos_++];
    }

    // Digits up to the terminator, which is consumed.
    std::string_view Until(char terminator) {
        const std::size_t end = text_.find(terminator, pos_);
        if (end == std::string_view::npos) Fail("a number is not terminated");
        std::string_view digits = text_.substr(pos_, end - pos_);
        pos_ = end + 1;
        return digits;
    }

    // A count or a length: plain decimal digits, at most what is left of the file.
    std::size_t Count() {
        std::string_view digits = Until(':');
        if (digits.empty() || digits.size() > 18 || digits.find_first_not_of("0123456789") != std::string_view::npos)
            Fail("a bad count");
        std::uint64_t n = 0;
        for (char c : digits) n = n * 10 + static_cast<std::uint64_t>(c - '0');
        if (n > text_.size() - pos_) Fail("a count beyond the end of the file");
        return static_cast<std::size_t>(n);
    }

    std::string Text() {
        const std::size_t n = Count();
        std::string out(text_.substr(pos_, n));
        pos_ += n;
        return out;
    }

    CloudDictionary DictionaryBody(int depth) {
        if (depth > kMaxDepth) Fail("nested too deeply");
        const std::size_t n = Count();
        CloudDictionary out;
        std::string previous;
        for (std::size_t i = 0; i < n; ++i) {
            std::string key = Text();
            if (i > 0 && !(previous < key)) Fail("keys out of order");
            previous = key;
            out.Set(std::move(key), Value(depth));
        }
        return out;
    }

    CloudValue Value(int depth) {
        const char tag = Take();
        switch (tag) {
            case 'n': return CloudValue();
            case 't': return CloudValue(true);
            case 'f': return CloudValue(false);
            case 'l': {
                std::int64_t v = 0;
                std::string_view digits = Until(';');
                if (digits.empty() || digits.find_first_not_of("-0123456789") != std::string_view::npos ||
                    !TryParseInt64(digits, v))
                    Fail("a bad long");
                return CloudValue(v);
            }
            case 'd': {
                std::string_view hex = Until(';');
                if (hex.size() != 16) Fail("a bad double");
                std::uint64_t bits = 0;
                for (char c : hex) {
                    int d = (c >= '0' && c <= '9') ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : -1;
                    if (d < 0) Fail("a bad double");
                    bits = (bits << 4) | static_cast<std::uint64_t>(d);
                }
                return CloudValue(std::bit_cast<double>(bits));
            }
            case 's': return CloudValue(Text());
            case 'L': {
                if (depth + 1 > kMaxDepth) Fail("nested too deeply");
                const std::size_t n = Count();
                CloudList list;
                list.reserve(n);
                for (std::size_t i = 0; i < n; ++i) list.push_back(Value(depth + 1));
                return CloudValue(std::move(list));
            }
            case 'D': return CloudValue(DictionaryBody(depth + 1));
            default: Fail("an unknown value tag");
        }
    }

    std::string_view text_;
    std::size_t pos_ = 0;
};

bool SameValue(const CloudValue* a, const CloudValue* b) {
    if (!a || !b) return a == b;
    return *a == *b;
}

}  // namespace

std::filesystem::path LocalCloudKeyValueStore::FilePath() { return FileSystem::PersistentPath(kFileName); }

std::string LocalCloudKeyValueStore::Encode(const CloudDictionary& values) {
    std::string out(kHeader);
    EncodeDictionary(out, values);
    return out;
}

CloudDictionary LocalCloudKeyValueStore::Decode(std::string_view text) {
    if (text.substr(0, kHeader.size()) != kHeader) throw CorruptDataException("cloud file damaged: unknown header");
    return Decoder(text.substr(kHeader.size())).Document();
}

std::optional<CloudDictionary> LocalCloudKeyValueStore::ReadCloud() {
    try {
        return Decode(FileSystem::ReadAllText(FilePath()));
    } catch (const FileNotFoundException&) {
        return CloudDictionary{};
    } catch (const std::exception& e) {
        Log::Error(std::string(kLogTag) + "ReadCloud:: " + e.what());
        return std::nullopt;
    }
}

void LocalCloudKeyValueStore::Initialise() {
    auto self = shared_from_this();
    switch (initialiseOutcome_) {
        case CloudStepOutcome::Never: return;
        case CloudStepOutcome::Fail:
            DeliverLater(delay_, [self] { self->RaiseInitialiseFinished(false); }, "CloudInitialise");
            return;
        case CloudStepOutcome::Succeed:
            DeliverLater(delay_, [self] { self->FinishInitialise(); }, "CloudInitialise");
            return;
    }
}

void LocalCloudKeyValueStore::FinishInitialise() {
    if (!initialised_) {
        std::optional<CloudDictionary> cloud = ReadCloud();
        if (!cloud) {
            RaiseInitialiseFinished(false);
            return;
        }
        values_ = *cloud;
        lastCloud_ = std::move(*cloud);
        written_.clear();
        initialised_ = true;
    }
    RaiseInitialiseFinished(true);
}

void LocalCloudKeyValueStore::Synchronise() {
    auto self = shared_from_this();
    if (!initialised_) {
        DeliverLater(delay_, [self] { self->RaiseSynchroniseFinished(false); }, "CloudSynchronise");
        return;
    }
    switch (synchroniseOutcome_) {
        case CloudStepOutcome::Never: return;
        case CloudStepOutcome::Fail:
            DeliverLater(delay_, [self] { self->RaiseSynchroniseFinished(false); }, "CloudSynchronise");
            return;
        case CloudStepOutcome::Succeed:
            DeliverLater(delay_, [self] { self->FinishSynchronise(); }, "CloudSynchronise");
            return;
    }
}

void LocalCloudKeyValueStore::FinishSynchronise() {
    std::optional<CloudDictionary> cloud = ReadCloud();
    if (!cloud) {
        RaiseSynchroniseFinished(false);
        return;
    }
    // Keys that changed in the cloud since this store last read or wrote it.
    std::set<std::string, std::less<>> keys;
    for (const auto& entry : *cloud) keys.insert(entry.first);
    for (const auto& entry : lastCloud_) keys.insert(entry.first);
    std::vector<std::string> changed, conflicted;
    for (const std::string& key : keys) {
        const CloudValue* now = cloud->Find(key);
        if (SameValue(now, lastCloud_.Find(key))) continue;
        if (written_.contains(key)) {
            conflicted.push_back(key);
        } else {
            if (now)
                values_.Set(key, *now);
            else
                values_.Remove(key);
            changed.push_back(key);
        }
    }

    bool written = true;
    try {
        FileSystem::WriteAllText(FilePath(), Encode(values_));
        lastCloud_ = values_;
        written_.clear();
    } catch (const std::exception& e) {
        Log::Error(std::string(kLogTag) + "Synchronise:: " + e.what());
        lastCloud_ = std::move(*cloud);  // the outside changes are taken; ours wait for the next try
        written = false;
    }
    if (!changed.empty()) RaiseChanged(CloudChangeReason::Changed, changed);
    if (!conflicted.empty()) RaiseChanged(CloudChangeReason::Conflicted, conflicted);
    RaiseSynchroniseFinished(written);
}

std::optional<CloudValue> LocalCloudKeyValueStore::Get(std::string_view key) {
    if (!initialised_) return std::nullopt;
    const CloudValue* v = values_.Find(key);
    if (!v) return std::nullopt;
    return *v;
}

void LocalCloudKeyValueStore::Set(std::string_view key, CloudValue value) {
    if (value.IsNull()) {
        Remove(key);
        return;
    }
    if (!initialised_) {
        Log::Warning(std::string(kLogTag) + "Set:: the store is not initialised; the value of '" + std::string(key) +
                     "' is dropped");
        return;
    }
    values_.Set(std::string(key), std::move(value));
    written_.insert(std::string(key));
}

void LocalCloudKeyValueStore::Remove(std::string_view key) {
    if (!initialised_) {
        Log::Warning(std::string(kLogTag) + "Remove:: the store is not initialised; '" + std::string(key) +
                     "' is kept");
        return;
    }
    values_.Remove(key);
    written_.insert(std::string(key));
}

}  // namespace platform
