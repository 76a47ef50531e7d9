/*
 * Keeps preferences together with a tag, an MD5 over the key, type name, private key, per-install
 * identifier and value text. Setters pass through WriteTagged, which commits value and tag in one
 * batch; getters recompute the tag from what they read and fall back to a default when it differs.
 * Arrays are packed into bytes, turned into Base64 text and stored as tagged strings, so they
 * share the string path. The private key and identifier are cached behind a mutex, and DeleteAll
 * forgets the cached identifier because the stored one is gone.
 */
#include "storage/encrypted_player_prefs.h"

#include <bit>
#include <mutex>

#include "foundation/convert_util.h"
#include "foundation/platform_util.h"
#include "platform/crypto/base64.h"
#include "platform/engine/log.h"
#include "platform/engine/preference_store.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/number_text.h"
#include "platform/services/settings.h"

using platform::PlayerPrefs;

namespace {

// These names are part of the hashed text, so changing one makes the tags already stored for that
// type stop matching. Bools are tagged as ints and arrays as strings.
constexpr const char* kTypeString = "string";
constexpr const char* kTypeInt = "int";
constexpr const char* kTypeFloat = "float";

struct TagState {
    std::mutex mutex;
    // Optional, so that a value not yet read differs from one read as empty.
    std::optional<std::string> privateKey;
    std::optional<std::string> udi;
};

TagState& State() {
    static TagState state;
    return state;
}

// The per-install identifier, read (or made) on the store's first use, reads included: from
// then on the engine's store carries it across a recovery from a damaged file.
std::string Identifier() {
    TagState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    // Made while the lock is held, so two threads arriving together cannot each make an
    // identifier.
    if (!s.udi) s.udi = Korvo::PlatformUtil::GetUniqueIdentifier();
    // Returns a copy, since DeleteAll may reset the cached one as soon as the lock is released.
    return *s.udi;
}

// The private key and the per-install identifier, read on first use.
std::pair<std::string, std::string> TagSecrets() {
    // Called before the lock is taken: Identifier locks the same mutex, and a std::mutex must not
    // be locked twice by one thread.
    std::string udi = Identifier();
    TagState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (!s.privateKey) s.privateKey = platform::Settings::Get(EncryptedPlayerPrefs::SETTING_PRIVATE_KEY);
    return {*s.privateKey, std::move(udi)};
}

std::string TagKey(std::string_view key) {
    return std::string(key) + "_" + EncryptedPlayerPrefs::encKeySuffix;
}

// Hashes the parts joined by underscores in a fixed order: key "coin" with int 25 gives
// "coin_int_", the private key, "_", the identifier, "_25". Reordering the parts would invalidate
// the tags already stored. The 4 in the reserve is for the four underscores.
std::string Tag(std::string_view key, std::string_view type, std::string_view value) {
    auto [privateKey, udi] = TagSecrets();
    std::string text;
    text.reserve(key.size() + type.size() + privateKey.size() + udi.size() + value.size() + 4);
    text.append(key).append("_").append(type).append("_").append(privateKey).append("_").append(udi).append("_").append(value);
    return EncryptedPlayerPrefs::Md5(text);
}

// The tag covers this text, so writing and checking must both build it here; a different format on
// one side would make the value read as its default.
std::string IntText(std::int32_t value) { return std::to_string(value); }
std::string FloatText(float value) { return platform::ToText(value); }

// Stores the value and its tag in one durable commit, so that a crash cannot leave a value
// without its matching tag. The per-install identifier the tag was made with goes into the
// same commit when the store lacks it (its own first write failed), or the value could not
// verify after a restart.
bool WriteTagged(std::string_view key, platform::PreferenceStore::Value value, std::string_view type,
                 std::string_view valueText) {
    // Computed before the identifier check below because Tag may be the call that first creates
    // the identifier.
    std::string tag = Tag(key, type, valueText);
    std::vector<platform::PreferenceStore::Entry> entries;
    entries.push_back({std::string(key), std::move(value)});
    entries.push_back({TagKey(key), std::move(tag)});
    if (!PlayerPrefs::HasKey(Korvo::PlatformUtil::KEY_UNIQUE_IDENTIFIER))
        entries.push_back({Korvo::PlatformUtil::KEY_UNIQUE_IDENTIFIER, TagSecrets().second});
    // The batch holds two entries, or three with the identifier. A failure is logged and returned
    // as false, not thrown.
    if (PlayerPrefs::SetBatch(entries)) return true;
    platform::Log::Error("[EncryptedPlayerPrefs] could not store \"" + std::string(key) + "\"");
    return false;
}

void LogCorrupt(std::string_view key) { platform::Log::Error("Corrupt preference file for " + std::string(key)); }

// Lowest byte first, whatever the machine's own order: 258 is stored as 2, 1, 0, 0. The caller
// must have sized the vector to hold four bytes from this position.
void PutInt32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::uint32_t TakeInt32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    std::uint32_t value = 0;
    // Each byte is widened to unsigned before shifting, so a top byte of 0x80 or more does not
    // shift into the sign bit of an int.
    for (int i = 0; i < 4; ++i) value |= static_cast<std::uint32_t>(bytes[at + i]) << (8 * i);
    return value;
}

// Arrays take the string path, so their tag covers the Base64 text under the type name "string".
bool SaveBytes(std::string_view key, const std::vector<std::uint8_t>& bytes) {
    return EncryptedPlayerPrefs::SetString(key, platform::Base64Encode(std::span<const std::uint8_t>(bytes)));
}

// Decodes stored array text; none when it is not Base64.
std::optional<std::vector<std::uint8_t>> DecodeBytes(std::string_view text) {
    try {
        return platform::Base64Decode(text);
    } catch (const std::exception&) {
        // A decoding exception becomes an empty optional, so the array getters can treat bad text
        // like any other corrupt entry.
        return std::nullopt;
    }
}

// Length of a UTF-8 text in UTF-16 code units; a byte that starts no valid sequence counts one.
std::size_t Utf16Length(std::string_view text) {
    std::size_t units = 0;
    for (std::size_t i = 0; i < text.size();) {
        auto c = static_cast<unsigned char>(text[i]);
        // The lead byte tells how long the sequence claims to be; a stray continuation byte falls
        // through to 1.
        std::size_t length = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
        // A sequence cut off by the end of the text counts its lead byte alone, which also keeps
        // the next loop within bounds.
        if (i + length > text.size()) length = 1;
        // A wrong continuation byte sets the length to 1, which also ends this loop; the bytes
        // after the lead are then judged on their own.
        for (std::size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) length = 1;
        // Four-byte characters lie beyond the basic plane and take a surrogate pair. A one-byte
        // letter, a two-byte letter and a four-byte emoji make 1 + 1 + 2 = 4 units from 7 bytes.
        units += length == 4 ? 2 : 1;
        i += length;
    }
    return units;
}

// Byte length of the first `units` UTF-16 code units of `text`; none when the text is shorter
// or the cut would split a character that takes two units.
std::optional<std::size_t> CutUtf16(std::string_view text, std::size_t units) {
    // Steps through the text by the same rules as Utf16Length. The two must stay alike, because
    // lengths measured there when writing are used here to cut the text when reading.
    std::size_t i = 0;
    while (units > 0) {
        if (i >= text.size()) return std::nullopt;
        auto c = static_cast<unsigned char>(text[i]);
        std::size_t length = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
        if (i + length > text.size()) length = 1;
        for (std::size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) length = 1;
        std::size_t width = length == 4 ? 2 : 1;
        // One unit left with a four-byte character next has no valid cut, so the lengths do not
        // belong to this text.
        if (width > units) return std::nullopt;
        units -= width;
        i += length;
    }
    return i;
}

template <typename T>
std::vector<T> Filled(T value, std::int32_t size) {
    // Without this test a negative size would turn into a huge unsigned one. The array getters
    // come here only when the key is missing, so a stored array is returned whatever size was
    // passed.
    if (size < 0) throw platform::OverflowException("an array size cannot be negative");
    return std::vector<T>(static_cast<std::size_t>(size), value);
}

// Reads ints or floats: 1 + 4n bytes.
template <typename T, typename Convert>
std::vector<T> GetNumberArray(std::string_view key, Convert convert) {
    if (!EncryptedPlayerPrefs::HasKey(key)) return {};
    auto bytes = DecodeBytes(EncryptedPlayerPrefs::GetString(key));
    // One byte is a valid empty array, and 5 or 9 bytes hold one or two numbers. A length such as
    // 6 leaves a partial number and is reported as corrupt.
    if (!bytes || bytes->empty() || (bytes->size() - 1) % 4 != 0) {
        LogCorrupt(key);
        return {};
    }
    std::vector<T> values;
    values.reserve((bytes->size() - 1) / 4);
    // Starts at 1 to step over the type byte, which is not examined.
    for (std::size_t at = 1; at < bytes->size(); at += 4) values.push_back(convert(TakeInt32(*bytes, at)));
    return values;
}

}  // namespace

// ---- keys ----

bool EncryptedPlayerPrefs::HasKey(std::string_view _key) {
    // Called for its effect; the returned identifier is not needed here.
    Identifier();
    // Both entries must exist, so a value without a tag counts as missing. Whether the tag matches
    // is not tested here; the getters do that.
    return PlayerPrefs::HasKey(_key) && PlayerPrefs::HasKey(TagKey(_key));
}

void EncryptedPlayerPrefs::DeleteKey(std::string_view _key) {
    // Once the value is gone HasKey is already false, even before the tag is removed.
    PlayerPrefs::DeleteKey(_key);
    PlayerPrefs::DeleteKey(TagKey(_key));
}

void EncryptedPlayerPrefs::DeleteAll() {
    // Clears the store before the cached identifier. The private key stays cached because it comes
    // from the settings, not from this store.
    PlayerPrefs::DeleteAll();
    TagState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.udi.reset();  // the identifier went with the store: the next use makes and keeps a new one
}

// Drops the cached secrets but no stored entries, so the next use reads both again.
void EncryptedPlayerPrefs::ResetForTesting() {
    TagState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.privateKey.reset();
    s.udi.reset();
}

// ---- tags ----

std::string EncryptedPlayerPrefs::Md5(std::string_view _str) { return Korvo::ConvertUtil::MD5(_str); }

// Writes the tag alone, for a value stored separately. The type and text must equal what the
// getter will use, or the value will read as its default.
bool EncryptedPlayerPrefs::SaveEncryption(std::string_view _key, std::string_view _type, std::string_view _val) {
    if (PlayerPrefs::SetString(TagKey(_key), Tag(_key, _type, _val))) return true;
    platform::Log::Error("[EncryptedPlayerPrefs] could not store the tag of \"" + std::string(_key) + "\"");
    return false;
}

// Recomputes the tag from the given value and compares it with the stored one; a missing tag
// counts as a mismatch.
bool EncryptedPlayerPrefs::CheckEncryption(std::string_view _key, std::string_view _type, std::string_view _val) {
    const std::string tagKey = TagKey(_key);
    if (!PlayerPrefs::HasKey(tagKey)) return false;
    return PlayerPrefs::GetString(tagKey) == Tag(_key, _type, _val);
}

// ---- scalars ----

std::string EncryptedPlayerPrefs::GetString(std::string_view _key) { return GetString(_key, ""); }

std::string EncryptedPlayerPrefs::GetString(std::string_view _key, std::string_view _default) {
    if (!HasKey(_key)) return std::string(_default);
    std::string value = PlayerPrefs::GetString(_key, _default);
    // A mismatch gives the default without a log entry, so a caller cannot tell it from a missing
    // key.
    return CheckEncryption(_key, kTypeString, value) ? value : std::string(_default);
}

bool EncryptedPlayerPrefs::SetString(std::string_view _key, std::string_view _val) {
    return WriteTagged(_key, std::string(_val), kTypeString, _val);
}

std::int32_t EncryptedPlayerPrefs::GetInt(std::string_view _key) { return GetInt(_key, 0); }

std::int32_t EncryptedPlayerPrefs::GetInt(std::string_view _key, std::int32_t _default) {
    if (!HasKey(_key)) return _default;
    std::int32_t value = PlayerPrefs::GetInt(_key, _default);
    // The text is rebuilt from the int just read. If the store handed back anything but the int
    // that was tagged, the texts differ and the default is returned.
    return CheckEncryption(_key, kTypeInt, IntText(value)) ? value : _default;
}

bool EncryptedPlayerPrefs::SetInt(std::string_view _key, std::int32_t _val) {
    return WriteTagged(_key, _val, kTypeInt, IntText(_val));
}

float EncryptedPlayerPrefs::GetFloat(std::string_view _key) { return GetFloat(_key, 0.0f); }

float EncryptedPlayerPrefs::GetFloat(std::string_view _key, float _default) {
    if (!HasKey(_key)) return _default;
    float value = PlayerPrefs::GetFloat(_key, _default);
    // The float is turned back into text for the check, so FloatText must give the same text for
    // the same float on each run.
    return CheckEncryption(_key, kTypeFloat, FloatText(value)) ? value : _default;
}

bool EncryptedPlayerPrefs::SetFloat(std::string_view _key, float _val) {
    return WriteTagged(_key, _val, kTypeFloat, FloatText(_val));
}

bool EncryptedPlayerPrefs::GetBool(std::string_view _key) { return GetBool(_key, false); }

bool EncryptedPlayerPrefs::GetBool(std::string_view _key, bool _default) {
    if (!HasKey(_key)) return _default;
    // The default goes through GetInt as 1 or 0, so a failed tag still yields it. A properly
    // tagged int other than 1 reads as false, even when the default is true.
    return GetInt(_key, _default ? 1 : 0) == 1;
}

bool EncryptedPlayerPrefs::SetBool(std::string_view _key, bool _val) { return SetInt(_key, _val ? 1 : 0); }

// ---- int and float arrays ----

std::vector<std::int32_t> EncryptedPlayerPrefs::GetIntArray(std::string_view _key) {
    // Reinterprets the stored bits as signed, so 0xFFFFFFFF comes back as -1.
    return GetNumberArray<std::int32_t>(_key, [](std::uint32_t bits) { return static_cast<std::int32_t>(bits); });
}

std::vector<std::int32_t> EncryptedPlayerPrefs::GetIntArray(std::string_view _key, std::int32_t _default,
                                                            std::int32_t _size) {
    // Once the key exists the default is out of play: a corrupt entry gives an empty array, not
    // one filled with the default.
    if (HasKey(_key)) return GetIntArray(_key);
    return Filled(_default, _size);
}

bool EncryptedPlayerPrefs::SetIntArray(std::string_view _key, const std::vector<std::int32_t>& _val) {
    // One type byte, then four bytes for each number: three ints take 13 bytes, the layout
    // GetNumberArray expects.
    std::vector<std::uint8_t> bytes(1 + 4 * _val.size());
    bytes[0] = static_cast<std::uint8_t>(ArrayType::Int32);
    for (std::size_t i = 0; i < _val.size(); ++i) PutInt32(bytes, 1 + 4 * i, static_cast<std::uint32_t>(_val[i]));
    return SaveBytes(_key, bytes);
}

std::vector<float> EncryptedPlayerPrefs::GetFloatArray(std::string_view _key) {
    // Takes the 32 bits as they are, so 0x3F800000 becomes 1.0f; a numeric conversion would give
    // 1065353216.
    return GetNumberArray<float>(_key, [](std::uint32_t bits) { return std::bit_cast<float>(bits); });
}

std::vector<float> EncryptedPlayerPrefs::GetFloatArray(std::string_view _key, float _default, std::int32_t _size) {
    if (HasKey(_key)) return GetFloatArray(_key);
    return Filled(_default, _size);
}

bool EncryptedPlayerPrefs::SetFloatArray(std::string_view _key, const std::vector<float>& _val) {
    std::vector<std::uint8_t> bytes(1 + 4 * _val.size());
    bytes[0] = static_cast<std::uint8_t>(ArrayType::Float);
    // Stores the float's bit pattern, so reading restores the exact value without rounding through
    // decimal text.
    for (std::size_t i = 0; i < _val.size(); ++i) PutInt32(bytes, 1 + 4 * i, std::bit_cast<std::uint32_t>(_val[i]));
    return SaveBytes(_key, bytes);
}

// ---- bool arrays ----

std::vector<bool> EncryptedPlayerPrefs::GetBoolArray(std::string_view _key) {
    if (!HasKey(_key)) return {};
    auto bytes = DecodeBytes(GetString(_key));
    // The type byte and the four-byte count take five bytes, so anything shorter has no complete
    // header. Five bytes with a count of 0 is an empty array.
    if (!bytes || bytes->size() <= 4) {
        LogCorrupt(_key);
        return {};
    }
    // The number of bits that follow the header: 7 bytes leave 2, so a count up to 16 can be
    // believed.
    std::size_t present = bytes->size() >= 5 ? 8 * (bytes->size() - 5) : 0;
    auto count = static_cast<std::int32_t>(TakeInt32(*bytes, 1));
    // A count below zero or beyond the bits stored cannot come from a real array.
    if (count < 0 || static_cast<std::size_t>(count) > present) {
        LogCorrupt(_key);
        return {};
    }
    std::vector<bool> values(static_cast<std::size_t>(count));
    // Element k sits in byte 5 + k / 8 at bit k % 8, lowest bit first: element 10 is bit 2 of byte
    // 6.
    for (std::size_t k = 0; k < values.size(); ++k) values[k] = ((*bytes)[5 + k / 8] >> (k % 8)) & 1;
    return values;
}

std::vector<bool> EncryptedPlayerPrefs::GetBoolArray(std::string_view _key, bool _default, std::int32_t _size) {
    if (HasKey(_key)) return GetBoolArray(_key);
    return Filled(_default, _size);
}

bool EncryptedPlayerPrefs::SetBoolArray(std::string_view _key, const std::vector<bool>& _val) {
    // Rounds the bits up to whole bytes: 10 bools need 2, which makes 7 with the header. The bytes
    // start at zero, so only true elements have to be written.
    std::vector<std::uint8_t> bytes(5 + (_val.size() + 7) / 8);
    bytes[0] = static_cast<std::uint8_t>(ArrayType::Bool);
    for (std::size_t k = 0; k < _val.size(); ++k)
        if (_val[k]) bytes[5 + k / 8] |= static_cast<std::uint8_t>(1u << (k % 8));
    // The exact count is stored because whole bytes cannot show it: 10 bools occupy 16 bits, and
    // the reader would not know where to stop.
    PutInt32(bytes, 1, static_cast<std::uint32_t>(_val.size()));
    return SaveBytes(_key, bytes);
}

// ---- string arrays ----

std::vector<std::string> EncryptedPlayerPrefs::GetStringArray(std::string_view _key) {
    if (!HasKey(_key)) return {};
    const std::string text = GetString(_key);
    // The first bar ends the header, since Base64 text contains none. Bars inside the elements
    // come later and do no harm.
    const auto bar = text.find('|');
    // The header holds at least the type byte, and padded Base64 turns even one byte into four
    // characters.
    if (bar == std::string::npos || bar < 4) {
        LogCorrupt(_key);
        return {};
    }
    auto bytes = DecodeBytes(std::string_view(text).substr(0, bar));
    if (!bytes || bytes->empty()) {
        LogCorrupt(_key);
        return {};
    }
    std::vector<std::string> values;
    // After the type byte there is one length byte for each element, so the byte count also gives
    // the element count.
    values.reserve(bytes->size() - 1);
    std::string_view rest = std::string_view(text).substr(bar + 1);
    for (std::size_t i = 1; i < bytes->size(); ++i) {
        // Lengths are in UTF-16 units, so they are converted to bytes before cutting. With lengths
        // 2 and 3, "abcde" splits into "ab" and "cde". A length that cannot be met discards the
        // elements already read.
        std::optional<std::size_t> cut = CutUtf16(rest, (*bytes)[i]);
        if (!cut) {
            LogCorrupt(_key);
            return {};
        }
        values.emplace_back(rest.substr(0, *cut));
        rest.remove_prefix(*cut);
    }
    return values;
}

std::vector<std::string> EncryptedPlayerPrefs::GetStringArray(std::string_view _key, std::string_view _default,
                                                              std::int32_t _size) {
    if (HasKey(_key)) return GetStringArray(_key);
    return Filled(std::string(_default), _size);
}

namespace {

// The callback turns an element into a view, which lets optional and plain strings share one
// writer. The view must stay valid until its characters are appended.
template <typename Elements, typename Text>
bool WriteStringArray(std::string_view key, const Elements& elements, Text text) {
    std::vector<std::uint8_t> bytes(1 + elements.size());
    bytes[0] = static_cast<std::uint8_t>(EncryptedPlayerPrefs::ArrayType::String);
    std::string joined;
    for (std::size_t i = 0; i < elements.size(); ++i) {
        std::string_view element = text(elements[i]);
        std::size_t units = Utf16Length(element);
        // Each length has a single byte, so 256 units cannot be stored. The limit is not in bytes:
        // 100 four-byte characters are 200 units and fit. The exception leaves before SetString,
        // so the previous entry stays.
        if (units > 255)
            throw platform::ArgumentOutOfRangeException("a stored string array element is " + std::to_string(units) +
                                                        " UTF-16 units long; at most 255 fit");
        bytes[1 + i] = static_cast<std::uint8_t>(units);
        joined.append(element);
    }
    // For "ab" and "c" the header bytes are the type, 2 and 1; their Base64 text is followed by
    // "|abc".
    return EncryptedPlayerPrefs::SetString(key,
                                           platform::Base64Encode(std::span<const std::uint8_t>(bytes)) + "|" + joined);
}

}  // namespace

// A missing element is written with length 0, exactly like an empty string, so the two cannot be
// told apart when read back.
bool EncryptedPlayerPrefs::SetStringArray(std::string_view _key, std::vector<std::optional<std::string>>& _val) {
    bool stored = WriteStringArray(
        _key, _val, [](const std::optional<std::string>& e) { return e ? std::string_view(*e) : std::string_view(); });
    // The caller's vector is changed to match what a later read would give. This happens even if
    // storing failed, but not if the writer threw; it runs after writing.
    for (auto& element : _val)
        if (!element) element = std::string();
    return stored;
}

// Takes a const vector because plain strings have no missing elements to replace.
bool EncryptedPlayerPrefs::SetStringArray(std::string_view _key, const std::vector<std::string>& _val) {
    return WriteStringArray(_key, _val, [](const std::string& e) { return std::string_view(e); });
}
