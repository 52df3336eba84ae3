#pragma once
// How engine/io reports failures, one way for the whole folder:
//
// - What can go wrong with the world outside the program (a file missing, unreadable or damaged,
//   bytes that are not what they claim, a folder that cannot be written) comes back as a value: a
//   Result<T> holding the value or the reason, a sentence naming what failed and why, fit for a log
//   line. Status is a Result with no value. The caller decides; nothing is thrown.
// - Reading an entry by name returns std::optional: nothing when it is not there (an entry that does
//   not decompress whole reads as not there too).
// - A fault of the program itself (a key of the wrong length, a store used after it failed) throws.
// - A network request always gets an answer: HttpResponse says how it ended (ok() or its error).
#include <optional>
#include <string>
#include <utility>

namespace engine {

// Why an operation failed; converts to any Result.
struct Failure {
    std::string why;
};

template <class T>
class [[nodiscard]] Result {
public:
    Result(T value) : value_(std::move(value)) {}
    Result(Failure f) : error_(std::move(f.why)) {}

    explicit operator bool() const { return value_.has_value(); }
    T& operator*() { return *value_; }
    const T& operator*() const { return *value_; }
    T* operator->() { return &*value_; }
    const T* operator->() const { return &*value_; }
    // Empty when there is a value.
    const std::string& error() const { return error_; }

private:
    std::optional<T> value_;
    std::string error_;
};

// A Result with no value: success, or the reason it failed.
class [[nodiscard]] Status {
public:
    Status() = default;
    Status(Failure f) : failed_(true), error_(std::move(f.why)) {}

    explicit operator bool() const { return !failed_; }
    const std::string& error() const { return error_; }

private:
    bool failed_ = false;
    std::string error_;
};

}  // namespace engine
