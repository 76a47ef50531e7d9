#pragma once
// The error raised when a cipher or the secure random source cannot do what was asked: a key or
// vector of the wrong size, cipher text that is not whole blocks, padding that does not check
// out (wrong key or vector, damaged text), or a failure inside the crypto library.
#include <stdexcept>
#include <string>

namespace platform {

class CryptographicException : public std::runtime_error {
public:
    explicit CryptographicException(const std::string& what) : std::runtime_error(what) {}
};

}  // namespace platform
