#include "platform/crypto/guid.h"

#include "platform/crypto/md5.h"
#include "platform/crypto/secure_random.h"

namespace platform {

Guid Guid::NewGuid() {
    Guid guid;
    SecureRandom::Fill(guid.bytes_);
    guid.bytes_[6] = static_cast<std::uint8_t>((guid.bytes_[6] & 0x0f) | 0x40);  // version 4
    guid.bytes_[8] = static_cast<std::uint8_t>((guid.bytes_[8] & 0x3f) | 0x80);  // RFC 4122 variant
    return guid;
}

std::string Guid::ToString() const {
    const std::string hex = ToLowerHex(bytes_);
    std::string text;
    text.reserve(36);
    text.append(hex, 0, 8).append(1, '-');
    text.append(hex, 8, 4).append(1, '-');
    text.append(hex, 12, 4).append(1, '-');
    text.append(hex, 16, 4).append(1, '-');
    text.append(hex, 20, 12);
    return text;
}

}  // namespace platform
