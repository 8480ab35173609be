// SPDX-License-Identifier: GPL-3.0-or-later
// A version 2c walk of a whole snmpd, named and rendered by the loaded
// modules, against what net-snmp's tools print over the same folders: the
// module and name snmptranslate -OS -Ob gives, and the value text snmpwalk
// -Ob -OS -Ot prints after the type label.

#include "MibTestData.h"
#include "core/BerTypes.h"
#include "mib/LoadedModules.h"
#include "mib/LoadedValueText.h"
#include "mib/MibParserRunner.h"
#include "mib/OidList.h"
#include "support/Process.h"
#include "support/SnmpdProcess.h"
#include "support/ToolOutput.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <regex>
#include <sstream>
#include <unistd.h>

namespace {

using namespace testsupport;

// MIBDIRS is taken out so that the tools read the folders given with -M, the same ones the parser
// gets.
std::map<std::string, std::string> ToolEnvironment() {
    auto env = NetSnmpEnvironment();
    env.erase("MIBDIRS");
    return env;
}

// "NAME = TYPE: value" lines of a named walk (a TimeTicks value under -Ot has
// no type label), a value's further lines joined.
std::map<std::string, std::pair<std::string, std::string>> ParseNamedWalk(const std::string& output) {
    // The instance must be plain numeric arcs, which is what -Ob makes the tool print.
    // "IF-MIB::ifType.1 = INTEGER: softwareLoopback(24)" gives the name "IF-MIB::ifType.1" and the
    // rest after the equals sign.
    static const std::regex start(R"(^((?:[A-Za-z][\w-]*::)?[A-Za-z][\w-]*(?:\.\d+)*) = (.*)$)");
    // Splits that rest into "INTEGER" and "softwareLoopback(24)". The first alternative keeps a
    // whole "Wrong Type (should be ...)" notice, with the type that follows it, in the type part,
    // where the test looks for it.
    static const std::regex typed(R"(^(Wrong Type \(should be [^)]+\): [\w-]+|[A-Za-z][\w-]*): ?(.*)$)");
    std::map<std::string, std::pair<std::string, std::string>> byName;
    std::string last;
    std::istringstream lines(output);
    std::string line;
    std::smatch m;
    while (std::getline(lines, line)) {
        if (std::regex_match(line, m, start)) {
            last = m[1];
            // Name and rest are copied out before the second match, which overwrites m.
            const std::string rest = m[2];
            byName[last] = std::regex_match(rest, m, typed) ? std::pair{std::string(m[1]), std::string(m[2])}
                                                            : std::pair{std::string(), rest};
        } else if (!last.empty()) {
            byName[last].second += "\n" + line;
        }
    }
    return byName;
}

// The names snmptranslate gives the OIDs, in their order.
std::vector<std::string> TranslateNames(const std::string& folders, const std::vector<std::string>& oids) {
    std::vector<std::string> names;
    // Batches keep each command line to a bounded length: 2500 OIDs make three runs, of 1000, 1000
    // and 500. The leading dot marks an OID as counted from the root.
    for (size_t start = 0; start < oids.size(); start += 1000) {
        std::vector<std::string> argv{FindProgram("snmptranslate"), "-M", folders, "-m", "ALL", "-OS", "-Ob"};
        for (size_t i = start; i < std::min(oids.size(), start + 1000); ++i) argv.push_back("." + oids[i]);
        std::istringstream lines(RunProgram(argv, ToolEnvironment()).out);
        std::string line;
        while (std::getline(lines, line))
            if (!line.empty()) names.push_back(line);
    }
    return names;
}

// The number of arcs in the prefix the built-in list names, or 0 when it names none. For
// 1.3.6.1.2.1.1.1.0 with Dot at 15, seven dots come before it, so the depth is 8.
size_t ListedDepth(const std::string& oid, const TOIDList& list) {
    const TListedParent parent = FindListedParent(oid, list);
    if (parent.Value.empty()) return 0;
    return static_cast<size_t>(std::count(oid.begin(), oid.begin() + parent.Dot, '.')) + 1;
}

// Picks the objects whose definition shapes the printed value. The others still have their names
// compared.
bool HasRendering(const TMibObject& o) {
    return !o.Enums.empty() || !o.Units.empty() || !o.Hint.empty() || o.Syntax == TMibSyntax::Bits;
}

// Chosen by the type the agent sent, not by the object's syntax, so the formatter can turn down a
// value that does not fit. Unsigned types need stoull, since a Counter64 can exceed the signed
// range. Types without a case give no text.
std::optional<std::string> Render(const TMibObject& o, const EngineValue& v) {
    switch (v.type) {
    case TagInteger: return FormatLoadedInteger(o, v.type, std::stoll(v.value));
    case TagCounter:
    case TagGauge:
    case TagTimeTicks:
    case TagCounter64: return FormatLoadedUnsigned(o, v.type, std::stoull(v.value));
    case TagOctetString: return FormatLoadedOctets(o, v.value);
    default: return std::nullopt;
    }
}

// Takes off one outer pair of quotes and leaves inner ones alone. The size check keeps a lone
// quote from counting as both ends.
std::string Unquoted(const std::string& text) {
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"') return text.substr(1, text.size() - 2);
    return text;
}

TEST(MibWalk, LoadedNamesAndValuesEqualNetSnmpTools) {
    const std::vector<std::string> folders = mibtest::DataFolders();
    const std::string path = mibtest::JoinPath(folders);
    const std::string catalogPath = std::filesystem::temp_directory_path() / ("tolvane-walk-" + std::to_string(getpid()));
    const auto run = RunMibParser(mibtest::ParserPath(), catalogPath, folders, {});
    ASSERT_TRUE(run.Ok) << run.Error;
    auto read = ReadMibCatalogFile(catalogPath);
    std::filesystem::remove(catalogPath);
    ASSERT_TRUE(read.Catalog) << read.Error;
    const TLoadedModules modules(std::move(*read.Catalog));
    const TOIDList list = BuildOIDList();

    SnmpdProcess agent;
    const auto numeric = [&] {
        std::map<std::string, EngineValue> values;
        for (const auto& b : ParseToolOutput(RunTool(SnmpToolArgs("snmpbulkwalk", "127.0.0.1", {"1"}, "tarnel", "2c"))))
            try {
                // The right side is evaluated before the map is indexed, so a value that throws
                // leaves no empty entry behind.
                values[b.oid] = ToEngineValue(b);
            } catch (const std::invalid_argument&) {
                // A type the engine's reading leaves out (an Opaque float) is not compared.
            }
        return values;
    };
    // Values that change between two numeric walks (counters, clocks) are
    // not compared: the named walk ran between them.
    const auto before = numeric();
    const auto named = ParseNamedWalk(RunProgram({FindProgram("snmpbulkwalk"), "-v2c", "-c", "tarnel", "-M", path,
                                                  "-m", "ALL", "-Ob", "-OS", "-Ot", "-r0", "-t1", "-Cr25",
                                                  "127.0.0.1", "1"},
                                                 ToolEnvironment(), std::chrono::minutes(3))
                                          .out);
    const auto after = numeric();
    ASSERT_GT(before.size(), 1000u);

    std::vector<std::string> oids;
    for (const auto& [oid, value] : before) oids.push_back(oid);
    const std::vector<std::string> names = TranslateNames(path, oids);
    // Names and OIDs are paired by position, so one line missing from the tool's output would
    // shift all that follow.
    ASSERT_EQ(names.size(), oids.size());

    size_t namesCompared = 0, valuesCompared = 0;
    std::set<std::string> modulesSeen;
    for (size_t i = 0; i < oids.size(); ++i) {
        const std::string& oid = oids[i];
        const auto arcs = *ParseOidArcs(oid);
        const auto match = modules.Find(arcs);
        // Rows the built-in list names at the same depth or deeper are left out. An ifType
        // instance has both definitions at 10 arcs, and 10 <= 10 skips it.
        if (!match.Object || match.Depth <= ListedDepth(oid, list)) continue;
        const std::string& module = modules.ModuleOf(*match.Object);
        const std::string name = (module.empty() ? "" : module + "::") + modules.NameWithInstance(match, arcs);
        EXPECT_EQ(name, names[i]) << oid;
        ++namesCompared;
        modulesSeen.insert(module);

        const TMibObject& object = *match.Object;
        const auto again = after.find(oid);
        const auto shown = named.find(names[i]);
        // A value is compared if its definition shapes the text, the OID has an instance below the
        // object, both numeric walks read the same value, and the named walk shows it. The lookup
        // uses the tool's name, so a wrong name of ours does not hide a value mismatch.
        if (!HasRendering(object) || match.Depth == arcs.size() || again == after.end() ||
            !(again->second == before.at(oid)) || shown == named.end())
            continue;
        const auto& [type, text] = shown->second;
        const auto ours = Render(object, before.at(oid));
        // The tool found a type the syntax does not take, and our formatter must then decline as
        // well.
        if (type.starts_with("Wrong Type")) {
            EXPECT_EQ(ours, std::nullopt) << names[i];
            continue;
        }
        // This must stop the test, because the next line dereferences the result.
        ASSERT_TRUE(ours) << names[i] << " = " << type << ": " << text;
        EXPECT_EQ(*ours, Unquoted(text)) << names[i] << " (" << type << ")";
        ++valuesCompared;
    }
    // The walk reached the objects the built-in list does not name.
    for (const char* module : {"IF-MIB", "UCD-SNMP-MIB", "NET-SNMP-AGENT-MIB"})
        EXPECT_TRUE(modulesSeen.count(module)) << module;
    // Guards against a pass in which the conditions above skipped nearly every value.
    EXPECT_GT(valuesCompared, 50u) << namesCompared;
}

} // namespace
