// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/FailureText.h"

#include "core/Exceptions.h"

// Turns a caught failure into the user's text: it is rethrown to sort it by type, and its message,
// closed by a full stop where the rule asks for one, is decoded from the local 8-bit encoding.
std::string WithFullStop(std::string message) {
    // The cast makes octets above 127 sort after "." even where char is signed. "Failed" gains a
    // stop, "(none)" does not, since ")" sorts before ".".
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') message += '.';
    return message;
}

std::optional<QString> FailureText(std::exception_ptr failure) {
    std::string message;
    try {
        std::rethrow_exception(failure);
    } catch (const EAbort&) {
        return std::nullopt;
    } catch (const Exception& e) {
        message = e.Message();
    } catch (const std::exception& e) {
        message = e.what();
    }
    const std::string text = WithFullStop(std::move(message));
    return QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size()));
}
