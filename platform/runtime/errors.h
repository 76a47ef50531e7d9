#pragma once
// The error types the game raises where the original platform would throw. Every check that
// would otherwise be undefined behaviour (index out of range, division by zero, bad cast,
// NaN to int, bad format) raises one of these.
#include <stdexcept>
#include <string>

namespace platform {

class ArgumentException : public std::invalid_argument {
public:
    explicit ArgumentException(const std::string& what) : std::invalid_argument(what) {}
};

class ArgumentNullException : public ArgumentException {
public:
    explicit ArgumentNullException(const std::string& what) : ArgumentException(what) {}
};

class ArgumentOutOfRangeException : public ArgumentException {
public:
    explicit ArgumentOutOfRangeException(const std::string& what) : ArgumentException(what) {}
};

class IndexOutOfRangeException : public std::out_of_range {
public:
    explicit IndexOutOfRangeException(const std::string& what) : std::out_of_range(what) {}
};

class InvalidOperationException : public std::logic_error {
public:
    explicit InvalidOperationException(const std::string& what) : std::logic_error(what) {}
};

class InvalidCastException : public std::logic_error {
public:
    explicit InvalidCastException(const std::string& what) : std::logic_error(what) {}
};

class FormatException : public std::runtime_error {
public:
    explicit FormatException(const std::string& what) : std::runtime_error(what) {}
};

class OverflowException : public std::overflow_error {
public:
    explicit OverflowException(const std::string& what) : std::overflow_error(what) {}
};

class DivideByZeroException : public std::domain_error {
public:
    explicit DivideByZeroException(const std::string& what) : std::domain_error(what) {}
};

class KeyNotFoundException : public std::out_of_range {
public:
    explicit KeyNotFoundException(const std::string& what) : std::out_of_range(what) {}
};

class IOException : public std::runtime_error {
public:
    explicit IOException(const std::string& what) : std::runtime_error(what) {}
};

// Stored data that fails its own checks (bad Base64, truncated arrays, a damaged database).
class CorruptDataException : public std::runtime_error {
public:
    explicit CorruptDataException(const std::string& what) : std::runtime_error(what) {}
};

}  // namespace platform
