// SPDX-License-Identifier: GPL-3.0-or-later
#include "mib/MibCatalogFile.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

// "TOLVMIB" and a format number; then the payload's length and checksum, so
// a torn or altered file is refused before anything in it is believed.
constexpr std::string_view Magic{"TOLVMIB\x02", 8};
constexpr size_t HeaderSize = 8 + 8 + 8;
constexpr uint32_t MaxArcs = 128; // the longest OID SNMP allows

// FNV-1a's step over 8 octets at a time, with a fold of the high bits back
// in: a catalog is megabytes, read at every start.
uint64_t Checksum(std::string_view octets) {
    uint64_t hash = 1469598103934665603ull;
    const auto mix = [&hash](uint64_t word) {
        hash = (hash ^ word) * 1099511628211ull;
        hash ^= hash >> 32;
    };
    size_t i = 0;
    for (; i + 8 <= octets.size(); i += 8) {
        uint64_t word;
        std::memcpy(&word, octets.data() + i, 8);
        mix(word);
    }
    for (; i < octets.size(); ++i) mix(static_cast<unsigned char>(octets[i]));
    return hash;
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
    uint32_t Count(size_t minSize) { return Fits(Number(), minSize); }
    uint32_t FixedCount(size_t minSize) { return Fits(Fixed32(), minSize); }
    bool Ok() const { return !Failed; }
    bool AtEnd() const { return Pos == In.size(); }

private:
    uint32_t Fits(uint64_t n, size_t minSize) {
        if (Failed || n > (In.size() - Pos) / minSize) return Fail(), 0;
        return static_cast<uint32_t>(n);
    }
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
    TWriter W;
    std::vector<std::string> Modules;
    uint32_t Count = 0;
    std::vector<uint32_t> Previous;
};

// The header's length and checksum and the count of objects are filled in by
// Finish; the count has a fixed width for that.
constexpr size_t CountAt = HeaderSize;

TMibCatalogWriter::TMibCatalogWriter() : FState(new TState) {
    FState->W.Out.append(Magic);
    FState->W.Out.append(16 + 4, '\0');
}

TMibCatalogWriter::TMibCatalogWriter(const std::vector<std::string>& modules) : TMibCatalogWriter() {
    FState->Modules = modules;
}

TMibCatalogWriter::~TMibCatalogWriter() { delete FState; }

void TMibCatalogWriter::Reserve(size_t octets) { FState->W.Out.reserve(octets); }

void TMibCatalogWriter::AddObject(const TMibObject& object) {
    WriteObject(FState->W, object, FState->Previous);
    FState->Previous = object.Arcs;
    ++FState->Count;
}

std::string TMibCatalogWriter::Finish(const std::vector<TMibProblem>& problems,
                                      const std::vector<TMibSource>& sources) {
    return Finish(FState->Modules, problems, sources);
}

std::string TMibCatalogWriter::Finish(const std::vector<std::string>& modules,
                                      const std::vector<TMibProblem>& problems,
                                      const std::vector<TMibSource>& sources) {
    TWriter& w = FState->W;
    w.Number(modules.size());
    for (const auto& m : modules) w.Text(m);
    w.Number(problems.size());
    for (const auto& p : problems) w.Text(p.File), w.Number(p.Line), w.Text(p.Message);
    w.Number(sources.size());
    for (const auto& s : sources) w.Text(s.Path), w.Number(s.Size), w.Signed(s.ModifiedNs);

    const auto patch = [&](size_t at, uint64_t value, int octets) {
        for (int i = 0; i < octets; ++i) w.Out[at + i] = static_cast<char>((value >> (8 * i)) & 0xff);
    };
    patch(CountAt, FState->Count, 4);
    const std::string_view payload = std::string_view(w.Out).substr(HeaderSize);
    patch(Magic.size(), payload.size(), 8);
    patch(Magic.size() + 8, Checksum(payload), 8);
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
    if (file.size() < HeaderSize || file.substr(0, Magic.size()) != Magic) return refuse("not a MIB catalog file");
    uint64_t length = 0, checksum = 0;
    for (int i = 7; i >= 0; --i) {
        length = length << 8 | static_cast<unsigned char>(file[Magic.size() + i]);
        checksum = checksum << 8 | static_cast<unsigned char>(file[Magic.size() + 8 + i]);
    }
    const std::string_view payload = file.substr(HeaderSize);
    if (length != payload.size()) return refuse("the MIB catalog file is truncated");
    if (checksum != Checksum(payload)) return refuse("the MIB catalog file is damaged");

    TMibCatalog catalog;
    TReader r(payload);
    catalog.Objects.resize(r.FixedCount(16));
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

bool WriteFileAtomically(const std::string& path, std::string_view octets) {
    const std::string temporary = path + ".part-" + std::to_string(getpid());
    const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    size_t done = 0;
    while (done < octets.size()) {
        const ssize_t n = write(fd, octets.data() + done, octets.size() - done);
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    const bool written = done == octets.size();
    if (close(fd) != 0 || !written || std::rename(temporary.c_str(), path.c_str()) != 0) {
        unlink(temporary.c_str());
        return false;
    }
    return true;
}
