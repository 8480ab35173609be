// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The files a list of MIB folders and files stands for, as net-snmp's parser
// takes them: the regular files directly in each folder, by name, less hidden
// files and editor backups (names ending in "~"). Their names, sizes and
// times are the key of the cached catalog.

#include "mib/MibCatalogFile.h"

#include <string>
#include <vector>

// A folder that cannot be read, or a path that is neither, gives no file.
std::vector<TMibSource> ListMibSources(const std::vector<std::string>& paths);

// The folders net-snmp's tools read on Debian, in their order, then those of
// MIBDIRS (a leading "+" only says to keep the defaults, which are kept anyway).
std::vector<std::string> DefaultMibFolders(const char* home, const char* mibdirs);
