// SPDX-License-Identifier: GPL-3.0-or-later
// The MIB parser process over real modules and our broken fixtures: what it
// loads, what it lists as problems, that its details equal snmptranslate's,
// that a parse that is stopped leaves the catalog there was, and the cache.

#include "MibTestData.h"
#include "mib/LoadedModules.h"
#include "mib/MibParserRunner.h"
#include "mib/MibSources.h"
#include "mibparser/Sandbox.h"
#include "support/Process.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// The process id in the name keeps test processes that run at the same time apart. Whatever an
// earlier process with the same id left there is removed first, so the folder returned exists and
// is empty. A second call with the same name in one process would wipe the first one's files.
fs::path TemporaryFolder(const std::string& name) {
    const fs::path folder = fs::temp_directory_path() / ("tolvane-" + name + "-" + std::to_string(getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

// A file that cannot be opened reads as an empty string, not as an error.
std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A file of 100 MB that begins like nothing a MIB module begins with.
std::string MakeHugeFile(const fs::path& folder) {
    const std::string path = folder / "HUGE.txt";
    std::ofstream out(path, std::ios::binary);
    // One block of 1 MiB is written 100 times, which gives 104,857,600 bytes without holding them
    // all in memory. There is no newline in it, so the whole file is a single line.
    const std::string block(1 << 20, 'x');
    for (int i = 0; i < 100; ++i) out << block;
    return path;
}

// The parser runs once for the whole suite, and the tests share the result through the static
// members. They must only read it, or one test's outcome would depend on which ran before it.
class MibParserTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        Scratch = TemporaryFolder("mibparser");
        HugeFile = MakeHugeFile(Scratch);
        Paths = mibtest::DataFolders();
        Paths.push_back(mibtest::FixtureFolder());
        // An entry may be a single file as well as a folder.
        Paths.push_back(HugeFile);
        const auto run = RunMibParser(mibtest::ParserPath(), Scratch / "catalog", Paths, {});
        // A failed assertion returns from the setup with Modules still null, which the delete in
        // the teardown accepts.
        ASSERT_TRUE(run.Ok) << run.Error;
        auto read = ReadMibCatalogFile(Scratch / "catalog");
        ASSERT_TRUE(read.Catalog) << read.Error;
        // The fixture owns this object until the teardown. It is a copy in memory, so the tests do
        // not read the catalog file again.
        Modules = new TLoadedModules(std::move(*read.Catalog));
    }
    static void TearDownTestSuite() {
        delete Modules;
        fs::remove_all(Scratch);
    }

    // Takes a bare name or MODULE::name and goes through its OID: Resolve gives the text, Find the
    // object at those arcs. Where two modules define one OID, the result is therefore whichever
    // Find picks, not necessarily the one in the module named. A name that does not resolve gives
    // null.
    static const TMibObject* Object(const std::string& name) {
        const auto oid = Modules->Resolve(name);
        return oid ? Modules->Find(*ParseOidArcs(*oid)).Object : nullptr;
    }

    static inline fs::path Scratch;
    static inline std::string HugeFile;
    static inline std::vector<std::string> Paths;
    static inline TLoadedModules* Modules = nullptr;
};

TEST_F(MibParserTest, BrokenFilesAreListedWithFileAndLineAndTheOthersLoad) {
    const std::string fixtures = mibtest::FixtureFolder() + "/";
    struct Case {
        std::string file;
        uint32_t line;
        std::string message;
    };
    const Case cases[] = {
        {fixtures + "TOLVANE-SYNTAX-ERROR-MIB.txt", 17, "Bad format of optional clauses (current)"},
        {fixtures + "TOLVANE-MISSING-IMPORT-MIB.txt", 7, "Cannot find module (TOLVANE-NOWHERE-MIB)"},
        {fixtures + "EMPTY.txt", 1, "Empty file, not a MIB module"},
        {fixtures + "GARBAGE.bin", 1, "Not a MIB module: no \"NAME DEFINITIONS\" at its start"},
        {HugeFile, 1, "Not a MIB module: no \"NAME DEFINITIONS\" at its start"},
    };
    const auto& problems = Modules->Catalog().Problems;
    for (const auto& c : cases) {
        // File, line and message must all match in one entry. Further problems in the list, such
        // as those of the fetched modules, do not matter.
        const bool listed = std::any_of(problems.begin(), problems.end(), [&](const TMibProblem& p) {
            return p.File == c.file && p.Line == c.line && p.Message == c.message;
        });
        EXPECT_TRUE(listed) << c.file << ":" << c.line << ": " << c.message;
    }
    // A module in a file named unlike it, modules importing each other, and
    // the fetched ones, keepalived's VRRPv3-MIB.txt with VRRPV3-MIB among them.
    for (const char* name : {"TOLVANE-WIDGET-MIB::widgetTemperature", "TOLVANE-LOOP-A-MIB::loopAValue",
                             "TOLVANE-LOOP-B-MIB::loopBValue", "VRRPV3-MIB::vrrpv3OperationsTable",
                             "UCD-SNMP-MIB::memTotalReal", "IF-MIB::ifHCInOctets",
                             "NET-SNMP-EXTEND-MIB::nsExtendOutputFull"})
        EXPECT_NE(Object(name), nullptr) << name;
    // The parse of a module with an error stops at it.
    EXPECT_EQ(Object("TOLVANE-SYNTAX-ERROR-MIB::brokenScalar"), nullptr);
}

TEST_F(MibParserTest, SharedOidsBelongToTheSmiV2Modules) {
    const TMibObject* ifType = Object("ifType");
    ASSERT_NE(ifType, nullptr);
    EXPECT_EQ(Modules->ModuleOf(*ifType), "IF-MIB");
    // The older RFC1213-MIB defines ifType at the same OID with its numbers listed in place. The
    // convention shows that the object's content, and not just its module name, comes from IF-MIB.
    EXPECT_EQ(ifType->Convention, "IANAifType");
    EXPECT_EQ(Object("sysDescr") ? Modules->ModuleOf(*Object("sysDescr")) : "", "SNMPv2-MIB");
}

// snmptranslate -Td less what the catalog does not keep: the line that names
// the macro, the modules it comes from, and the REFERENCE clause.
std::string TranslateDetails(const std::string& folders, const std::string& module, const std::string& name) {
    auto env = testsupport::NetSnmpEnvironment();
    // Without MIBDIRS in the environment, the folders come from the -M argument.
    env.erase("MIBDIRS");
    const auto run = testsupport::RunProgram(
        {testsupport::FindProgram("snmptranslate"), "-M", folders, "-m", module, "-Td", module + "::" + name}, env);
    std::string kept;
    std::istringstream lines(run.out);
    std::string line;
    int number = 0;
    bool inReference = false;
    while (std::getline(lines, line)) {
        ++number;
        if (inReference) {
            // A REFERENCE text may run over several lines. If its first line holds one quote, the
            // text is still open and lines are dropped up to and including the one with the
            // closing quote. With two quotes it ended where it began, and nothing more is dropped.
            inReference = line.find('"') == std::string::npos;
            continue;
        }
        if (line.starts_with("  REFERENCE\t")) {
            inReference = std::count(line.begin(), line.end(), '"') < 2;
            continue;
        }
        if (number == 2 || line.starts_with("  -- FROM")) continue;
        kept += line + "\n";
    }
    return kept;
}

TEST_F(MibParserTest, DetailsEqualSnmptranslate) {
    std::vector<const TMibObject*> objects;
    for (const auto& o : Modules->Catalog().Objects) {
        const TMibObject* parent = Modules->Parent(o);
        const std::string& module = Modules->ModuleOf(o);
        // An object without a parent gives null here, so the pointer is tested before its label.
        const bool ifColumn = parent && (parent->Label == "ifEntry" || parent->Label == "ifXEntry");
        const bool ucdScalar = module == "UCD-SNMP-MIB" && o.Kind == TMibNodeKind::Scalar;
        const bool fixture = module.starts_with("TOLVANE-");
        if (ifColumn || ucdScalar || fixture) objects.push_back(&o);
    }
    // Each object costs a run of snmptranslate, so a selection is compared. This bound keeps the
    // test from passing because the selection came out nearly empty.
    ASSERT_GT(objects.size(), 60u);
    const std::string folders = mibtest::JoinPath(Paths);
    for (const TMibObject* o : objects) {
        EXPECT_EQ(DescribeLoadedObject(*Modules, *o), TranslateDetails(folders, Modules->ModuleOf(*o), std::string(o->Label)))
            << Modules->ModuleOf(*o) << "::" << o->Label;
    }
}

TEST(MibParserRun, AStoppedParseLeavesTheCatalogThereWas) {
    const fs::path cache = TemporaryFolder("mibcache");
    const fs::path folder = cache / "mibs";
    fs::create_directories(folder);
    // The test adds a file to this folder later, so it works on a copy and leaves the shared
    // fetched modules as they are. Without options, copy takes the files directly in the folder
    // and no subfolders.
    fs::copy(mibtest::DataFolder() + "/npm", folder);
    const std::vector<std::string> paths{folder};

    const TMibLoad first = LoadMibCatalog(mibtest::ParserPath(), cache, paths);
    ASSERT_TRUE(first.Catalog) << first.Error;
    EXPECT_FALSE(first.FromCache);
    // The bytes are kept to show later that a stopped parse did not touch the file itself, beyond
    // the catalog handed back.
    const std::string before = ReadAll(cache / "mib-catalog");

    // Unchanged folders: the cached catalog, and no parser is even started.
    const TMibLoad again = LoadMibCatalog("/nonexistent/tolvane-mibparser", cache, paths);
    EXPECT_TRUE(again.FromCache);
    EXPECT_EQ(again.Catalog, first.Catalog);

    // A changed folder whose parse is stopped: by the time limit, and by a
    // memory limit too small for the parser to run at all. The window keeps
    // the catalog it had.
    MakeHugeFile(folder);
    struct Case {
        TMibParserLimits limits;
        std::string error;
    };
    // Each case makes one limit tight and leaves the others wide: 30 ms with 4 GiB, then 60 s with
    // 8 MiB. The message counts whole seconds, so 30 ms reads as 0 s. For the memory case just the
    // beginning of the message is compared.
    const Case cases[] = {
        {{std::chrono::milliseconds(30), 4ull << 30, 60}, "The MIB parser ran past its time limit of 0 s and was stopped"},
        {{std::chrono::seconds(60), 8ull << 20, 60}, "The MIB parser "},
    };
    for (const auto& c : cases) {
        // The 8 MiB case is skipped where the parser's memory is not limited, since nothing would
        // stop it there. The time case has 4 GiB and runs regardless.
        if (c.limits.MemoryBytes < (1ull << 30) && !MibParserMemoryLimited()) continue;
        const TMibLoad stopped = LoadMibCatalog(mibtest::ParserPath(), cache, paths, c.limits);
        EXPECT_TRUE(stopped.Error.starts_with(c.error)) << stopped.Error;
        EXPECT_FALSE(stopped.FromCache);
        EXPECT_EQ(stopped.Catalog, first.Catalog);
        EXPECT_EQ(ReadAll(cache / "mib-catalog"), before);
        // No partly written catalog may stay behind beside the real one.
        for (const auto& entry : fs::directory_iterator(cache))
            EXPECT_FALSE(entry.path().filename().string().starts_with("mib-catalog.part")) << entry.path();
    }
    fs::remove_all(cache);
}

TEST(MibParserSandbox, SocketsAreRefused) {
    // The refusal is tried in a child, so whatever it does to a process does not reach the other
    // tests in this one.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The exit status tells the outcomes apart: 2 when the refusal could not be set up, 1 when
        // a call succeeded or failed for another reason, 0 when both were refused. _exit skips the
        // exit handlers and buffered output inherited from the parent.
        if (!RefuseSockets()) _exit(2);
        int pair[2];
        // Checking errno separates a refusal from a failure of another kind, such as a missing
        // address family. Two calls are tried because socket and socketpair are separate ways to
        // get a socket.
        const bool refused = socket(AF_INET, SOCK_DGRAM, 0) < 0 && errno == EACCES &&
                             socketpair(AF_UNIX, SOCK_STREAM, 0, pair) < 0 && errno == EACCES;
        _exit(refused ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // A child killed by a signal fails here too, as it did not exit by itself.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

} // namespace
