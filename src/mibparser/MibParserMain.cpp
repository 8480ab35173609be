// SPDX-License-Identifier: GPL-3.0-or-later
// tolvane-mibparser: reads every MIB module in the folders and files it is
// given with net-snmp's parser and writes the catalog file the window reads.
// It runs as a process of its own, sandboxed, so that a hostile or broken MIB
// file can crash or hang nothing but this process.
//
//   tolvane-mibparser [--only] OUTPUT [FOLDER-OR-FILE...]
//
// Without --only the folders net-snmp's tools read come first ($HOME/.snmp/mibs,
// /usr/share/snmp/mibs and its iana and ietf folders, then MIBDIRS); the
// arguments follow. Exit status 0 when the catalog is written.

#include "mib/MibCatalogFile.h"
#include "mib/MibSources.h"
#include "mibparser/MibTreeExport.h"
#include "mibparser/Sandbox.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    bool only = false;
    if (!args.empty() && args.front() == "--only") {
        only = true;
        args.erase(args.begin());
    }
    if (args.empty()) {
        std::fputs("usage: tolvane-mibparser [--only] OUTPUT [FOLDER-OR-FILE...]\n", stderr);
        return 2;
    }
    const std::string output = args.front();
    std::vector<std::string> paths;
    if (!only) paths = DefaultMibFolders(std::getenv("HOME"), std::getenv("MIBDIRS"));
    paths.insert(paths.end(), args.begin() + 1, args.end());

    // Nothing a MIB file can make this process do needs the network.
    if (!RefuseSockets()) {
        std::fputs("tolvane-mibparser: cannot install the system call filter\n", stderr);
        return 3;
    }
    TAtomicFile file(output);
    const bool parsed = ParseMibFolders(paths, [&file](std::string_view octets) { return file.Write(octets); });
    if (!parsed || !file.Commit()) {
        std::fprintf(stderr, "tolvane-mibparser: cannot write %s: %s\n", output.c_str(),
                     std::strerror(errno));
        return 1;
    }
    // net-snmp's tree is left as it is: freeing it takes longer than the
    // parse, and the process ends here anyway.
    return 0;
}
