// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The parser process's own confinement: what a MIB file can make it do.

// Installs a system call filter under which creating a socket fails with
// EACCES, for this process and its children. False when it cannot be set.
bool RefuseSockets();
