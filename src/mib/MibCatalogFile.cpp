// SPDX-License-Identifier: GPL-3.0-or-later
#include "mib/MibCatalogFile.h"

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

// "TOLVMIB" and a format number; then the payload's length and checksum, so
// a torn or altered file is refused before anything in it is believed.
constexpr std::string_view Magic{"TOLVMIB\x01", 8};
constexpr size_t HeaderSize = 8 + 8 + 8;
constexpr uint32_t MaxArcs = 128; // the longest OID SNMP allows

// FNV-1a's step over 8 octets at a time, with a fold of the high bits back
// in: a catalog is tens of megabytes, read at every start.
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

class TWriter {
public:
    void U8(uint8_t v) { Out.push_back(static_cast<char>(v)); }
    void U32(uint32_t v) { Fixed(v, 4); }
    void U64(uint64_t v) { Fixed(v, 8); }
    void I64(int64_t v) { U64(static_cast<uint64_t>(v)); }
    void Text(std::string_view s) {
        U32(static_cast<uint32_t>(s.size()));
        Out.append(s);
    }
    std::string Out;

private:
    void Fixed(uint64_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) Out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
    }
};

// Reads little-endian fields; any read past the end sets the failure, after
// which every read gives zero, so the caller checks once at the end of a
// record.
class TReader {
public:
    explicit TReader(std::string_view in) : In(in) {}
    uint8_t U8() { return static_cast<uint8_t>(Fixed(1)); }
    uint32_t U32() { return static_cast<uint32_t>(Fixed(4)); }
    uint64_t U64() { return Fixed(8); }
    int64_t I64() { return static_cast<int64_t>(U64()); }
    std::string Text() {
        const uint32_t size = U32();
        if (Failed || size > In.size() - Pos) return Fail(), std::string();
        std::string s(In.substr(Pos, size));
        Pos += size;
        return s;
    }
    // A count of records of at least minSize octets each: a count the rest
    // of the file cannot hold is refused before anything is reserved for it.
    uint32_t Count(size_t minSize) {
        const uint32_t n = U32();
        if (Failed || n > (In.size() - Pos) / minSize) return Fail(), 0;
        return n;
    }
    bool Ok() const { return !Failed; }
    bool AtEnd() const { return Pos == In.size(); }

private:
    uint64_t Fixed(int bytes) {
        if (Failed || In.size() - Pos < static_cast<size_t>(bytes)) return Fail(), 0;
        uint64_t v = 0;
        for (int i = 0; i < bytes; ++i)
            v |= static_cast<uint64_t>(static_cast<unsigned char>(In[Pos + i])) << (8 * i);
        Pos += bytes;
        return v;
    }
    void Fail() { Failed = true; }
    std::string_view In;
    size_t Pos = 0;
    bool Failed = false;
};

template <typename E> bool InRange(uint8_t v, E last) { return v <= static_cast<uint8_t>(last); }

bool ValidSyntax(uint8_t v) { return v <= 16 || (v >= 20 && v <= 27); }

void WriteObject(TWriter& w, const TMibObject& o) {
    w.U32(static_cast<uint32_t>(o.Arcs.size()));
    for (uint32_t arc : o.Arcs) w.U32(arc);
    w.Text(o.Label);
    w.U32(o.Module);
    w.U8(static_cast<uint8_t>(o.Syntax));
    w.U8(static_cast<uint8_t>(o.Kind));
    w.U8(static_cast<uint8_t>(o.Access));
    w.U8(static_cast<uint8_t>(o.Status));
    w.Text(o.Convention);
    w.U32(static_cast<uint32_t>(o.Enums.size()));
    for (const auto& e : o.Enums) w.I64(e.Value), w.Text(e.Label);
    w.U32(static_cast<uint32_t>(o.Ranges.size()));
    for (const auto& r : o.Ranges) w.I64(r.Low), w.I64(r.High);
    w.Text(o.Hint);
    w.Text(o.Units);
    w.Text(o.Description);
    w.U32(static_cast<uint32_t>(o.Indexes.size()));
    for (const auto& i : o.Indexes) w.Text(i.Name), w.U8(i.Implied ? 1 : 0);
    w.Text(o.Augments);
    w.Text(o.DefaultValue);
}

std::optional<std::string> ReadObject(TReader& r, size_t moduleCount, TMibObject& o) {
    const uint32_t arcs = r.Count(4);
    if (!r.Ok() || arcs == 0 || arcs > MaxArcs) return "an object with a bad OID length";
    o.Arcs.resize(arcs);
    for (auto& arc : o.Arcs) arc = r.U32();
    o.Label = r.Text();
    o.Module = r.U32();
    const uint8_t syntax = r.U8(), kind = r.U8(), access = r.U8(), status = r.U8();
    if (!r.Ok()) return std::nullopt;
    if (o.Module >= moduleCount) return "an object of an unknown module";
    if (!ValidSyntax(syntax) || !InRange(kind, TMibNodeKind::Notification) ||
        !InRange(access, TMibAccess::ReadCreate) || !InRange(status, TMibStatus::Current))
        return "an object with an unknown syntax, kind, access or status";
    o.Syntax = static_cast<TMibSyntax>(syntax);
    o.Kind = static_cast<TMibNodeKind>(kind);
    o.Access = static_cast<TMibAccess>(access);
    o.Status = static_cast<TMibStatus>(status);
    o.Convention = r.Text();
    o.Enums.resize(r.Count(12));
    for (auto& e : o.Enums) e.Value = r.I64(), e.Label = r.Text();
    o.Ranges.resize(r.Count(16));
    for (auto& range : o.Ranges) range.Low = r.I64(), range.High = r.I64();
    o.Hint = r.Text();
    o.Units = r.Text();
    o.Description = r.Text();
    o.Indexes.resize(r.Count(5));
    for (auto& i : o.Indexes) i.Name = r.Text(), i.Implied = r.U8() != 0;
    o.Augments = r.Text();
    o.DefaultValue = r.Text();
    return std::nullopt;
}

} // namespace

struct TMibCatalogWriter::TState {
    TWriter W;
    size_t CountAt = 0;
    uint32_t Count = 0;
};

TMibCatalogWriter::TMibCatalogWriter(const std::vector<std::string>& modules) : FState(new TState) {
    TWriter& w = FState->W;
    // The header's length and checksum are filled in by Finish.
    w.Out.append(Magic);
    w.U64(0);
    w.U64(0);
    w.U32(static_cast<uint32_t>(modules.size()));
    for (const auto& m : modules) w.Text(m);
    FState->CountAt = w.Out.size();
    w.U32(0);
}

TMibCatalogWriter::~TMibCatalogWriter() { delete FState; }

void TMibCatalogWriter::AddObject(const TMibObject& object) {
    WriteObject(FState->W, object);
    ++FState->Count;
}

std::string TMibCatalogWriter::Finish(const std::vector<TMibProblem>& problems,
                                      const std::vector<TMibSource>& sources) {
    TWriter& w = FState->W;
    w.U32(static_cast<uint32_t>(problems.size()));
    for (const auto& p : problems) w.Text(p.File), w.U32(p.Line), w.Text(p.Message);
    w.U32(static_cast<uint32_t>(sources.size()));
    for (const auto& s : sources) w.Text(s.Path), w.U64(s.Size), w.I64(s.ModifiedNs);

    const auto patch = [&](size_t at, uint64_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) w.Out[at + i] = static_cast<char>((value >> (8 * i)) & 0xff);
    };
    patch(FState->CountAt, FState->Count, 4);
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

TMibCatalogRead ReadMibCatalog(std::string_view octets) {
    const auto refuse = [](std::string why) { return TMibCatalogRead{std::nullopt, std::move(why)}; };
    if (octets.size() < HeaderSize || octets.substr(0, Magic.size()) != Magic)
        return refuse("not a MIB catalog file");
    TReader header(octets.substr(Magic.size(), HeaderSize - Magic.size()));
    const uint64_t length = header.U64(), checksum = header.U64();
    const std::string_view payload = octets.substr(HeaderSize);
    if (length != payload.size()) return refuse("the MIB catalog file is truncated");
    if (checksum != Checksum(payload)) return refuse("the MIB catalog file is damaged");

    TMibCatalog catalog;
    TReader r(payload);
    catalog.Modules.resize(r.Count(4));
    for (auto& m : catalog.Modules) m = r.Text();
    catalog.Objects.resize(r.Count(40));
    for (size_t i = 0; i < catalog.Objects.size(); ++i) {
        if (auto why = ReadObject(r, catalog.Modules.size(), catalog.Objects[i]))
            return refuse("the MIB catalog file holds " + *why);
        if (!r.Ok()) break;
        // The lookup searches the objects by OID: they must be in order.
        if (i > 0 && !(catalog.Objects[i - 1].Arcs < catalog.Objects[i].Arcs))
            return refuse("the MIB catalog file holds objects out of order");
    }
    catalog.Problems.resize(r.Count(12));
    for (auto& p : catalog.Problems) p.File = r.Text(), p.Line = r.U32(), p.Message = r.Text();
    catalog.Sources.resize(r.Count(20));
    for (auto& s : catalog.Sources) s.Path = r.Text(), s.Size = r.U64(), s.ModifiedNs = r.I64();
    if (!r.Ok() || !r.AtEnd()) return refuse("the MIB catalog file is damaged");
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
