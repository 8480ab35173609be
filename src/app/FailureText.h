// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a failure tells the user: the message with the full stop rule
// applied, or nothing for EAbort.

#include <QString>
#include <exception>
#include <optional>
#include <string>

// A full stop is added when the last octet sorts after ".".
std::string WithFullStop(std::string message);
// The text a failure shows; none for EAbort.
std::optional<QString> FailureText(std::exception_ptr failure);
