// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the About box's system report needs to know about the computer, as a
// plain record. ReadSystemFacts() answers from Linux; tests build the record
// by hand. A query the system cannot answer is an empty optional, and the
// report's own rules decide what that leaves out.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Platform identifiers of the operating-system version answer. The first three
// are the Windows ones; Linux has a value of its own so that its name is not
// run through the Windows version table.
inline constexpr std::uint32_t PlatformWin32s = 0;
inline constexpr std::uint32_t PlatformWindows = 1;
inline constexpr std::uint32_t PlatformWindowsNT = 2;
inline constexpr std::uint32_t PlatformLinux = 0x4C4E5800; // "LNX"

// Processor type numbers as the Windows system information reports them.
inline constexpr std::uint32_t ProcessorIntel386 = 386;
inline constexpr std::uint32_t ProcessorIntel486 = 486;
inline constexpr std::uint32_t ProcessorIntelPentium = 586;
inline constexpr std::uint32_t ProcessorAmdX8664 = 8664;

// Drive type numbers of the drive-type query.
enum TDriveType : std::uint32_t {
    DriveUnknown = 0,
    DriveNoRootDir = 1,
    DriveRemovable = 2,
    DriveFixed = 3,
    DriveRemote = 4,
    DriveCdRom = 5,
    DriveRamDisk = 6,
};

struct TOsVersionFacts {
    std::uint32_t MajorVersion = 0;
    std::uint32_t MinorVersion = 0;
    std::uint32_t BuildNumber = 0;
    std::uint32_t PlatformId = 0;
    std::string ServicePack; // may be empty
    std::string SystemName;  // the system's own name; used for PlatformLinux only
};

// All amounts in bytes; MemoryLoad in percent.
struct TMemoryFacts {
    std::uint64_t TotalPhys = 0;
    std::uint64_t AvailPhys = 0;
    std::uint32_t MemoryLoad = 0;
    std::uint64_t TotalPageFile = 0;
    std::uint64_t AvailPageFile = 0;
    std::uint64_t TotalVirtual = 0;
    std::uint64_t AvailVirtual = 0;
};

struct TVolumeFacts {
    std::string VolumeName; // the label; may be empty
    std::uint32_t SerialNumber = 0;
    std::uint32_t DriveType = DriveUnknown;
    std::uint64_t TotalBytes = 0;
    std::uint64_t FreeBytes = 0; // free to the calling user
};

// A shared library the program runs on, by a name a reader knows it by.
struct TLibraryFacts {
    std::string Name;    // "Qt Widgets library"
    std::string Version; // "6.4.2"; empty when not known
};

struct TSystemFacts {
    std::optional<TOsVersionFacts> OsVersion;
    std::uint32_t ProcessorType = 0;
    std::uint32_t NumberOfProcessors = 0;
    std::optional<std::string> ComputerName;
    std::optional<std::string> UserName;
    std::optional<std::string> WindowsDir;
    std::optional<std::string> TempDir; // with its trailing separator
    std::optional<std::string> SystemDir;
    // Linux: the Qt Widgets, Qt GUI and C libraries loaded. Empty in a
    // Windows record, whose report names its three system files instead.
    std::vector<TLibraryFacts> Libraries;
    TMemoryFacts Memory;
    std::optional<TVolumeFacts> CurrentVolume; // volume of the current directory
};

// Answers every field from the running Linux system. Never throws for a
// query that fails: the field stays empty.
TSystemFacts ReadSystemFacts();

// The version in a loaded library's real file name: "libQt6Gui.so.6.4.2"
// gives "6.4.2"; empty when the name carries none.
std::string VersionOfLibraryFile(const std::string& fileName);

// The pieces of ReadSystemFacts that read text the system hands us, open for
// tests: the os-release PRETTY_NAME (or NAME), the kernel release split into
// numbers, and the drive type of a mount.
std::string OsReleasePrettyName(const std::string& osReleaseText);
TOsVersionFacts LinuxVersionFacts(const std::string& prettyName, const std::string& kernelRelease);
std::uint32_t DriveTypeOf(const std::string& fileSystemType, bool removable);
