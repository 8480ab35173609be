// SPDX-License-Identifier: GPL-3.0-or-later
// The About box's report: formatting rules on chosen facts, and the facts
// this Linux machine gives.

#include "about/SystemReport.h"

#include <gmock/gmock.h>
#include <gnu/libc-version.h>
#include <gtest/gtest.h>
#include <unistd.h>

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

namespace {

// Gives facts that hold nothing but the OS version, so the report opens with its two OS lines and
// the tests can read them as lines[0] and lines[1].
TSystemFacts WindowsFacts(std::uint32_t platform, std::uint32_t major, std::uint32_t minor,
                          std::uint32_t build, std::string servicePack) {
    TSystemFacts facts;
    // The aggregate takes the platform fourth while this function takes it first. All four numbers
    // share one type, so a swapped pair would still compile and only the expected texts would show
    // it.
    facts.OsVersion = TOsVersionFacts{major, minor, build, platform, std::move(servicePack), ""};
    return facts;
}

// A file version query that finds nothing, for tests that don't look at the version lines. It
// keeps the report from depending on files of the machine.
std::string NoVersion(const std::string&) {
    return {};
}

// Lets a test tell a line that is missing (no match) from one whose value is empty (one match).
std::vector<std::string> WithPrefix(const TReportLines& lines, const std::string& prefix) {
    std::vector<std::string> found;
    // With start position 0, rfind can match only at the very beginning, so the prefix turning up
    // later in a line doesn't count.
    for (const auto& line : lines)
        if (line.rfind(prefix, 0) == 0) found.push_back(line);
    return found;
}

} // namespace

// Runs the name lookup and the build rule together: each row's platform, major and minor pick the
// name, and the platform also decides how the build number is printed.
TEST(AboutReport, SystemNameTableAndBuildRule) {
    struct TCase {
        std::uint32_t Platform, Major, Minor, Build;
        std::string Name, Version;
    };
    // On platform 2 the build is printed whole: 0x12345678 gives 305419896. On platforms 0 and 1
    // only the low half is: 0x040A07CE has the low half 0x07CE, which is 1998, and 0x00010005
    // gives 5. Versions 6.1 and 10.0 have no name of their own and get the plain "Windows NT". The
    // unknown platform 7 gets an empty name, but both lines stay.
    const std::vector<TCase> cases = {
        {2, 6, 1, 7601, "Windows NT", "OS Version: 6.1 (Build 7601) SP1"},
        {2, 6, 1, 0x12345678, "Windows NT", "OS Version: 6.1 (Build 305419896) SP1"},
        // Outside NT the high word is the version and only the low 16 bits count.
        {1, 4, 10, 0x040A07CE, "Windows 98", "OS Version: 4.10 (Build 1998) SP1"},
        {0, 3, 11, 0x00010005, "Win32s on Windows 3.1", "OS Version: 3.11 (Build 5) SP1"},
        {2, 3, 51, 1057, "Windows NT 3.51", "OS Version: 3.51 (Build 1057) SP1"},
        {2, 4, 0, 1381, "Windows NT 4.0", "OS Version: 4.0 (Build 1381) SP1"},
        {1, 4, 0, 950, "Windows 95", "OS Version: 4.0 (Build 950) SP1"},
        {1, 4, 90, 3000, "Windows ME", "OS Version: 4.90 (Build 3000) SP1"},
        {2, 5, 0, 2195, "Windows 2000", "OS Version: 5.0 (Build 2195) SP1"},
        {2, 5, 1, 2600, "Windows XP", "OS Version: 5.1 (Build 2600) SP1"},
        {2, 5, 2, 3790, "Microsoft Windows Server 2003", "OS Version: 5.2 (Build 3790) SP1"},
        {2, 10, 0, 19045, "Windows NT", "OS Version: 10.0 (Build 19045) SP1"},
        {7, 6, 1, 1, "", "OS Version: 6.1 (Build 1) SP1"},
    };
    for (const TCase& c : cases) {
        const auto lines =
            SystemInfoLines(WindowsFacts(c.Platform, c.Major, c.Minor, c.Build, "SP1"), NoVersion);
        // Stops the test here, because the two lookups below would read past the end of a shorter
        // report.
        ASSERT_GE(lines.size(), 2u);
        // The version text is added to a failure because several rows share the name "Windows NT"
        // and the name alone would not tell which one broke.
        EXPECT_EQ(lines[0], "Operating System: " + c.Name) << c.Version;
        EXPECT_EQ(lines[1], c.Version);
    }
    // An empty service-pack text leaves the trailing space.
    EXPECT_EQ(SystemInfoLines(WindowsFacts(2, 6, 1, 7600, ""), NoVersion)[1],
              "OS Version: 6.1 (Build 7600) ");
}

TEST(AboutReport, LinuxNameIsNotReadThroughTheWindowsTable) {
    // Kernel 5.1 must not be called "Windows XP".
    TSystemFacts facts;
    // The release text is split into 5, 1 and 21, and is also kept whole in the service pack's
    // place, which is why it ends the version line. The numbers 5.1 are the ones the Windows table
    // calls "Windows XP", so only the platform keeps the two apart.
    facts.OsVersion = LinuxVersionFacts("Debian GNU/Linux 12 (bookworm)", "5.1.21-amd64");
    const auto lines = SystemInfoLines(facts, NoVersion);
    EXPECT_EQ(lines[0], "Operating System: Debian GNU/Linux 12 (bookworm)");
    EXPECT_EQ(lines[1], "OS Version: 5.1 (Build 21) 5.1.21-amd64");
}

// Fixes the order of the lines and two ways of failing: a fact that was not obtained, such as the
// OS version here, has no line at all, while a library without a version keeps its label with
// nothing after it.
TEST(AboutReport, WholeReportInOrderWithFailedQueriesLeftOut) {
    TSystemFacts facts;
    facts.ProcessorType = ProcessorIntelPentium;
    facts.NumberOfProcessors = 4;
    facts.ComputerName = "HOST";
    // Fifteen characters is the longest name that still gets a line.
    facts.UserName = std::string(15, 'u');
    facts.TempDir = "C:\\TEMP\\";
    facts.SystemDir = "C:\\WINDOWS\\system32";
    // Collects the paths in the order the report asks for them, so the test checks the questions
    // as well as the answers.
    std::vector<std::string> asked;
    const auto lines = SystemInfoLines(facts, [&](const std::string& path) {
        asked.push_back(path);
        // Only one of the three files has a version. The other two must still appear, as
        // "Comctl32.Dll: " and "Kernel32.dll: ".
        return path.find("Shell32") != std::string::npos ? std::string("6.0.2900.2180") : "";
    });
    EXPECT_THAT(lines,
                ElementsAre("Processor Type: Pentium", "# of Processors: 4", "Computer Name: HOST",
                            "User Name: " + std::string(15, 'u'), "Temp Dir: C:\\TEMP\\",
                            "System Dir: C:\\WINDOWS\\system32",
                            "Comctl32.Dll: ", "Shell32.Dll: 6.0.2900.2180", "Kernel32.dll: "));
    // The paths are the system directory, a backslash and the file name. Their spelling differs
    // from the labels: the report says "Shell32.Dll" but asks for "Shell32.dll".
    EXPECT_THAT(asked, ElementsAre("C:\\WINDOWS\\system32\\Comctl32.dll",
                                   "C:\\WINDOWS\\system32\\Shell32.dll",
                                   "C:\\WINDOWS\\system32\\Kernel32.dll"));
}

TEST(AboutReport, LinuxRecordNamesItsLibrariesInPlaceOfTheWindowsFiles) {
    TSystemFacts facts;
    facts.NumberOfProcessors = 2;
    // A filled library list takes the place of the three file queries. Its names become the labels
    // and its order is kept.
    facts.Libraries = {{"Qt Widgets library", "6.4.2"},
                       {"Qt GUI library", "6.4.2"},
                       {"C library", "glibc 2.36"}};
    // The query would answer "1.0" for any path, so a stray call shows up twice: in this flag and
    // as an extra line.
    bool asked = false;
    const auto lines = SystemInfoLines(facts, [&](const std::string&) {
        asked = true;
        return std::string("1.0");
    });
    EXPECT_THAT(lines, ElementsAre("# of Processors: 2", "Qt Widgets library: 6.4.2",
                                   "Qt GUI library: 6.4.2", "C library: glibc 2.36"));
    EXPECT_FALSE(asked);
}

// The version is what follows ".so." in the name. A name that ends in ".so" has none and gives an
// empty text, as does an empty name.
TEST(AboutReport, LibraryVersionComesFromTheRealFileName) {
    EXPECT_EQ(VersionOfLibraryFile("libQt6Widgets.so.6.4.2"), "6.4.2");
    EXPECT_EQ(VersionOfLibraryFile("libQt6Gui.so"), "");
    EXPECT_EQ(VersionOfLibraryFile(""), "");
}

TEST(AboutReport, NamesMustFitTheSixteenCharacterBuffer) {
    // The buffer's sixteen places include the terminating zero, so 15 fits and 16 does not. These
    // two are the edge; 1 and 40 lie well to either side.
    for (const std::size_t length : {1u, 15u, 16u, 40u}) {
        TSystemFacts facts;
        facts.ComputerName = std::string(length, 'c');
        facts.UserName = std::string(length, 'u');
        const auto lines = SystemInfoLines(facts, NoVersion);
        // A name that is too long loses its whole line; it is not shortened to fit.
        const bool fits = length < 16;
        EXPECT_EQ(WithPrefix(lines, "Computer Name: ").size(), fits ? 1u : 0u) << length;
        EXPECT_EQ(WithPrefix(lines, "User Name: ").size(), fits ? 1u : 0u) << length;
    }
}

TEST(AboutReport, ProcessorTypes) {
    // A type without a name, be it 8664 or zero, must leave the line out altogether and not print
    // a label with nothing behind it.
    const std::vector<std::pair<std::uint32_t, std::string>> cases = {
        {386, "80386"}, {486, "80486"}, {586, "Pentium"}, {8664, ""}, {0, ""}};
    for (const auto& [type, name] : cases) {
        TSystemFacts facts;
        facts.ProcessorType = type;
        const auto found = WithPrefix(SystemInfoLines(facts, NoVersion), "Processor Type: ");
        if (name.empty())
            EXPECT_TRUE(found.empty()) << type;
        else
            EXPECT_THAT(found, ElementsAre("Processor Type: " + name));
    }
}

// Kbytes here are thousands of bytes, and the division cuts off: 999 gives 0 and 1999 gives 1. The
// disk lines round instead, so the two must not share one helper unchanged.
TEST(AboutReport, MemoryDividesAndDropsTheRemainder) {
    TMemoryFacts memory;
    memory.TotalPhys = 2147483647;
    memory.AvailPhys = 999;
    memory.MemoryLoad = 37;
    memory.TotalPageFile = 17179869184ull; // over 4 GB: 64-bit counts
    memory.AvailPageFile = 1000;
    memory.TotalVirtual = 140737488355328ull;
    memory.AvailVirtual = 1999;
    // The separator is the caller's and goes between groups of three digits, as in 2147483647 /
    // 1000 = 2,147,483. The load is a percentage and is printed undivided.
    EXPECT_THAT(MemoryInfoLines(memory, ","),
                ElementsAre("Physical Memory: 2,147,483 Kbytes", "Avail Phys Memory: 0 Kbytes",
                            "Memory Load: 37%", "Page File: 17,179,869 Kbytes",
                            "Avail Page File: 1 Kbytes", "Virtual Memory: 140,737,488,355 Kbytes",
                            "Avail Virtual Memory: 1 Kbytes"));
    EXPECT_EQ(MemoryInfoLines(memory, ".")[0], "Physical Memory: 2.147.483 Kbytes");
    // The separator may be longer than one byte, here a no-break space in UTF-8. The expected text
    // is split into pieces because a hex escape takes in every hex digit after it: "\xA0" followed
    // directly by 147 would be read as one oversized character.
    EXPECT_EQ(MemoryInfoLines(memory, "\xC2\xA0")[0], "Physical Memory: 2\xC2\xA0"
                                                      "147\xC2\xA0"
                                                      "483 Kbytes");
}

// Sizes are rounded to the nearest thousand: 1499 gives 1 and 1500 gives 2, 999 gives 1 and 499
// gives 0.
TEST(AboutReport, DiskLinesRoundAndShowTheSerialHalves) {
    TVolumeFacts volume;
    volume.VolumeName = "DATA";
    volume.SerialNumber = 0x1A2B3C4D;
    volume.DriveType = DriveFixed;
    volume.TotalBytes = 1499;
    volume.FreeBytes = 999;
    EXPECT_THAT(DiskInfoLines(volume, ","),
                ElementsAre("Volume Name: DATA", "Vol Serial Number: 1A2B-3C4D",
                            "Drive Type: Fixed disk", "Disk Size: 1 Kbytes",
                            "Disk Free: 1 Kbytes"));
    volume.VolumeName.clear();
    // Each half of the serial number is padded to four hex digits, so 0xABC becomes 0000-0ABC. An
    // empty volume name keeps its line, too.
    volume.SerialNumber = 0xABC;
    volume.TotalBytes = 1500;
    volume.FreeBytes = 499;
    EXPECT_THAT(DiskInfoLines(volume, ","),
                ElementsAre("Volume Name: ", "Vol Serial Number: 0000-0ABC",
                            "Drive Type: Fixed disk", "Disk Size: 2 Kbytes",
                            "Disk Free: 0 Kbytes"));
    // The largest 64-bit count must round up to ...552. Adding 500 before dividing would wrap
    // round in 64 bits and give 0.
    volume.TotalBytes = 18446744073709551615ull;
    EXPECT_EQ(DiskInfoLines(volume, ",")[3], "Disk Size: 18,446,744,073,709,552 Kbytes");
    // Without a volume there are no lines, not five empty ones.
    EXPECT_TRUE(DiskInfoLines(std::nullopt, ",").empty());
}

TEST(AboutReport, DriveTypeTable) {
    // The position in this list is the drive type. The last two entries lie past the table, where
    // the label stays and the text is empty.
    const std::vector<std::string> texts = {"Cannot be determined",
                                            "Does not exist",
                                            "Removable drive",
                                            "Fixed disk",
                                            "Remote(network) drive",
                                            "CD-ROM drive",
                                            "RAM disk",
                                            "",
                                            ""};
    for (std::uint32_t type = 0; type < texts.size(); ++type) {
        TVolumeFacts volume;
        // Position 7 tests the first value past the table; position 8 is swapped for the largest
        // 32-bit value, which an unchecked table lookup would turn into a read far out of bounds.
        volume.DriveType = type == 8 ? 0xFFFFFFFF : type;
        EXPECT_EQ(DiskInfoLines(volume, ",")[2], "Drive Type: " + texts[type]) << type;
    }
}

TEST(AboutReportFacts, OsReleaseKernelReleaseAndFileSystems) {
    // PRETTY_NAME wins even when NAME comes first. NAME is used only in its absence, and "Linux"
    // when neither is there. Double quotes, single quotes and no quotes are all accepted, and
    // escaped quotes lose their backslash.
    EXPECT_EQ(OsReleasePrettyName("NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 "
                                  "(bookworm)\"\nVERSION_ID=\"12\"\n"),
              "Debian GNU/Linux 12 (bookworm)");
    EXPECT_EQ(OsReleasePrettyName("NAME='Alpine Linux'\n"), "Alpine Linux");
    EXPECT_EQ(OsReleasePrettyName("PRETTY_NAME=\"A \\\"quoted\\\" name\"\n"), "A \"quoted\" name");
    EXPECT_EQ(OsReleasePrettyName("PRETTY_NAME=Plain\n"), "Plain");
    EXPECT_EQ(OsReleasePrettyName(""), "Linux");

    // The third number ends at the dash, so "6.1.0-18-amd64" has build 0, not 18. Text without
    // numbers gives zeros, and a release of only two parts is still read.
    const TOsVersionFacts version = LinuxVersionFacts("X", "6.1.0-18-amd64");
    EXPECT_EQ(version.PlatformId, PlatformLinux);
    EXPECT_EQ(version.MajorVersion, 6u);
    EXPECT_EQ(version.MinorVersion, 1u);
    EXPECT_EQ(version.BuildNumber, 0u);
    EXPECT_EQ(version.ServicePack, "6.1.0-18-amd64");
    EXPECT_EQ(LinuxVersionFacts("X", "garbage").MajorVersion, 0u);
    EXPECT_EQ(LinuxVersionFacts("X", "4.19").MinorVersion, 19u);

    // The flag turns an ordinary file system such as vfat into a removable drive, but a file
    // system that names its own kind wins over it: iso9660 stays a CD-ROM with the flag set.
    EXPECT_EQ(DriveTypeOf("ext4", false), DriveFixed);
    EXPECT_EQ(DriveTypeOf("vfat", true), DriveRemovable);
    EXPECT_EQ(DriveTypeOf("nfs4", false), DriveRemote);
    EXPECT_EQ(DriveTypeOf("fuse.sshfs", false), DriveRemote);
    EXPECT_EQ(DriveTypeOf("iso9660", true), DriveCdRom);
    EXPECT_EQ(DriveTypeOf("tmpfs", false), DriveRamDisk);
    EXPECT_EQ(DriveTypeOf("", false), DriveUnknown);
}

// Every line Linux can answer is there, with what the system itself says.
TEST(AboutReportOnThisMachine, LinesCarryTrueValues) {
    const TSystemFacts facts = ReadSystemFacts();
    const auto lines = SystemInfoLines(facts, NoVersion);

    // Needed before lines[0] and lines[1] are read, since they are the OS lines only if the
    // version is known.
    ASSERT_TRUE(facts.OsVersion.has_value());
    EXPECT_THAT(lines[0], StartsWith("Operating System: "));
    EXPECT_THAT(lines[0], Not(HasSubstr("Windows")));
    EXPECT_GT(lines[0].size(), std::string("Operating System: ").size());
    EXPECT_THAT(lines[1], StartsWith("OS Version: "));

    EXPECT_THAT(lines,
                Contains("# of Processors: " + std::to_string(sysconf(_SC_NPROCESSORS_ONLN))));
    // The call gets one byte less than the array holds, so the zero at the end survives even if a
    // long name is cut without a terminator.
    char host[256] = {};
    ASSERT_EQ(gethostname(host, sizeof(host) - 1), 0);
    // The expected count follows the sixteen-character rule, so the test also passes on a machine
    // whose host name is too long to be reported.
    EXPECT_EQ(WithPrefix(lines, "Computer Name: ").size(), std::string(host).size() < 16 ? 1u : 0u);
    if (std::string(host).size() < 16) {
        EXPECT_THAT(lines, Contains(std::string("Computer Name: ") + host));
    }
    ASSERT_TRUE(facts.UserName.has_value());
    ASSERT_TRUE(facts.TempDir.has_value());
    EXPECT_EQ(facts.TempDir->back(), '/');
    EXPECT_THAT(lines, Contains("Temp Dir: " + *facts.TempDir));
    // Linux has no such directories, so their lines must be missing, not empty.
    EXPECT_TRUE(WithPrefix(lines, "Windows Dir: ").empty());
    EXPECT_TRUE(WithPrefix(lines, "System Dir: ").empty());
    // Without Qt loaded in this test, only the C library has a version.
    EXPECT_THAT(lines, Contains("Qt Widgets library: "));
    EXPECT_THAT(lines, Contains("Qt GUI library: "));
    EXPECT_THAT(lines, Contains(std::string("C library: glibc ") + gnu_get_libc_version()));

    const TMemoryFacts& memory = facts.Memory;
    // Both factors are widened before the multiplication, so the product can't overflow where long
    // has 32 bits.
    EXPECT_EQ(memory.TotalPhys, static_cast<std::uint64_t>(sysconf(_SC_PHYS_PAGES)) *
                                    static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE)));
    EXPECT_GT(memory.AvailPhys, 0u);
    EXPECT_LE(memory.AvailPhys, memory.TotalPhys);
    EXPECT_LE(memory.MemoryLoad, 100u);
    EXPECT_LE(memory.AvailPageFile, memory.TotalPageFile);
    EXPECT_GT(memory.TotalVirtual, memory.TotalPhys / 1024); // an address space, not zero
    EXPECT_GT(memory.AvailVirtual, 0u);
    // Strictly less, because the running process already takes up part of its own address space.
    EXPECT_LT(memory.AvailVirtual, memory.TotalVirtual);

    // The checks below read through the optional, which must hold a volume for that.
    ASSERT_TRUE(facts.CurrentVolume.has_value());
    EXPECT_GT(facts.CurrentVolume->TotalBytes, 0u);
    EXPECT_LE(facts.CurrentVolume->FreeBytes, facts.CurrentVolume->TotalBytes);
    EXPECT_NE(facts.CurrentVolume->DriveType, static_cast<std::uint32_t>(DriveNoRootDir));
    EXPECT_EQ(DiskInfoLines(facts.CurrentVolume, ",").size(), 5u);
}
