/*
 * Moves one value at a time between the caller and EncryptedPlayerPrefs, choosing the path by
 * SyncMode. Set writes through a typed accessor or turns the value into text with TextOf; for
 * Encrypt, SetEncrypted passes that text through Seal. Get runs the same way back: EncryptedText
 * opens the stored string with Unseal, and GetFromText parses it or falls back to the given value.
 * No state is kept between calls, so a Get must name the key and mode that the Set used. TextOf
 * and the parsers have to stay matched, or values already stored stop reading back.
 */
#include "storage/safe_data.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <vector>

#include "foundation/convert_util.h"
#include "platform/crypto/base64.h"
#include "platform/crypto/hmac_sha256.h"
#include "storage/encrypted_player_prefs.h"

namespace Korvo {

namespace {

using Mode = SafeData::SyncMode;

constexpr char kSeparator = '|';
// The label goes into the derived key, so changing one character of it makes values sealed earlier
// read as their defaults.
constexpr std::string_view kMacKeyLabel = "Korvo.SafeData authentication";

// The authentication code covers the key (length first, so no two key/body pairs give the
// same message) and the vector and cipher text pieces.
std::string MacOf(std::string_view key, std::string_view body) {
    const std::vector<std::uint8_t> cipherKey = ConvertUtil::KORVO_AES_KEY();
    // The code's key is an HMAC of the label under the cipher key, so encryption and
    // authentication do not share the same key bytes.
    const platform::Sha256Mac macKey = platform::HmacSha256(cipherKey, kMacKeyLabel);
    // For key "ab" and body "V|C" the message is "2:abV|C". Seal and Unseal both come here for it,
    // so a change of layout makes existing sealed texts unreadable.
    std::string message = std::to_string(key.size());
    message.push_back(':');
    message.append(key);
    message.append(body);
    return platform::Base64Encode(platform::HmacSha256(macKey, message));
}

template <class T>
std::optional<T> ParseWhole(std::string_view text) {
    T value{};
    const char* end = text.data() + text.size();
    const auto [at, ec] = std::from_chars(text.data(), end, value);
    // from_chars takes no leading space or "+" and reports a number out of range through ec.
    // Comparing at with end refuses trailing text: "12x" yields 12 but stops before the x, so the
    // answer is none.
    if (ec != std::errc() || at != end || text.empty()) return std::nullopt;
    return value;
}

// The stored text of an encrypted value, or none when there is none or it does not open.
std::optional<std::string> EncryptedText(std::string_view key) {
    const std::string stored = EncryptedPlayerPrefs::GetString(key, "");
    // An empty string covers three cases at once: the key is absent, its tag does not match, or
    // SetEncrypted stored "".
    if (stored.empty()) return std::nullopt;
    return SafeData::Unseal(key, stored);
}

void SetEncrypted(std::string_view key, const std::string& text) {
    std::string sealed;
    try {
        sealed = SafeData::Seal(key, text);
    } catch (const std::exception&) {
        // The empty text is still written below, so after a failed encryption the previous value
        // does not stay behind as if it were current.
        sealed.clear();
    }
    EncryptedPlayerPrefs::SetString(key, sealed);
}

// Reads a value kept as text (Normal for double and big integers, Encrypt for every type).
template <class T, class Parse>
T GetFromText(std::string_view key, const T& value, Mode mode, Parse parse, const std::string& fallbackText) {
    std::optional<std::string> text;
    if (mode == Mode::Normal) text = EncryptedPlayerPrefs::GetString(key, fallbackText);
    else text = EncryptedText(key);
    if (text) {
        if (auto parsed = parse(*text)) return *parsed;
    }
    // The default passes through its own text, so a miss gives what a stored copy would give: the
    // double 1.23456 becomes "1.235" and returns as 1.235. The raw value is the last resort, for a
    // default whose text does not parse.
    if (auto parsed = parse(fallbackText)) return *parsed;
    return value;
}

}  // namespace

// ---- text forms ----

std::string SafeData::TextOf(std::int32_t value) { return std::to_string(value); }

std::string SafeData::TextOf(float value) {
    char buffer[64];
    // Without a format, to_chars writes the shortest text that from_chars turns back into the same
    // float: 0.1f gives "0.1".
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return ec == std::errc() ? std::string(buffer, end) : std::string("0");
}

std::string SafeData::TextOf(double value) {
    // The only doubles exactly halfway between two thousandths are odd multiples of 1/16;
    // those round away from zero, everything else to the nearest thousandth.
    double v = value;
    if (std::isfinite(v)) {
        const double sixteenths = v * 16.0;
        // An odd whole number of sixteenths marks a tie. 0.0625 gives 1, so nextafter moves it one
        // step away from zero and it prints as "0.063"; untouched, the tie would go to the even
        // digit, "0.062". 0.125 gives 2 and needs no nudge, as three decimals hold it exactly.
        if (std::abs(sixteenths) < 9.0e15 && std::floor(sixteenths) == sixteenths &&
            std::fmod(std::abs(sixteenths), 2.0) == 1.0)
            v = std::nextafter(v, v > 0 ? std::numeric_limits<double>::infinity() : -std::numeric_limits<double>::infinity());
    }
    // The largest double has 309 digits before the point; with sign, point and three decimals that
    // makes 314 characters.
    char buffer[400];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed, 3);
    return ec == std::errc() ? std::string(buffer, end) : std::string("0.000");
}

std::string SafeData::TextOf(bool value) { return value ? "1" : "0"; }

std::string SafeData::TextOf(const BigInteger& value) { return value.ToString(); }

std::optional<std::int32_t> SafeData::ParseInt(std::string_view text) { return ParseWhole<std::int32_t>(text); }

std::optional<float> SafeData::ParseFloat(std::string_view text) { return ParseWhole<float>(text); }

std::optional<double> SafeData::ParseDouble(std::string_view text) { return ParseWhole<double>(text); }

std::optional<bool> SafeData::ParseBool(std::string_view text) {
    // Parsing a number first separates false from invalid: "0" and "2" read as false, while "yes"
    // gives none and lets the caller's default apply.
    const auto number = ParseWhole<std::int64_t>(text);
    if (!number) return std::nullopt;
    return *number == 1;
}

std::optional<BigInteger> SafeData::ParseBigInteger(std::string_view text) {
    // Only the exact decimal text form: no white space, no "+".
    if (text.empty()) return std::nullopt;
    // One leading minus is skipped; a text with nothing after it, "-", is refused before
    // BigInteger::Parse sees it.
    const std::size_t digits = text.front() == '-' ? 1 : 0;
    if (digits == text.size()) return std::nullopt;
    for (std::size_t i = digits; i < text.size(); ++i)
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
    return BigInteger::Parse(text);
}

// ---- sealing ----

std::string SafeData::Seal(std::string_view key, std::string_view text) {
    // Empty text is stored unsealed. EncryptedText reads it as none, so a later Get answers with
    // the value it was given.
    if (text.empty()) return "";
    // No vector given: EncryptData draws a fresh one and writes "vector|cipher".
    std::string body = ConvertUtil::EncryptData(text, {}, false);
    // The code is taken before the second separator is appended, because Unseal cuts at that
    // separator and must hash exactly the same bytes.
    const std::string mac = MacOf(key, body);
    body.push_back(kSeparator);
    body += mac;
    return body;
}

std::optional<std::string> SafeData::Unseal(std::string_view key, std::string_view stored) {
    const std::size_t first = stored.find(kSeparator);
    const std::size_t last = stored.rfind(kSeparator);
    // A sealed text has two separators. Base64 does not use "|", so the last one marks where the
    // authentication code begins.
    if (first == std::string_view::npos || first == last) return std::nullopt;
    const std::string_view body = stored.substr(0, last);
    try {
        const std::vector<std::uint8_t> given = platform::Base64Decode(stored.substr(last + 1));
        const std::string expectedText = MacOf(key, body);
        const std::vector<std::uint8_t> expected = platform::Base64Decode(expectedText);
        // The check comes before DecryptData, so text that was altered or moved from another key
        // is not decrypted at all.
        if (!platform::ConstantTimeEquals(given, expected)) return std::nullopt;
        return ConvertUtil::DecryptData(body, {}, false);
    } catch (const std::exception&) {
        // Errors from decoding, from the key setting and from the cipher all become none here,
        // which is what lets Get fall back instead of throwing.
        return std::nullopt;
    }
}

// ---- Get ----

std::int32_t SafeData::Get(std::string_view key, std::int32_t value, SyncMode mode) {
    switch (mode) {
        case Mode::None: return value;
        case Mode::Normal: return EncryptedPlayerPrefs::GetInt(key, value);
        case Mode::Encrypt: return GetFromText(key, value, mode, ParseInt, TextOf(value));
    }
    // Reached only when mode holds a number outside the three enumerators, which then acts like
    // None.
    return value;
}

float SafeData::Get(std::string_view key, float value, SyncMode mode) {
    switch (mode) {
        case Mode::None: return value;
        case Mode::Normal: return EncryptedPlayerPrefs::GetFloat(key, value);
        case Mode::Encrypt: return GetFromText(key, value, mode, ParseFloat, TextOf(value));
    }
    return value;
}

double SafeData::Get(std::string_view key, double value, SyncMode mode) {
    if (mode == Mode::None) return value;
    // The store has no accessor for doubles, so Normal and Encrypt both go through text and
    // GetFromText tells them apart.
    return GetFromText(key, value, mode, ParseDouble, TextOf(value));
}

bool SafeData::Get(std::string_view key, bool value, SyncMode mode) {
    switch (mode) {
        case Mode::None: return value;
        case Mode::Normal: return EncryptedPlayerPrefs::GetBool(key, value);
        case Mode::Encrypt: return GetFromText(key, value, mode, ParseBool, TextOf(value));
    }
    return value;
}

std::string SafeData::Get(std::string_view key, const std::string& value, SyncMode mode) {
    switch (mode) {
        case Mode::None: return value;
        case Mode::Normal: return EncryptedPlayerPrefs::GetString(key, value);
        case Mode::Encrypt: return EncryptedText(key).value_or(value);
    }
    return value;
}

BigInteger SafeData::Get(std::string_view key, const BigInteger& value, SyncMode mode) {
    if (mode == Mode::None) return value;
    return GetFromText(key, value, mode, ParseBigInteger, TextOf(value));
}

// ---- Set ----

void SafeData::Set(std::string_view key, std::int32_t value, SyncMode mode) {
    // None matches neither branch, so an entry already stored under the key stays as it is.
    if (mode == Mode::Normal) EncryptedPlayerPrefs::SetInt(key, value);
    else if (mode == Mode::Encrypt) SetEncrypted(key, TextOf(value));
}

void SafeData::Set(std::string_view key, float value, SyncMode mode) {
    if (mode == Mode::Normal) EncryptedPlayerPrefs::SetFloat(key, value);
    else if (mode == Mode::Encrypt) SetEncrypted(key, TextOf(value));
}

void SafeData::Set(std::string_view key, double value, SyncMode mode) {
    // Normal keeps three decimals just as Encrypt does, so 1.05 is stored as "1.050" and both
    // modes read back the same number.
    if (mode == Mode::Normal) EncryptedPlayerPrefs::SetString(key, TextOf(value));
    else if (mode == Mode::Encrypt) SetEncrypted(key, TextOf(value));
}

void SafeData::Set(std::string_view key, bool value, SyncMode mode) {
    if (mode == Mode::Normal) EncryptedPlayerPrefs::SetBool(key, value);
    else if (mode == Mode::Encrypt) SetEncrypted(key, TextOf(value));
}

void SafeData::Set(std::string_view key, const std::string& value, SyncMode mode) {
    if (mode == Mode::Normal) EncryptedPlayerPrefs::SetString(key, value);
    else if (mode == Mode::Encrypt) SetEncrypted(key, value);
}

void SafeData::Set(std::string_view key, const BigInteger& value, SyncMode mode) {
    if (mode == Mode::Normal) EncryptedPlayerPrefs::SetString(key, TextOf(value));
    else if (mode == Mode::Encrypt) SetEncrypted(key, TextOf(value));
}

}  // namespace Korvo
