#include "mib/MibSources.h"

#include <algorithm>
#include <dirent.h>
#include <sys/stat.h>

namespace {

bool StatFile(const std::string& path, TMibSource& source) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    source.Path = path;
    source.Size = static_cast<uint64_t>(st.st_size);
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
            ListFolder(path, out);
        } else {
            TMibSource source;
            if (StatFile(path, source)) out.push_back(std::move(source));
        }
    }
    return out;
}
