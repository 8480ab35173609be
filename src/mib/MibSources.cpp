// SPDX-License-Identifier: GPL-3.0-or-later
#include "mib/MibSources.h"

#include <algorithm>
#include <string_view>
#include <dirent.h>
#include <sys/stat.h>

namespace {

// Leaves source untouched when it returns false. stat follows symbolic links, so a link to a
// regular file counts with the size and time of its target.
bool StatFile(const std::string& path, TMibSource& source) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    source.Path = path;
    source.Size = static_cast<uint64_t>(st.st_size);
    // Whole seconds and nanoseconds become one number: 2 s and 5 ns give 2000000005, so changes
    // within one second can still differ.
    source.ModifiedNs = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return true;
}

void ListFolder(const std::string& folder, std::vector<TMibSource>& out) {
    DIR* dir = opendir(folder.c_str());
    if (!dir) return;
    std::vector<std::string> names;
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name.empty() || name.front() == '.' || name.back() == '~') continue;
        names.push_back(name);
    }
    closedir(dir);
    // readdir promises no order; without the sort an unchanged folder could list differently and
    // no longer match the cached catalog's sources.
    std::sort(names.begin(), names.end());
    for (const auto& name : names) {
        TMibSource source;
        if (StatFile(folder + "/" + name, source)) out.push_back(std::move(source));
    }
}

} // namespace

std::vector<TMibSource> ListMibSources(const std::vector<std::string>& paths) {
    std::vector<TMibSource> out;
    for (const auto& path : paths) {
        struct stat st {};
        if (stat(path.c_str(), &st) != 0) continue;
        if (S_ISDIR(st.st_mode)) {
            // Goes one level deep: a folder inside this one fails the regular-file test in
            // StatFile.
            ListFolder(path, out);
        } else {
            TMibSource source;
            if (StatFile(path, source)) out.push_back(std::move(source));
        }
    }
    return out;
}

std::vector<std::string> DefaultMibFolders(const char* home, const char* mibdirs) {
    std::vector<std::string> folders;
    if (home && *home) folders.push_back(std::string(home) + "/.snmp/mibs");
    for (const char* folder : {"/usr/share/snmp/mibs", "/usr/share/snmp/mibs/iana",
                               "/usr/share/snmp/mibs/ietf"})
        folders.emplace_back(folder);
    std::string_view rest = mibdirs ? mibdirs : "";
    if (rest.starts_with('+')) rest.remove_prefix(1);
    // "+/a::/b" adds /a and /b: the plus is gone by now, the empty piece between the colons is
    // skipped, and the piece without a colon after it ends the loop.
    while (!rest.empty()) {
        const auto colon = rest.find(':');
        const std::string_view folder = rest.substr(0, colon);
        if (!folder.empty()) folders.emplace_back(folder);
        if (colon == std::string_view::npos) break;
        rest.remove_prefix(colon + 1);
    }
    return folders;
}

