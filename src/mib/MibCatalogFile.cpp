// SPDX-License-Identifier: GPL-3.0-or-later
#include "mib/MibCatalogFile.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

// "TOLVMIB" and a format number; then the body; then the count of objects,
// the body's length and its checksum, so a torn or altered file is refused
// before anything in it is believed. The counts and sums come last so that
// the parser can write the file as it makes it.
constexpr std::string_view Magic{"TOLVMIB\x02", 8};
constexpr size_t TrailerSize = 8 + 8; // the length and checksum, after the body
constexpr size_t CountSize = 4;       // the body's last octets
constexpr uint32_t MaxArcs = 128;     // the longest OID SNMP allows

// FNV-1a's step over 8 octets at a time, with a fold of the high bits back
// in: a catalog is megabytes, read at every start. Octets may come in pieces
// of any length.
class TChecksum {
public:
    void Add(std::string_view octets) {
        while (!octets.empty()) {
            if (FPending == 0 && octets.size() >= 8) {
                Mix(Word(octets.data()));
                octets.remove_prefix(8);
                continue;
            }
            const size_t take = std::min(8 - FPending, octets.size());
            std::memcpy(FPart + FPending, octets.data(), take);
            FPending += take;
            octets.remove_prefix(take);
            if (FPending == 8) Mix(Word(FPart)), FPending = 0;
        }
    }
    uint64_t Value() const {
        TChecksum end = *this;
        for (size_t i = 0; i < FPending; ++i) end.Mix(static_cast<unsigned char>(FPart[i]));
        return end.FHash;
    }

private:
    static uint64_t Word(const char* at) {
        uint64_t word;
        std::memcpy(&word, at, 8);
        return word;
    }
    void Mix(uint64_t word) {
        FHash = (FHash ^ word) * 1099511628211ull;
        FHash ^= FHash >> 32;
    }
    uint64_t FHash = 1469598103934665603ull;
    char FPart[8] = {};
    size_t FPending = 0;
};

uint64_t Checksum(std::string_view octets) {
    TChecksum sum;
    sum.Add(octets);
    return sum.Value();
}

// Numbers are variable-length (seven bits an octet, low bits first, the top
// bit saying more follow), signed ones zigzagged: most numbers of a catalog
// are small, and the file is read at every start.
class TWriter {
public:
    void U8(uint8_t v) { Out.push_back(static_cast<char>(v)); }
    void Number(uint64_t v) {
        for (; v >= 0x80; v >>= 7) Out.push_back(static_cast<char>((v & 0x7f) | 0x80));
        Out.push_back(static_cast<char>(v));
    }
    void Signed(int64_t v) { Number((static_cast<uint64_t>(v) << 1) ^ static_cast<uint64_t>(v >> 63)); }
    void Text(std::string_view s) {
        Number(s.size());
        Out.append(s);
    }
    std::string Out;
};

// Reads the fields back; any read past the end, or a number not in its
// shortest form (the writer makes only those, and a file must read back to
// the very octets it holds), sets the failure, after which every read gives
// zero, so the caller checks once at the end of a record. Texts are views of
// the octets read.
class TReader {
public:
    explicit TReader(std::string_view in) : In(in) {}
    uint8_t U8() {
        if (Failed || Pos == In.size()) return Fail(), 0;
        return static_cast<uint8_t>(In[Pos++]);
    }
    uint64_t Number() {
        uint64_t v = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            const uint8_t octet = U8();
            if (Failed || (shift == 63 && octet > 1)) return Fail(), 0;
            v |= static_cast<uint64_t>(octet & 0x7f) << shift;
            if (octet < 0x80) {
                if (octet == 0 && shift > 0) return Fail(), 0;
                return v;
            }
        }
        return Fail(), 0;
    }
    uint32_t Fixed32() {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(U8()) << (8 * i);
        return Failed ? 0 : v;
    }
    uint32_t Number32() {
        const uint64_t v = Number();
        if (v > UINT32_MAX) return Fail(), 0;
        return static_cast<uint32_t>(v);
    }
    int64_t Signed() {
        const uint64_t v = Number();
        return static_cast<int64_t>((v >> 1) ^ (~(v & 1) + 1));
    }
    std::string_view Text() {
        const uint64_t size = Number();
        if (Failed || size > In.size() - Pos) return Fail(), std::string_view();
        const std::string_view s = In.substr(Pos, size);
        Pos += size;
        return s;
    }
    // A count of records of at least minSize octets each: a count the rest
    // of the file cannot hold is refused before anything is reserved for it.
    uint32_t Count(size_t minSize) {
        const uint64_t n = Number();
        if (Failed || n > (In.size() - Pos) / minSize) return Fail(), 0;
        return static_cast<uint32_t>(n);
    }
    bool Ok() const { return !Failed; }
    bool AtEnd() const { return Pos == In.size(); }

private:
    void Fail() { Failed = true; }
    std::string_view In;
    size_t Pos = 0;
    bool Failed = false;
};

template <typename E> bool InRange(uint8_t v, E last) { return v <= static_cast<uint8_t>(last); }

bool ValidSyntax(uint8_t v) { return v <= 16 || (v >= 20 && v <= 27); }

// Objects come in OID order, so an object's OID is written as the number of
// arcs it shares with the one before and the arcs that follow them.
void WriteObject(TWriter& w, const TMibObject& o, const std::vector<uint32_t>& previous) {
    const auto [shared, _] = std::mismatch(o.Arcs.begin(), o.Arcs.end(), previous.begin(), previous.end());
    const size_t same = static_cast<size_t>(shared - o.Arcs.begin());
    w.Number(same);
    w.Number(o.Arcs.size() - same);
    for (size_t i = same; i < o.Arcs.size(); ++i) w.Number(o.Arcs[i]);
    w.Text(o.Label);
    w.Number(o.Module);
    w.U8(static_cast<uint8_t>(o.Syntax));
    w.U8(static_cast<uint8_t>(o.Kind));
    w.U8(static_cast<uint8_t>(o.Access));
    w.U8(static_cast<uint8_t>(o.Status));
    w.Text(o.Convention);
    w.Number(o.Enums.size());
    for (const auto& e : o.Enums) w.Signed(e.Value), w.Text(e.Label);
    w.Number(o.Ranges.size());
    for (const auto& r : o.Ranges) w.Signed(r.Low), w.Signed(r.High);
    w.Text(o.Hint);
    w.Text(o.Units);
    w.Text(o.Description);
    w.Number(o.Indexes.size());
    for (const auto& i : o.Indexes) w.Text(i.Name), w.U8(i.Implied ? 1 : 0);
    w.Text(o.Augments);
    w.Text(o.DefaultValue);
}

// The arcs after the shared ones must differ from the previous object's at
// once: a longer shared count than the writer's would not read back to the
// same octets.
std::optional<std::string> ReadArcs(TReader& r, const std::vector<uint32_t>& previous, std::vector<uint32_t>& arcs) {
    const uint64_t same = r.Number();
    const uint32_t more = r.Count(1);
    if (!r.Ok() || same > previous.size() || same + more == 0 || same + more > MaxArcs)
        return "an object with a bad OID length";
    arcs.reserve(same + more);
    arcs.assign(previous.begin(), previous.begin() + static_cast<std::ptrdiff_t>(same));
    for (uint32_t i = 0; i < more; ++i) arcs.push_back(r.Number32());
    if (more > 0 && same < previous.size() && arcs[same] == previous[same]) return "an object with a bad OID";
    return std::nullopt;
}

// The module number is checked once the modules, which follow the objects,
// are read.
std::optional<std::string> ReadObject(TReader& r, const std::vector<uint32_t>& previous, TMibObject& o) {
    if (auto why = ReadArcs(r, previous, o.Arcs)) return why;
    o.Label = r.Text();
    const uint64_t module = r.Number();
    const uint8_t syntax = r.U8(), kind = r.U8(), access = r.U8(), status = r.U8();
    if (!r.Ok()) return std::nullopt;
    if (module > UINT32_MAX) return "an object of an unknown module";
    if (!ValidSyntax(syntax) || !InRange(kind, TMibNodeKind::Notification) ||
        !InRange(access, TMibAccess::ReadCreate) || !InRange(status, TMibStatus::Current))
        return "an object with an unknown syntax, kind, access or status";
    o.Module = static_cast<uint32_t>(module);
    o.Syntax = static_cast<TMibSyntax>(syntax);
    o.Kind = static_cast<TMibNodeKind>(kind);
    o.Access = static_cast<TMibAccess>(access);
    o.Status = static_cast<TMibStatus>(status);
    o.Convention = r.Text();
    o.Enums.resize(r.Count(2));
    for (auto& e : o.Enums) e.Value = r.Signed(), e.Label = r.Text();
    o.Ranges.resize(r.Count(2));
    for (auto& range : o.Ranges) range.Low = r.Signed(), range.High = r.Signed();
    o.Hint = r.Text();
    o.Units = r.Text();
    o.Description = r.Text();
    o.Indexes.resize(r.Count(2));
    for (auto& i : o.Indexes) {
        i.Name = r.Text();
        const uint8_t implied = r.U8();
        if (implied > 1) return "an index with a bad IMPLIED mark";
        i.Implied = implied == 1;
    }
    o.Augments = r.Text();
    o.DefaultValue = r.Text();
    return std::nullopt;
}

} // namespace

struct TMibCatalogWriter::TState {
    TWriter W;        // the octets not yet given to the sink
    TSink Sink;       // none: the file stays in W
    TChecksum Sum;    // of the body given to the sink so far
    uint64_t Body = 0; // its length
    bool SinkFailed = false;
    std::vector<std::string> Modules;
    uint32_t Count = 0;
    std::vector<uint32_t> Previous;
};

// What a writer with a sink holds before it hands the octets on.
constexpr size_t SinkPiece = 1 << 20;

TMibCatalogWriter::TMibCatalogWriter() : FState(new TState) { FState->W.Out.append(Magic); }

TMibCatalogWriter::TMibCatalogWriter(const std::vector<std::string>& modules) : TMibCatalogWriter() {
    FState->Modules = modules;
}

TMibCatalogWriter::TMibCatalogWriter(TSink sink) : TMibCatalogWriter() {
    FState->Sink = std::move(sink);
    FState->W.Out.reserve(SinkPiece + 64 * 1024);
}

TMibCatalogWriter::~TMibCatalogWriter() { delete FState; }

bool TMibCatalogWriter::Failed() const { return FState->SinkFailed; }

void TMibCatalogWriter::Flush(bool all) {
    TState& s = *FState;
    if (!s.Sink || (!all && s.W.Out.size() < SinkPiece)) return;
    if (!s.SinkFailed && !s.Sink(s.W.Out)) s.SinkFailed = true;
    s.W.Out.clear();
}

void TMibCatalogWriter::AddObject(const TMibObject& object) {
    TState& s = *FState;
    const size_t before = s.W.Out.size();
    WriteObject(s.W, object, s.Previous);
    const std::string_view added = std::string_view(s.W.Out).substr(before);
    s.Sum.Add(added);
    s.Body += added.size();
    s.Previous = object.Arcs;
    ++s.Count;
    Flush(false);
}

std::string TMibCatalogWriter::Finish(const std::vector<TMibProblem>& problems,
                                      const std::vector<TMibSource>& sources) {
    return Finish(FState->Modules, problems, sources);
}

std::string TMibCatalogWriter::Finish(const std::vector<std::string>& modules,
                                      const std::vector<TMibProblem>& problems,
                                      const std::vector<TMibSource>& sources) {
    TState& s = *FState;
    TWriter& w = s.W;
    const size_t before = w.Out.size();
    w.Number(modules.size());
    for (const auto& m : modules) w.Text(m);
    w.Number(problems.size());
    for (const auto& p : problems) w.Text(p.File), w.Number(p.Line), w.Text(p.Message);
    w.Number(sources.size());
    for (const auto& source : sources) w.Text(source.Path), w.Number(source.Size), w.Signed(source.ModifiedNs);
    for (int i = 0; i < 4; ++i) w.U8(static_cast<uint8_t>(s.Count >> (8 * i)));
    const std::string_view added = std::string_view(w.Out).substr(before);
    s.Sum.Add(added);
    s.Body += added.size();
    for (const uint64_t field : {s.Body, s.Sum.Value()})
        for (int i = 0; i < 8; ++i) w.U8(static_cast<uint8_t>(field >> (8 * i)));
    Flush(true);
    return std::move(w.Out);
}

std::string WriteMibCatalog(const TMibCatalog& catalog) {
    TMibCatalogWriter writer(catalog.Modules);
    for (const auto& o : catalog.Objects) writer.AddObject(o);
    return writer.Finish(catalog.Problems, catalog.Sources);
}

TMibCatalogRead ReadMibCatalog(std::string_view octets) { return ReadOwnedMibCatalog(std::string(octets)); }

TMibCatalogRead ReadOwnedMibCatalog(std::string&& octets) {
    const auto refuse = [](std::string why) { return TMibCatalogRead{std::nullopt, std::move(why)}; };
    auto storage = std::make_shared<const std::string>(std::move(octets));
    const std::string_view file(*storage);
    if (file.size() < Magic.size() + TrailerSize || !file.starts_with(Magic)) return refuse("not a MIB catalog file");
    uint64_t length = 0, checksum = 0;
    const size_t trailer = file.size() - TrailerSize;
    for (int i = 7; i >= 0; --i) {
        length = length << 8 | static_cast<unsigned char>(file[trailer + i]);
        checksum = checksum << 8 | static_cast<unsigned char>(file[trailer + 8 + i]);
    }
    const std::string_view body = file.substr(Magic.size(), trailer - Magic.size());
    if (length != body.size() || body.size() < CountSize) return refuse("the MIB catalog file is truncated");
    if (checksum != Checksum(body)) return refuse("the MIB catalog file is damaged");
    TReader count(body.substr(body.size() - CountSize));
    const std::string_view payload = body.substr(0, body.size() - CountSize);

    TMibCatalog catalog;
    TReader r(payload);
    const uint32_t objects = count.Fixed32();
    catalog.Objects.resize(objects <= payload.size() / 16 ? objects : 0);
    if (catalog.Objects.size() != objects) return refuse("the MIB catalog file is damaged");
    static const std::vector<uint32_t> none;
    uint32_t lastModule = 0;
    for (size_t i = 0; i < catalog.Objects.size(); ++i) {
        const std::vector<uint32_t>& previous = i > 0 ? catalog.Objects[i - 1].Arcs : none;
        if (auto why = ReadObject(r, previous, catalog.Objects[i]))
            return refuse("the MIB catalog file holds " + *why);
        if (!r.Ok()) break;
        // The lookup searches the objects by OID: they must be in order.
        if (i > 0 && !(previous < catalog.Objects[i].Arcs))
            return refuse("the MIB catalog file holds objects out of order");
        lastModule = std::max(lastModule, catalog.Objects[i].Module);
    }
    catalog.Modules.resize(r.Count(1));
    for (auto& m : catalog.Modules) m = r.Text();
    if (r.Ok() && !catalog.Objects.empty() && lastModule >= catalog.Modules.size())
        return refuse("the MIB catalog file holds an object of an unknown module");
    catalog.Problems.resize(r.Count(3));
    for (auto& p : catalog.Problems) p.File = r.Text(), p.Line = r.Number32(), p.Message = r.Text();
    catalog.Sources.resize(r.Count(3));
    for (auto& s : catalog.Sources) s.Path = r.Text(), s.Size = r.Number(), s.ModifiedNs = r.Signed();
    if (!r.Ok() || !r.AtEnd()) return refuse("the MIB catalog file is damaged");
    catalog.Storage = std::move(storage);
    return {std::move(catalog), {}};
}

TAtomicFile::TAtomicFile(std::string path)
    : FPath(std::move(path)), FTemporary(FPath + ".part-" + std::to_string(getpid())) {
    FFd = open(FTemporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    FFailed = FFd < 0;
}

TAtomicFile::~TAtomicFile() {
    if (FFd >= 0) {
        close(FFd);
        unlink(FTemporary.c_str());
    }
}

bool TAtomicFile::Write(std::string_view octets) {
    while (!FFailed && !octets.empty()) {
        const ssize_t n = write(FFd, octets.data(), octets.size());
        if (n <= 0) FFailed = true;
        else octets.remove_prefix(static_cast<size_t>(n));
    }
    return !FFailed;
}

bool TAtomicFile::Commit() {
    if (FFd < 0) return false;
    const bool closed = close(FFd) == 0;
    FFd = -1;
    if (FFailed || !closed || std::rename(FTemporary.c_str(), FPath.c_str()) != 0) {
        unlink(FTemporary.c_str());
        return false;
    }
    return true;
}

bool WriteFileAtomically(const std::string& path, std::string_view octets) {
    TAtomicFile file(path);
    return file.Write(octets) && file.Commit();
}
