// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Starts the MIB parser process and takes in the catalog it writes, with a
// cache: a start whose folders and files are unchanged reads the catalog of
// the last parse and no MIB file. A parser that dies or runs past its time
// limit is reported, and the catalog it would have replaced stays.

#include "mib/MibCatalogFile.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct TMibParserLimits {
    std::chrono::milliseconds Time{120000}; // wall time, then the parser is killed
    uint64_t MemoryBytes = 4ull << 30;      // RLIMIT_AS (not in a build with AddressSanitizer)
    uint32_t CpuSeconds = 120;              // RLIMIT_CPU
};

// False in a build with AddressSanitizer, whose parser cannot run under it.
bool MibParserMemoryLimited();

struct TMibParserRun {
    bool Ok = false;
    std::string Error; // why there is no new catalog, in the user's words
};

// Runs parser (the executable's path) on exactly these folders and files,
// writing catalogPath. The child gets an empty environment, the limits, and
// no descriptor of ours but a pipe for its messages.
TMibParserRun RunMibParser(const std::string& parser, const std::string& catalogPath,
                           const std::vector<std::string>& paths, const TMibParserLimits& limits);

// The parser executable for a window started from executableFolder: beside
// it, in the build tree's src/mibparser beside src/app, or where the package
// installs it (/usr/libexec/tolvane). Empty when none is there.
std::string FindMibParser(const std::string& executableFolder);

// $XDG_CACHE_HOME/tolvane (else ~/.cache/tolvane), made when missing.
std::string MibCacheFolder();

struct TMibLoad {
    std::optional<TMibCatalog> Catalog; // the catalog to use, nullopt when there is none
    bool FromCache = false;             // no MIB file was read for it
    std::string Error;                  // a failed parse or a refused catalog; empty when none
};

// The catalog for these folders and files (the defaults and MIBDIRS first, as
// DefaultMibFolders gives them, then the user's): the cached one in
// cacheFolder when its sources are those of now, otherwise a new parse. When
// the parse fails the old catalog, if any, is what the load gives.
TMibLoad LoadMibCatalog(const std::string& parser, const std::string& cacheFolder,
                        const std::vector<std::string>& paths, const TMibParserLimits& limits = {});

// Reads a catalog file; nullopt with the reason when it is missing or refused.
TMibCatalogRead ReadMibCatalogFile(const std::string& path);
