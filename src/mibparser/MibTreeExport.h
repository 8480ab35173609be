// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What net-snmp's MIB parser makes of a list of folders and files, as a
// catalog. It uses the library's global parser state: call it once per process.

#include "mib/MibCatalogFile.h"

#include <string>
#include <vector>

// Registers every file of the folders (and the files) given, reads every
// module found, and hands the catalog file of the tree, with the problems
// reported on the way, to the sink as it is made. False when the sink
// refused some of it.
bool ParseMibFolders(const std::vector<std::string>& paths, TMibCatalogWriter::TSink sink);
