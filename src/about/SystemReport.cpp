// SPDX-License-Identifier: GPL-3.0-or-later
#include "about/SystemReport.h"

#include "core/TextInteger.h"

#include <array>
#include <cstdio>

namespace {

// A name longer than this does not fit the 16-character buffer (terminator
// included) the names are asked into, and its line is left out.
constexpr std::size_t NameBufferSize = 16;

// Tries version 4.0 first, then the exact table, and falls back to the platform's general name. NT
// with version 6.1 is in neither, so it gives "Windows NT"; an unlisted platform with an unlisted
// version gives empty text.
std::string WindowsNameOf(const TOsVersionFacts& version) {
    std::string name;
    switch (version.PlatformId) {
    case PlatformWin32s:
        name = "Win32s on Windows 3.1";
        break;
    case PlatformWindows:
        name = "Windows";
        break;
    case PlatformWindowsNT:
        name = "Windows NT";
        break;
    default:
        break;
    }
    struct TVersionName {
        std::uint32_t Major, Minor;
        const char* Name;
    };
    static constexpr std::array<TVersionName, 6> names = {{
        {3, 51, "Windows NT 3.51"},
        {4, 10, "Windows 98"},
        {4, 90, "Windows ME"},
        {5, 0, "Windows 2000"},
        {5, 1, "Windows XP"},
        {5, 2, "Microsoft Windows Server 2003"},
    }};
    // Two systems share version 4.0, so the platform decides. The table below compares version
    // numbers alone and could not tell them apart.
    if (version.MajorVersion == 4 && version.MinorVersion == 0)
        return version.PlatformId == PlatformWindowsNT ? "Windows NT 4.0" : "Windows 95";
    for (const TVersionName& entry : names) {
        // Both numbers must be equal; there is no nearest match. 4.10 gives "Windows 98", but 4.11
        // falls through to the general name.
        if (entry.Major == version.MajorVersion && entry.Minor == version.MinorVersion)
            return entry.Name;
    }
    return name;
}

const char* ProcessorName(std::uint32_t type) {
    switch (type) {
    case ProcessorIntel386:
        return "80386";
    case ProcessorIntel486:
        return "80486";
    case ProcessorIntelPentium:
        return "Pentium";
    default:
        // Null tells SystemInfoLines to leave out the processor line.
        return nullptr;
    }
}

void AddNameLine(TReportLines& lines, const char* label, const std::optional<std::string>& name) {
    // At most 15 characters pass; a longer name is dropped, not shortened. An empty name still
    // gives a line with the bare label, unlike an empty directory below.
    if (name && name->size() < NameBufferSize) lines.push_back(label + *name);
}

void AddDirectoryLine(TReportLines& lines, const char* label,
                      const std::optional<std::string>& dir) {
    if (dir && !dir->empty()) lines.push_back(label + *dir);
}

std::string Hex4(std::uint32_t value) {
    std::array<char, 8> text{};
    // The mask limits the value to four digits, so the text and its terminator fit the buffer.
    // Short values are padded: 0x2A gives "002A".
    std::snprintf(text.data(), text.size(), "%04X", static_cast<unsigned>(value & 0xFFFF));
    return text.data();
}

std::string KbytesDropped(std::uint64_t bytes, std::string_view separator) {
    // Integer division drops the remainder: 1999 bytes give 1.
    return FormatThousands(bytes / 1000, separator) + " Kbytes";
}

// bytes / 1000.0 rounded half up, in integers so no large size loses digits.
std::string KbytesRounded(std::uint64_t bytes, std::string_view separator) {
    // 1499 bytes give 1 and 1500 give 2. Looking at the remainder avoids adding 500 to the byte
    // count, which could overflow near the top of the range.
    return FormatThousands(bytes / 1000 + (bytes % 1000 >= 500 ? 1 : 0), separator) + " Kbytes";
}

} // namespace

std::string SystemNameOf(const TOsVersionFacts& version) {
    if (version.PlatformId == PlatformLinux) return version.SystemName;
    return WindowsNameOf(version);
}

TReportLines SystemInfoLines(const TSystemFacts& facts, const TFileVersionReader& versionOf) {
    TReportLines lines;
    // Without a version answer both operating system lines are left out.
    if (const auto& version = facts.OsVersion) {
        lines.push_back("Operating System: " + SystemNameOf(*version));
        // Outside NT the high word of the build number repeats the version.
        const std::uint32_t build = version->PlatformId == PlatformWindowsNT
                                        ? version->BuildNumber
                                        : version->BuildNumber & 0xFFFF;
        lines.push_back("OS Version: " + std::to_string(version->MajorVersion) + "." +
                        std::to_string(version->MinorVersion) + " (Build " + std::to_string(build) +
                        ") " + version->ServicePack);
    }
    if (const char* processor = ProcessorName(facts.ProcessorType))
        lines.push_back(std::string("Processor Type: ") + processor);
    // Added unconditionally, whatever the count is.
    lines.push_back("# of Processors: " + std::to_string(facts.NumberOfProcessors));
    AddNameLine(lines, "Computer Name: ", facts.ComputerName);
    AddNameLine(lines, "User Name: ", facts.UserName);
    AddDirectoryLine(lines, "Windows Dir: ", facts.WindowsDir);
    AddDirectoryLine(lines, "Temp Dir: ", facts.TempDir);
    AddDirectoryLine(lines, "System Dir: ", facts.SystemDir);
    // Libraries supplied with the facts replace the three DLL lines, and versionOf is then not
    // called.
    if (!facts.Libraries.empty()) {
        for (const TLibraryFacts& library : facts.Libraries)
            lines.push_back(library.Name + ": " + library.Version);
        return lines;
    }
    // A missing directory leaves paths such as "\Comctl32.dll", which are still passed to
    // versionOf. The reader must therefore hold a function here, as calling an empty std::function
    // throws.
    const std::string systemDir = facts.SystemDir.value_or("");
    lines.push_back("Comctl32.Dll: " + versionOf(systemDir + "\\Comctl32.dll"));
    lines.push_back("Shell32.Dll: " + versionOf(systemDir + "\\Shell32.dll"));
    lines.push_back("Kernel32.dll: " + versionOf(systemDir + "\\Kernel32.dll"));
    return lines;
}

TReportLines MemoryInfoLines(const TMemoryFacts& memory, std::string_view separator) {
    // Byte counts lose their remainder here, while the memory load is a percentage and is not
    // divided.
    return {
        "Physical Memory: " + KbytesDropped(memory.TotalPhys, separator),
        "Avail Phys Memory: " + KbytesDropped(memory.AvailPhys, separator),
        "Memory Load: " + FormatThousands(memory.MemoryLoad, separator) + "%",
        "Page File: " + KbytesDropped(memory.TotalPageFile, separator),
        "Avail Page File: " + KbytesDropped(memory.AvailPageFile, separator),
        "Virtual Memory: " + KbytesDropped(memory.TotalVirtual, separator),
        "Avail Virtual Memory: " + KbytesDropped(memory.AvailVirtual, separator),
    };
}

TReportLines DiskInfoLines(const std::optional<TVolumeFacts>& volume, std::string_view separator) {
    if (!volume) return {};
    // Indexed by the DriveType number, so the order carries the meaning: 3 is "Fixed disk".
    static constexpr std::array<const char*, 7> driveTypes = {
        "Cannot be determined",  "Does not exist", "Removable drive", "Fixed disk",
        "Remote(network) drive", "CD-ROM drive",   "RAM disk"};
    // A number of 7 or more gives empty text; the drive type line itself stays.
    const std::string driveType =
        volume->DriveType < driveTypes.size() ? driveTypes[volume->DriveType] : "";
    // The serial number is shown as two halves, high one first: 0x1A2B3C4D gives "1A2B-3C4D".
    return {
        "Volume Name: " + volume->VolumeName,
        "Vol Serial Number: " + Hex4(volume->SerialNumber >> 16) + "-" + Hex4(volume->SerialNumber),
        "Drive Type: " + driveType,
        "Disk Size: " + KbytesRounded(volume->TotalBytes, separator),
        "Disk Free: " + KbytesRounded(volume->FreeBytes, separator),
    };
}
