#include "platform/crypto/hmac_sha256.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include "platform/crypto/crypto_errors.h"

namespace platform {

Sha256Mac HmacSha256(std::span<const std::uint8_t> key, std::span<const std::uint8_t> message) {
    Sha256Mac mac{};
    unsigned int size = 0;
    static const std::uint8_t kEmpty = 0;
    const unsigned char* data = message.empty() ? &kEmpty : message.data();
    if (HMAC(EVP_sha256(), key.empty() ? &kEmpty : key.data(), static_cast<int>(key.size()), data, message.size(),
             mac.data(), &size) == nullptr ||
        size != mac.size())
        throw CryptographicException("HMAC-SHA256: the code could not be computed");
    return mac;
}

Sha256Mac HmacSha256(std::span<const std::uint8_t> key, std::string_view message) {
    return HmacSha256(key, std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(message.data()), message.size()));
}

bool ConstantTimeEquals(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b) {
    if (a.size() != b.size()) return false;
    if (a.empty()) return true;
    return CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace platform
