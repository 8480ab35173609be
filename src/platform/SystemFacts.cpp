// SPDX-License-Identifier: GPL-3.0-or-later
// Linux answers for the About box's system report.

#include "platform/SystemFacts.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cstring>
#include <gnu/libc-version.h>
#include <link.h>
#include <filesystem>
#include <fstream>
#include <limits>
#include <pwd.h>
#include <sstream>
#include <string_view>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>
#include <sys/utsname.h>
#include <sys/vfs.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Fills a TSystemFacts record from C library calls and from text files under /proc, /sys and /etc.
// ReadSystemFacts runs one reader per topic; they share no state, so a query that fails leaves its
// own field empty, zero or at a default and the others go on. ReadTextFile, Lines and ReadNumber
// do the common parsing. The volume takes the longest path: the current directory gives a device
// number, FindMount turns that into a mount, and the mount's source and type give the label and
// drive type.
std::optional<std::string> ReadTextFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    // Copies until the end of the stream rather than by file size, since files under /proc report
    // a size of zero. A file that opens but is empty gives an empty string, not nullopt.
    text << in.rdbuf();
    return text.str();
}

// The newlines are dropped. A final newline adds no empty line, and an empty text gives no lines.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// An os-release value: unquoted, or in single or double quotes where a
// backslash escapes the next character.
std::string UnquoteOsReleaseValue(std::string_view value) {
    if (value.empty() || (value.front() != '"' && value.front() != '\'')) return std::string(value);
    const char quote = value.front();
    std::string result;
    // Stops at the closing quote and ignores what follows it; without one, the rest of the text is
    // taken.
    for (std::size_t i = 1; i < value.size() && value[i] != quote; ++i) {
        // Only double quotes take escapes: "A \"B\"" becomes A "B", while a backslash in single
        // quotes stays as it is.
        if (value[i] == '\\' && quote == '"' && i + 1 < value.size()) ++i;
        result += value[i];
    }
    return result;
}

// Reads the decimal number at text[pos..], moving pos past it.
std::uint32_t ReadNumber(std::string_view text, std::size_t& pos) {
    std::uint64_t value = 0;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
        // The value sticks at 4294967295 instead of wrapping. Capping at each digit also keeps the
        // next multiplication by ten well inside 64 bits.
        value = std::min<std::uint64_t>(value * 10 + (text[pos] - '0'),
                                        std::numeric_limits<std::uint32_t>::max());
        ++pos;
    }
    return static_cast<std::uint32_t>(value);
}

std::optional<TOsVersionFacts> ReadOsVersion() {
    utsname names{};
    if (uname(&names) != 0) return std::nullopt;
    // The file in /etc takes precedence over the vendor's copy in /usr/lib. With neither, the
    // empty text makes OsReleasePrettyName answer "Linux".
    auto osRelease = ReadTextFile("/etc/os-release");
    if (!osRelease) osRelease = ReadTextFile("/usr/lib/os-release");
    return LinuxVersionFacts(OsReleasePrettyName(osRelease.value_or("")), names.release);
}

std::uint32_t ProcessorTypeOf(std::string_view machine) {
    if (machine == "i386") return ProcessorIntel386;
    if (machine == "i486") return ProcessorIntel486;
    // The i686 shares the Pentium number, as there is no constant of its own for it. A machine not
    // listed here, such as aarch64, gives 0.
    if (machine == "i586" || machine == "i686") return ProcessorIntelPentium;
    if (machine == "x86_64") return ProcessorAmdX8664;
    return 0;
}

std::uint32_t ReadProcessorType() {
    utsname names{};
    return uname(&names) == 0 ? ProcessorTypeOf(names.machine) : 0;
}

std::uint32_t ReadNumberOfProcessors() {
    const long count = sysconf(_SC_NPROCESSORS_ONLN);
    // sysconf returns -1 on failure; the report then counts one processor, never zero.
    return count > 0 ? static_cast<std::uint32_t>(count) : 1;
}

std::optional<std::string> ReadComputerName() {
    std::array<char, 256> buffer{};
    // The last octet is kept out of the call and stays zero, so the name is terminated even if it
    // is cut.
    if (gethostname(buffer.data(), buffer.size() - 1) != 0) return std::nullopt;
    return std::string(buffer.data());
}

std::optional<std::string> ReadUserName() {
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    // A user without an entry is not an error to getpwuid_r: it returns 0 and leaves found null,
    // so both are tested.
    if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found)
        return std::nullopt;
    // pw_name points into buffer, so the name is copied before the buffer goes.
    return std::string(found->pw_name);
}

std::optional<std::string> ReadTempDir() {
    std::error_code error;
    const fs::path path = fs::temp_directory_path(error);
    if (error || path.empty()) return std::nullopt;
    std::string text = path.string();
    if (text.back() != '/') text += '/';
    return text;
}

// Values of "Key:  1234 kB" lines of /proc/meminfo and /proc/self/status, in bytes.
std::optional<std::uint64_t> KilobyteField(const std::string& text, std::string_view key) {
    for (const std::string& line : Lines(text)) {
        // The key must fill the whole name up to the colon, so a longer name that merely begins
        // with it is passed over. The size test comes first, as it makes reading line[key.size()]
        // valid.
        if (line.size() <= key.size() || line.compare(0, key.size(), key) != 0 ||
            line[key.size()] != ':')
            continue;
        std::size_t pos = line.find_first_not_of(" \t", key.size() + 1);
        if (pos == std::string::npos) return std::nullopt;
        // Widened before the multiplication, which could overflow 32 bits: "MemTotal:  5000000 kB"
        // gives 5120000000.
        return static_cast<std::uint64_t>(ReadNumber(line, pos)) * 1024;
    }
    return std::nullopt;
}

// The span of the process's user address space: the limit set on it, or,
// when there is none, the stack's top rounded up to a power of two (the stack
// sits at the top of user space).
std::uint64_t ReadAddressSpaceSize() {
    rlimit limit{};
    if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
        return static_cast<std::uint64_t>(limit.rlim_cur);
    const auto maps = ReadTextFile("/proc/self/maps");
    if (!maps) return 0;
    for (const std::string& line : Lines(*maps)) {
        if (line.find("[stack]") == std::string::npos) continue;
        const std::size_t dash = line.find('-');
        if (dash == std::string::npos) return 0;
        std::uint64_t end = 0;
        // A maps line begins with start-end in bare hexadecimal; from_chars stops by itself at the
        // blank after the end address.
        const char* first = line.data() + dash + 1;
        if (std::from_chars(first, line.data() + line.size(), end, 16).ec != std::errc()) return 0;
        std::uint64_t span = 1;
        // A stack ending at 7ffc12345000 takes span to 800000000000 (both hexadecimal), which is
        // 128 TiB. The second test stops the doubling before the shift could overflow to zero and
        // loop forever.
        while (span < end && span <= std::numeric_limits<std::uint64_t>::max() / 2)
            span <<= 1;
        return span;
    }
    return 0;
}

TMemoryFacts ReadMemory() {
    TMemoryFacts memory;
    const std::string meminfo = ReadTextFile("/proc/meminfo").value_or("");
    memory.TotalPhys = KilobyteField(meminfo, "MemTotal").value_or(0);
    // Kernels that do not report MemAvailable fall back to MemFree, which leaves out reclaimable
    // cache and so reads lower.
    memory.AvailPhys = KilobyteField(meminfo, "MemAvailable")
                           .value_or(KilobyteField(meminfo, "MemFree").value_or(0));
    if (memory.TotalPhys > 0) {
        // The min keeps the unsigned subtraction from wrapping should the available amount exceed
        // the total.
        const std::uint64_t used = memory.TotalPhys - std::min(memory.AvailPhys, memory.TotalPhys);
        // Adding half the total rounds to the nearest percent: 5 used of 8 gives (500 + 4) / 8 =
        // 63. The test above keeps a missing total from dividing by zero.
        memory.MemoryLoad =
            static_cast<std::uint32_t>((used * 100 + memory.TotalPhys / 2) / memory.TotalPhys);
    }
    // These are swap alone, without physical memory; a system without swap gives zero for both.
    memory.TotalPageFile = KilobyteField(meminfo, "SwapTotal").value_or(0);
    memory.AvailPageFile = KilobyteField(meminfo, "SwapFree").value_or(0);
    memory.TotalVirtual = ReadAddressSpaceSize();
    const std::uint64_t inUse =
        KilobyteField(ReadTextFile("/proc/self/status").value_or(""), "VmSize").value_or(0);
    // Clamped to zero when the process uses more than the span, as when the span could not be read
    // and is 0.
    memory.AvailVirtual = memory.TotalVirtual - std::min(inUse, memory.TotalVirtual);
    return memory;
}

// mountinfo escapes blanks and backslashes as three octal digits.
std::string UnescapeOctal(std::string_view text) {
    std::string result;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A backslash without three octal digits after it is copied as it stands. With them,
        // "my\040disk" becomes "my disk".
        if (text[i] == '\\' && i + 3 < text.size()) {
            const std::string_view digits = text.substr(i + 1, 3);
            if (std::all_of(digits.begin(), digits.end(),
                            [](char c) { return c >= '0' && c <= '7'; })) {
                result += static_cast<char>(std::stoi(std::string(digits), nullptr, 8));
                i += 3;
                continue;
            }
        }
        result += text[i];
    }
    return result;
}

// One mountinfo line, with the mount point and source already unescaped.
struct TMount {
    std::string MountPoint;
    std::string FileSystemType;
    std::string Source;
};

// The mount that holds the directory: same device, longest mount point.
std::optional<TMount> FindMount(const std::string& directory, dev_t device) {
    const auto mountinfo = ReadTextFile("/proc/self/mountinfo");
    if (!mountinfo) return std::nullopt;
    // mountinfo writes the device as major:minor in decimal, such as 8:1, so the number is put in
    // the same form to compare as text.
    const std::string wanted = std::to_string(major(device)) + ":" + std::to_string(minor(device));
    std::optional<TMount> best;
    for (const std::string& line : Lines(*mountinfo)) {
        std::istringstream fields(line);
        std::string id, parent, deviceNumbers, root, mountPoint;
        fields >> id >> parent >> deviceNumbers >> root >> mountPoint;
        if (deviceNumbers != wanted) continue;
        std::string field;
        // A varying number of optional fields comes before the lone "-"; the type and source can
        // only be found by reading up to it.
        while (fields >> field && field != "-") {
        }
        TMount mount;
        mount.MountPoint = UnescapeOctal(mountPoint);
        fields >> mount.FileSystemType >> mount.Source;
        mount.Source = UnescapeOctal(mount.Source);
        const bool holds = directory.compare(0, mount.MountPoint.size(), mount.MountPoint) == 0;
        // Nested or repeated mounts of one device can all match; with / and /srv both matching
        // /srv/data, the longer /srv wins. On equal length the earlier line stays.
        if (holds && (!best || mount.MountPoint.size() > best->MountPoint.size())) best = mount;
    }
    return best;
}

// udev names the links under /dev/disk/by-label with blanks and other
// unsafe bytes written as \xNN.
std::string UnescapeUdev(std::string_view text) {
    std::string result;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The casts matter: isxdigit is undefined for negative char values. "my\x20disk" becomes
        // "my disk".
        if (text[i] == '\\' && i + 3 < text.size() && text[i + 1] == 'x' &&
            std::isxdigit(static_cast<unsigned char>(text[i + 2])) &&
            std::isxdigit(static_cast<unsigned char>(text[i + 3]))) {
            result += static_cast<char>(std::stoi(std::string(text.substr(i + 2, 2)), nullptr, 16));
            i += 3;
            continue;
        }
        result += text[i];
    }
    return result;
}

std::string VolumeLabelOf(const std::string& source) {
    std::error_code error;
    // Sources such as tmpfs or a network share are not device nodes and have no label link.
    if (source.rfind("/dev/", 0) != 0) return {};
    // The source may itself be a link, as under /dev/mapper, so both sides are resolved to the
    // real node before they are compared.
    const fs::path device = fs::canonical(source, error);
    if (error) return {};
    // When the folder does not exist, error is set and the loop is never entered, which gives an
    // empty label.
    for (fs::directory_iterator it("/dev/disk/by-label", error), end; !error && it != end;
         it.increment(error)) {
        // Kept apart from error, so that one dangling link does not end the walk.
        std::error_code linkError;
        if (fs::canonical(it->path(), linkError) == device && !linkError)
            return UnescapeUdev(it->path().filename().string());
    }
    return {};
}

bool IsRemovable(dev_t device) {
    // This path is a link into the device tree, so the ".." used below leads to the parent of the
    // real device directory, not to /sys/dev/block.
    const std::string base =
        "/sys/dev/block/" + std::to_string(major(device)) + ":" + std::to_string(minor(device));
    // A partition has no flag of its own: its disk, one level up, has it.
    for (const std::string& path : {base + "/removable", base + "/../removable"}) {
        // The first flag file that opens decides, even when it says 0. A device with neither file
        // counts as not removable.
        if (const auto flag = ReadTextFile(path)) return !flag->empty() && flag->front() == '1';
    }
    return false;
}

std::optional<TVolumeFacts> ReadCurrentVolume() {
    std::error_code error;
    const std::string directory = fs::current_path(error).string();
    if (error) return std::nullopt;
    struct stat status {};
    struct statvfs sizes {};
    struct statfs identity {};
    // Three calls for three needs: stat gives the device number, statvfs the sizes and statfs the
    // file system's id. If one fails, there is no volume at all.
    if (stat(directory.c_str(), &status) != 0 || statvfs(directory.c_str(), &sizes) != 0 ||
        statfs(directory.c_str(), &identity) != 0)
        return std::nullopt;
    TVolumeFacts volume;
    std::array<std::uint32_t, 2> fsid{};
    static_assert(sizeof(fsid) == sizeof(identity.f_fsid));
    // The members of f_fsid are not portably accessible, so its octets are copied; the assertion
    // above guards the size.
    std::memcpy(fsid.data(), &identity.f_fsid, sizeof(fsid));
    // Folds the 64-bit id into 32 bits: 0x12345678 and 0x0000FFFF give 0x1234A987.
    volume.SerialNumber = fsid[0] ^ fsid[1];
    volume.TotalBytes = static_cast<std::uint64_t>(sizes.f_blocks) * sizes.f_frsize;
    // f_bavail leaves out the blocks reserved for root, unlike f_bfree. Both counts are in units
    // of f_frsize, not f_bsize.
    volume.FreeBytes = static_cast<std::uint64_t>(sizes.f_bavail) * sizes.f_frsize;
    const auto mount = FindMount(directory, status.st_dev);
    // Without a mount the sizes and serial number still stand, with an empty label and
    // DriveUnknown.
    if (mount) {
        volume.VolumeName = VolumeLabelOf(mount->Source);
        volume.DriveType = DriveTypeOf(mount->FileSystemType, IsRemovable(status.st_dev));
    }
    return volume;
}

} // namespace

std::string OsReleasePrettyName(const std::string& osReleaseText) {
    std::string name;
    for (const std::string& line : Lines(osReleaseText)) {
        // PRETTY_NAME wins wherever it stands, so a NAME found earlier is only remembered. The 12
        // and the 5 below are the lengths of the prefixes.
        if (line.rfind("PRETTY_NAME=", 0) == 0) return UnquoteOsReleaseValue(line.substr(12));
        if (line.rfind("NAME=", 0) == 0) name = UnquoteOsReleaseValue(line.substr(5));
    }
    return name.empty() ? "Linux" : name;
}

TOsVersionFacts LinuxVersionFacts(const std::string& prettyName, const std::string& kernelRelease) {
    TOsVersionFacts facts;
    facts.PlatformId = PlatformLinux;
    facts.SystemName = prettyName;
    facts.ServicePack = kernelRelease;
    std::size_t pos = 0;
    // "6.8.0-45-generic" gives 6, 8 and 0: ReadNumber leaves pos at the first character that is no
    // digit, and a missing part stays 0.
    facts.MajorVersion = ReadNumber(kernelRelease, pos);
    if (pos < kernelRelease.size() && kernelRelease[pos] == '.') {
        // The increment steps over the dot before the next number is read.
        facts.MinorVersion = ReadNumber(kernelRelease, ++pos);
        if (pos < kernelRelease.size() && kernelRelease[pos] == '.')
            facts.BuildNumber = ReadNumber(kernelRelease, ++pos);
    }
    return facts;
}

std::uint32_t DriveTypeOf(const std::string& fileSystemType, bool removable) {
    static const std::array<std::string_view, 13> remote = {
        "nfs", "nfs4", "cifs",  "smb3",      "smbfs",      "9p",         "ceph",
        "afs", "coda", "ncpfs", "glusterfs", "fuse.sshfs", "fuse.rclone"};
    static const std::array<std::string_view, 2> optical = {"iso9660", "udf"};
    static const std::array<std::string_view, 3> memory = {"tmpfs", "ramfs", "devtmpfs"};
    const auto in = [&](const auto& table) {
        return std::find(table.begin(), table.end(), fileSystemType) != table.end();
    };
    // The type tables come before the removable flag, so a disc in a removable drive is still
    // DriveCdRom. Names must match whole: "fuse.sshfs" is remote, but another fuse type falls
    // through to the flag.
    if (in(remote)) return DriveRemote;
    if (in(optical)) return DriveCdRom;
    if (in(memory)) return DriveRamDisk;
    if (fileSystemType.empty()) return DriveUnknown;
    return removable ? DriveRemovable : DriveFixed;
}

namespace {

// The real file of the loaded library whose name begins with stem, found
// among the objects of the running process; empty when none is loaded.
std::string LoadedLibraryFile(const std::string& stem) {
    // dl_iterate_phdr takes a plain function pointer, so the callback cannot capture; the stem and
    // the answer travel through its data argument instead.
    struct TSearch {
        const std::string& Stem;
        std::string Found;
    } search{stem, {}};
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            auto* wanted = static_cast<TSearch*>(data);
            // The main program is listed with an empty name. Returning 0 goes on to the next
            // object; returning 1 ends the search.
            if (!info->dlpi_name || !*info->dlpi_name) return 0;
            const fs::path path(info->dlpi_name);
            if (path.filename().string().rfind(wanted->Stem, 0) != 0) return 0;
            std::error_code error;
            // The library is usually loaded through a short link such as libQt6Gui.so.6, and only
            // the real file's name carries the full version. If it cannot be resolved, the loaded
            // name is used.
            const fs::path real = fs::canonical(path, error);
            wanted->Found = (error ? path : real).filename().string();
            return 1;
        },
        &search);
    return search.Found;
}

// A Qt library that is not loaded keeps its row with an empty version, since an empty file name
// yields one.
std::vector<TLibraryFacts> ReadLibraries() {
    return {
        {"Qt Widgets library", VersionOfLibraryFile(LoadedLibraryFile("libQt6Widgets.so"))},
        {"Qt GUI library", VersionOfLibraryFile(LoadedLibraryFile("libQt6Gui.so"))},
        {"C library", std::string("glibc ") + gnu_get_libc_version()},
    };
}

} // namespace

std::string VersionOfLibraryFile(const std::string& fileName) {
    const size_t so = fileName.find(".so.");
    // The 4 skips ".so." itself; a name ending in plain ".so" has no version to give.
    return so == std::string::npos ? std::string() : fileName.substr(so + 4);
}

TSystemFacts ReadSystemFacts() {
    TSystemFacts facts;
    facts.OsVersion = ReadOsVersion();
    facts.ProcessorType = ReadProcessorType();
    facts.NumberOfProcessors = ReadNumberOfProcessors();
    facts.ComputerName = ReadComputerName();
    facts.UserName = ReadUserName();
    facts.TempDir = ReadTempDir();
    // Linux has no Windows or system directory: both stay unanswered.
    facts.Libraries = ReadLibraries();
    facts.Memory = ReadMemory();
    facts.CurrentVolume = ReadCurrentVolume();
    return facts;
}
