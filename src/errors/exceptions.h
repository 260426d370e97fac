// Error classes of the program. Every failure is an exception carrying its message text;
// the application's event guard is the one place that catches them.
#pragma once

#include <exception>
#include <string>
#include <utility>

class Exception : public std::exception {
public:
    explicit Exception(std::string message) : message_(std::move(message)) {}

    // The whole message, NUL bytes included.
    const std::string& Message() const noexcept { return message_; }
    const char* what() const noexcept override { return message_.c_str(); }

private:
    std::string message_;
};

// A text that cannot be read as the value asked for.
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

// A silent abort: dropped by the error report without a dialog.
class EAbort : public Exception {
public:
    using Exception::Exception;
};

// Errors that come from the machine rather than from the program's logic.
class EExternal : public Exception {
public:
    using Exception::Exception;
};

class EMathError : public EExternal {
public:
    using EExternal::EExternal;
};

class EOverflow : public EMathError {
public:
    using EMathError::EMathError;
};
