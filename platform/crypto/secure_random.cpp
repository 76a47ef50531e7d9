#include "platform/crypto/secure_random.h"

#include <openssl/rand.h>

#include <algorithm>
#include <climits>

#include "platform/crypto/crypto_errors.h"

namespace platform {

void SecureRandom::Fill(std::span<std::uint8_t> out) {
    std::size_t done = 0;
    while (done < out.size()) {
        const std::size_t chunk = std::min<std::size_t>(out.size() - done, INT_MAX);
        if (RAND_bytes(out.data() + done, static_cast<int>(chunk)) != 1)
            throw CryptographicException("the secure random source failed");
        done += chunk;
    }
}

void SecureRandom::FillNonZero(std::span<std::uint8_t> out) {
    // Zero bytes are drawn again rather than mapped, so the other 255 values stay uniform.
    Fill(out);
    std::uint8_t spare[64];
    std::size_t spareLeft = 0;
    for (auto& b : out) {
        while (b == 0) {
            if (spareLeft == 0) {
                Fill(spare);
                spareLeft = sizeof spare;
            }
            b = spare[--spareLeft];
        }
    }
}

std::vector<std::uint8_t> SecureRandom::Bytes(std::size_t count) {
    std::vector<std::uint8_t> bytes(count);
    Fill(bytes);
    return bytes;
}

std::vector<std::uint8_t> SecureRandom::NonZeroBytes(std::size_t count) {
    std::vector<std::uint8_t> bytes(count);
    FillNonZero(bytes);
    return bytes;
}

}  // namespace platform
