// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's failure classes. Every failure carries the text the user
// sees; EAbort is the silent one that ends a command without a message.

#include <exception>
#include <string>

class Exception : public std::exception {
public:
    explicit Exception(std::string message) : FMessage(std::move(message)) {}
    const char* what() const noexcept override { return FMessage.c_str(); }
    const std::string& Message() const noexcept { return FMessage; }

private:
    std::string FMessage;
};

// Ends a command without any message.
class EAbort : public Exception {
public:
    using Exception::Exception;
};

// Raised when a value does not fit where it must go, or reading runs past data.
class ERangeError : public Exception {
public:
    ERangeError() : Exception("Range check error") {}
};

// A text that had to be a number was not.
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

// An index outside a list; the message names the index.
class EListError : public Exception {
public:
    using Exception::Exception;
    static EListError IndexOutOfBounds(long long index);
};

// Misuse of a component, such as a handler called by the wrong kind of sender.
class EComponentError : public Exception {
public:
    using Exception::Exception;
};

// A file could not be created or written.
class EFCreateError : public Exception {
public:
    using Exception::Exception;
};
