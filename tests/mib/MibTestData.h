// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The MIB folders the loaded-module tests read: the modules scripts/mibdata
// fetches (the npm registry's standard ones and those of a few Debian
// packages) and our own fixtures in tests/data/mib.

#include "support/Process.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace mibtest {

inline std::string ParserPath() { return TOLVANE_BINARY_DIR "/src/mibparser/tolvane-mibparser"; }
inline std::string FixtureFolder() { return TOLVANE_TEST_DATA_DIR "/mib"; }

// The fetched modules, fetched now when missing (the fetch needs the
// network, so a test in a private namespace only finds them).
inline std::string DataFolder() {
    const char* cache = std::getenv("XDG_CACHE_HOME");
    const std::string folder = std::string(cache && *cache ? cache : std::string(std::getenv("HOME")) + "/.cache") +
                               "/tolvane-mibdata";
    if (!std::filesystem::exists(folder + "/.complete") && !std::getenv("TOLVANE_IN_NETNS")) {
        const auto run = testsupport::RunProgram({TOLVANE_SOURCE_DIR "/scripts/mibdata", folder}, {},
                                                 std::chrono::minutes(5));
        if (run.exitStatus != 0) throw std::runtime_error("scripts/mibdata failed: " + run.err);
    }
    if (!std::filesystem::exists(folder + "/.complete"))
        throw std::runtime_error("no MIB test data in " + folder + ": run scripts/mibdata");
    return folder;
}

// The fetched folders, standard modules first.
inline std::vector<std::string> DataFolders() {
    const std::string d = DataFolder();
    return {d + "/npm", d + "/libsnmp-base", d + "/kamailio-snmpstats-modules", d + "/keepalived",
            d + "/squid-common"};
}

inline std::string JoinPath(const std::vector<std::string>& folders) {
    std::string joined;
    for (const auto& f : folders) joined += (joined.empty() ? "" : ":") + f;
    return joined;
}

} // namespace mibtest
