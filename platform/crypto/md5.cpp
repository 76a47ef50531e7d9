#include "platform/crypto/md5.h"

#include <openssl/evp.h>

#include "platform/crypto/crypto_errors.h"
#include "platform/runtime/errors.h"

namespace platform {

struct Md5Hasher::Context {
    EVP_MD_CTX* md = nullptr;
    ~Context() { EVP_MD_CTX_free(md); }
};

namespace {

void Begin(EVP_MD_CTX* md) {
    if (EVP_DigestInit_ex(md, EVP_md5(), nullptr) != 1)
        throw CryptographicException("MD5: the digest could not be started");
}

}  // namespace

Md5Hasher::Md5Hasher() : ctx_(std::make_unique<Context>()) {
    ctx_->md = EVP_MD_CTX_new();
    if (ctx_->md == nullptr) throw CryptographicException("MD5: out of memory");
    Begin(ctx_->md);
}

Md5Hasher::~Md5Hasher() = default;
Md5Hasher::Md5Hasher(Md5Hasher&&) noexcept = default;
Md5Hasher& Md5Hasher::operator=(Md5Hasher&&) noexcept = default;

void Md5Hasher::Update(std::span<const std::uint8_t> bytes) {
    if (!ctx_) throw InvalidOperationException("MD5: the hasher was moved from");
    if (bytes.empty()) return;
    if (EVP_DigestUpdate(ctx_->md, bytes.data(), bytes.size()) != 1)
        throw CryptographicException("MD5: the digest could not be updated");
}

void Md5Hasher::Update(std::string_view bytes) {
    Update(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

Md5Digest Md5Hasher::Final() {
    if (!ctx_) throw InvalidOperationException("MD5: the hasher was moved from");
    Md5Digest digest{};
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(ctx_->md, digest.data(), &length) != 1 || length != digest.size())
        throw CryptographicException("MD5: the digest could not be finished");
    Begin(ctx_->md);
    return digest;
}

Md5Digest Md5(std::span<const std::uint8_t> bytes) {
    Md5Hasher hasher;
    hasher.Update(bytes);
    return hasher.Final();
}

Md5Digest Md5(std::string_view bytes) {
    Md5Hasher hasher;
    hasher.Update(bytes);
    return hasher.Final();
}

Md5Digest Md5(std::istream& stream) {
    Md5Hasher hasher;
    char buffer[8192];
    while (stream) {
        stream.read(buffer, sizeof buffer);
        const std::streamsize got = stream.gcount();
        if (got > 0) hasher.Update(std::string_view(buffer, static_cast<std::size_t>(got)));
    }
    if (stream.bad()) throw IOException("MD5: reading the stream failed");
    return hasher.Final();
}

std::string ToLowerHex(std::span<const std::uint8_t> bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (std::uint8_t b : bytes) {
        text.push_back(kDigits[b >> 4]);
        text.push_back(kDigits[b & 0x0f]);
    }
    return text;
}

std::string Md5Text(std::string_view bytes) { return ToLowerHex(Md5(bytes)); }

std::string Md5Text(std::span<const std::uint8_t> bytes) { return ToLowerHex(Md5(bytes)); }

}  // namespace platform
