// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/Exceptions.h"

// Puts the index in the message: -1 gives "List index out of bounds (-1)".
EListError EListError::IndexOutOfBounds(long long index) {
    return EListError("List index out of bounds (" + std::to_string(index) + ")");
}
