// SPDX-License-Identifier: GPL-3.0-or-later
#include "mibparser/Sandbox.h"

#include <cerrno>
#include <seccomp.h>

// Adds two rules to an allow-everything seccomp filter and loads it into the kernel; the context
// is released either way, since a loaded filter outlives it.
bool RefuseSockets() {
    scmp_filter_ctx filter = seccomp_init(SCMP_ACT_ALLOW);
    if (!filter) return false;
    bool ok = seccomp_rule_add(filter, SCMP_ACT_ERRNO(EACCES), SCMP_SYS(socket), 0) == 0 &&
              seccomp_rule_add(filter, SCMP_ACT_ERRNO(EACCES), SCMP_SYS(socketpair), 0) == 0 &&
              seccomp_load(filter) == 0;
    seccomp_release(filter);
    return ok;
}
