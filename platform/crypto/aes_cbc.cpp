#include "platform/crypto/aes_cbc.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <climits>
#include <memory>
#include <string>

#include "platform/crypto/crypto_errors.h"

namespace platform {

namespace {

struct CtxFree {
    void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using CtxPtr = std::unique_ptr<EVP_CIPHER_CTX, CtxFree>;

const EVP_CIPHER* CipherForKey(std::size_t keySize) {
    switch (keySize) {
        case 16: return EVP_aes_128_cbc();
        case 24: return EVP_aes_192_cbc();
        case 32: return EVP_aes_256_cbc();
        default:
            throw CryptographicException("AES: a key of " + std::to_string(keySize) +
                                         " bytes is not a valid size (16, 24 or 32)");
    }
}

std::vector<std::uint8_t> Run(const std::vector<std::uint8_t>& key, const std::vector<std::uint8_t>& iv,
                              std::span<const std::uint8_t> input, bool encrypt) {
    if (input.size() > static_cast<std::size_t>(INT_MAX) - AesCbc::kBlockSize)
        throw CryptographicException("AES: the input is too large");
    CtxPtr ctx(EVP_CIPHER_CTX_new());
    if (!ctx) throw CryptographicException("AES: out of memory");
    if (EVP_CipherInit_ex(ctx.get(), CipherForKey(key.size()), nullptr, key.data(), iv.data(), encrypt ? 1 : 0) != 1)
        throw CryptographicException("AES: the cipher could not be set up");
    EVP_CIPHER_CTX_set_padding(ctx.get(), 1);

    std::vector<std::uint8_t> out(input.size() + AesCbc::kBlockSize);
    int written = 0;
    // EVP wants a non-null input pointer even for zero bytes.
    static const std::uint8_t kNothing = 0;
    const std::uint8_t* in = input.empty() ? &kNothing : input.data();
    if (EVP_CipherUpdate(ctx.get(), out.data(), &written, in, static_cast<int>(input.size())) != 1)
        throw CryptographicException("AES: the cipher failed");
    int tail = 0;
    if (EVP_CipherFinal_ex(ctx.get(), out.data() + written, &tail) != 1) {
        OPENSSL_cleanse(out.data(), out.size());
        throw CryptographicException("AES: padding is invalid and cannot be removed (wrong key or vector, or damaged data)");
    }
    out.resize(static_cast<std::size_t>(written + tail));
    return out;
}

}  // namespace

AesCbc::AesCbc(std::span<const std::uint8_t> key, std::span<const std::uint8_t> iv)
    : key_(key.begin(), key.end()), iv_(iv.begin(), iv.end()) {
    CipherForKey(key_.size());
    if (iv_.size() != kBlockSize)
        throw CryptographicException("AES: a vector of " + std::to_string(iv_.size()) +
                                     " bytes is not valid (16 bytes are needed)");
}

AesCbc::~AesCbc() {
    if (!key_.empty()) OPENSSL_cleanse(key_.data(), key_.size());
}

std::vector<std::uint8_t> AesCbc::Encrypt(std::span<const std::uint8_t> plain) const {
    return Run(key_, iv_, plain, true);
}

std::vector<std::uint8_t> AesCbc::Encrypt(std::string_view plain) const {
    return Encrypt(std::span(reinterpret_cast<const std::uint8_t*>(plain.data()), plain.size()));
}

std::vector<std::uint8_t> AesCbc::Decrypt(std::span<const std::uint8_t> cipher) const {
    if (cipher.empty() || cipher.size() % kBlockSize != 0)
        throw CryptographicException("AES: the cipher text of " + std::to_string(cipher.size()) +
                                     " bytes is not a whole number of 16-byte blocks");
    return Run(key_, iv_, cipher, false);
}

}  // namespace platform
