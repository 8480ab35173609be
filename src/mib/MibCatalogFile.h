// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The catalog file: what the MIB parser process learned from the user's MIB
// modules, in a compact binary form the window reads. The parser writes it;
// the window reads it as untrusted input, since a fault in the parser (or a
// stranger's file in the cache folder) may leave anything there.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What an object is in its module's tree, for the MIB tree's pictures.
enum class TMibNodeKind : uint8_t { Node, Scalar, Table, Row, Column, Notification };

// The syntax of an object, as net-snmp's parser numbers its base types.
enum class TMibSyntax : uint8_t {
    Other = 0, ObjectId = 1, OctetString = 2, Integer = 3, NetAddress = 4, IpAddress = 5,
    Counter = 6, Gauge = 7, TimeTicks = 8, Opaque = 9, Null = 10, Counter64 = 11, Bits = 12,
    NsapAddress = 13, UInteger = 14, Unsigned32 = 15, Integer32 = 16,
    TrapType = 20, NotificationType = 21, ObjectGroup = 22, NotificationGroup = 23,
    ModuleIdentity = 24, AgentCapabilities = 25, ModuleCompliance = 26, ObjectIdentity = 27,
};

enum class TMibAccess : uint8_t { None, ReadOnly, ReadWrite, WriteOnly, NotAccessible, Notify, ReadCreate };
enum class TMibStatus : uint8_t { None, Mandatory, Optional, Obsolete, Deprecated, Current };

// The texts of an object are views: into the catalog's Storage when it was
// read from a file (one buffer, not a string per field of every object), or
// into texts that outlive the catalog when a program builds one itself.
struct TMibEnum {
    int64_t Value = 0;
    std::string_view Label;
    bool operator==(const TMibEnum&) const = default;
};

struct TMibRange {
    int64_t Low = 0;
    int64_t High = 0;
    bool operator==(const TMibRange&) const = default;
};

struct TMibIndex {
    std::string_view Name;
    bool Implied = false;
    bool operator==(const TMibIndex&) const = default;
};

struct TMibObject {
    std::vector<uint32_t> Arcs;
    std::string_view Label;
    uint32_t Module = 0; // into TMibCatalog::Modules
    TMibSyntax Syntax = TMibSyntax::Other;
    TMibNodeKind Kind = TMibNodeKind::Node;
    TMibAccess Access = TMibAccess::None;
    TMibStatus Status = TMibStatus::None;
    std::string_view Convention; // the textual convention's name, empty when none
    std::vector<TMibEnum> Enums;
    std::vector<TMibRange> Ranges;
    std::string_view Hint;  // the object's own DISPLAY-HINT, or its convention's
    std::string_view Units;
    std::string_view Description;
    std::vector<TMibIndex> Indexes;
    std::string_view Augments;
    std::string_view DefaultValue;
    bool operator==(const TMibObject&) const = default;
};

// A file that failed, at the line the parser names (0 when it names none).
struct TMibProblem {
    std::string File;
    uint32_t Line = 0;
    std::string Message;
    bool operator==(const TMibProblem&) const = default;
};

// A file the catalog was made from, for the cache: a catalog whose sources
// are unchanged needs no new parse.
struct TMibSource {
    std::string Path;
    uint64_t Size = 0;
    int64_t ModifiedNs = 0;
    bool operator==(const TMibSource&) const = default;
};

struct TMibCatalog {
    std::vector<std::string> Modules;
    std::vector<TMibObject> Objects; // in OID order, each OID once
    // Module names; "" for the roots (iso, ccitt, joint-iso-ccitt), which no
    // module defines.
    std::vector<TMibProblem> Problems;
    std::vector<TMibSource> Sources;
    // The octets the objects' texts point into; shared, so that a copy of
    // the catalog stays valid.
    std::shared_ptr<const std::string> Storage;
    // By content: where the texts are kept does not matter.
    bool operator==(const TMibCatalog& other) const {
        return Modules == other.Modules && Objects == other.Objects && Problems == other.Problems &&
               Sources == other.Sources;
    }
};

// The file's octets for a catalog.
std::string WriteMibCatalog(const TMibCatalog& catalog);

// The same octets, made one object at a time, so the parser holds no second
// copy of a tree of a hundred thousand objects. With a sink, the octets go
// to it as they are made, and the writer holds no more than a little of them.
class TMibCatalogWriter {
public:
    using TSink = std::function<bool(std::string_view)>;
    // Modules named up front, or at Finish: the file lists them after the
    // objects, so one pass over a tree can number them as it meets them.
    TMibCatalogWriter();
    explicit TMibCatalogWriter(const std::vector<std::string>& modules);
    explicit TMibCatalogWriter(TSink sink);
    TMibCatalogWriter(const TMibCatalogWriter&) = delete;
    TMibCatalogWriter& operator=(const TMibCatalogWriter&) = delete;
    ~TMibCatalogWriter();
    void AddObject(const TMibObject& object);
    // The whole file (empty with a sink, which has had it all); the writer is
    // spent afterwards.
    std::string Finish(const std::vector<TMibProblem>& problems, const std::vector<TMibSource>& sources);
    std::string Finish(const std::vector<std::string>& modules, const std::vector<TMibProblem>& problems,
                       const std::vector<TMibSource>& sources);
    // The sink refused octets on the way.
    bool Failed() const;

private:
    void Flush(bool all);
    struct TState;
    TState* FState;
};

// The catalog in these octets, or the reason they are refused: a file that is
// truncated, damaged or of another format, a count or length past the end, a
// module number out of range, objects out of OID order.
struct TMibCatalogRead {
    std::optional<TMibCatalog> Catalog;
    std::string Error;
};
TMibCatalogRead ReadMibCatalog(std::string_view octets);
// The same, keeping the octets as the catalog's Storage instead of a copy.
TMibCatalogRead ReadOwnedMibCatalog(std::string&& octets);

// Writes the file beside its final name and renames it into place, so a
// process that dies on the way leaves the old catalog, never a part. (A
// power loss may leave a torn file: the reader's checksum refuses it.) False
// when it fails.
bool WriteFileAtomically(const std::string& path, std::string_view octets);

// The same, for octets that come in pieces: they go to a file beside the
// final name, which Commit renames into place; a file not committed is
// removed.
class TAtomicFile {
public:
    explicit TAtomicFile(std::string path);
    TAtomicFile(const TAtomicFile&) = delete;
    TAtomicFile& operator=(const TAtomicFile&) = delete;
    ~TAtomicFile();
    bool Write(std::string_view octets);
    bool Commit();

private:
    std::string FPath, FTemporary;
    int FFd = -1;
    bool FFailed = false;
};
