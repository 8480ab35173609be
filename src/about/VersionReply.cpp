// SPDX-License-Identifier: GPL-3.0-or-later
#include "about/VersionReply.h"

#include <QList>
#include <algorithm>

namespace {

// A decimal or hexadecimal count made of digits alone; -1 for anything else
// or a count past what a reply may hold anyway.
qint64 ParseCount(QByteArrayView text, int base) {
    // Fifteen hexadecimal digits are 60 bits, so a value of this length cannot overflow qint64.
    if (text.isEmpty() || text.size() > 15) return -1;
    bool ok = false;
    const qint64 value = text.toLongLong(&ok, base);
    // Checked separately because toLongLong also accepts forms such as a leading sign, which a
    // count must not have.
    for (const char c : text)
        if (!(c >= '0' && c <= '9') &&
            !(base == 16 && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))))
            return -1;
    return ok ? value : -1;
}

// Where a chunk-size line's extensions (";name=value") start.
qsizetype ExtensionStart(const QByteArray& line) {
    // For "1a;name=value" this is 2; without a semicolon the whole line is the size.
    const qsizetype semicolon = line.indexOf(';');
    return semicolon < 0 ? line.size() : semicolon;
}

} // namespace

TVersionReplyReader::TState TVersionReplyReader::Add(QByteArrayView octets) {
    // Once the reply is complete or has failed, further octets are ignored.
    if (FState != TState::Reading) return FState;
    FPending.append(octets);
    return Advance();
}

TVersionReplyReader::TState TVersionReplyReader::End() {
    // The connection's end completes a body that has no other frame. In any other phase it means
    // the reply was cut short.
    if (FState == TState::Reading)
        FState = FPhase == TPhase::BodyToClose ? TState::Complete : TState::Failed;
    return FState;
}

TVersionReplyReader::TState TVersionReplyReader::Advance() {
    QByteArray line;
    bool progress = true;
    // Each pass handles one step of the current phase. A step without progress needs more octets:
    // the loop stops, and FPending, FPhase and FRemaining carry the position over to the next Add.
    while (FState == TState::Reading && progress) {
        switch (FPhase) {
        case TPhase::StatusLine:
            if ((progress = TakeLine(line)) && !ReadStatusLine(line)) FState = TState::Failed;
            break;
        case TPhase::Headers:
            if (!(progress = TakeLine(line))) break;
            if (!line.isEmpty()) {
                if (!ReadHeader(line)) FState = TState::Failed;
            } else if (FStatus < 200) {
                FPhase = TPhase::StatusLine; // an interim reply; the real one follows
                // The interim reply's framing must not leak into the real one, where a different
                // length would be refused as a contradiction. FHeaderSize is kept, so interim
                // replies use up the header limit too.
                FContentLength = -1;
                FTransferCoding.clear();
            } else {
                FPhase = BodyPhase();
                // An unknown length of -1 becomes 0, so a 204 reply without a length completes at
                // once.
                FRemaining = std::max<qint64>(FContentLength, 0);
                // Refuses a body announced as too large before taking any of it.
                if (FContentLength > MaxBodySize) FState = TState::Failed;
                if (FPhase == TPhase::SizedBody && FRemaining == 0) FState = TState::Complete;
            }
            break;
        case TPhase::SizedBody:
            progress = TakeBodyOctets(FRemaining);
            if (FState == TState::Reading && FRemaining == 0) FState = TState::Complete;
            break;
        case TPhase::BodyToClose:
            progress = !FPending.isEmpty() && AddToBody(FPending);
            FPending.clear();
            break;
        case TPhase::ChunkSize:
            if (!(progress = TakeLine(line))) break;
            // "1F4;name=value" gives 500.
            FRemaining = ParseCount(QByteArrayView(line).first(ExtensionStart(line)).trimmed(), 16);
            // The announced size is added to the body so far, so the limit covers the chunks
            // together and fails before the data arrives.
            if (FRemaining < 0 || FBody.size() + FRemaining > MaxBodySize) FState = TState::Failed;
            // A chunk of size zero is the last one; trailer lines follow it.
            FPhase = FRemaining == 0 ? TPhase::Trailers : TPhase::ChunkData;
            break;
        case TPhase::ChunkData:
            progress = TakeBodyOctets(FRemaining);
            // A chunk may arrive over several Add calls; the phase changes once nothing of it
            // remains.
            if (FRemaining == 0) FPhase = TPhase::ChunkEnd;
            break;
        case TPhase::ChunkEnd:
            if ((progress = TakeLine(line))) {
                // Chunk data is followed by a bare line break; text there means the stated size
                // was wrong.
                if (!line.isEmpty()) FState = TState::Failed;
                FPhase = TPhase::ChunkSize;
            }
            break;
        case TPhase::Trailers:
            // Trailer fields are dropped unread, and the empty line after them completes the
            // reply.
            if ((progress = TakeLine(line)) && line.isEmpty()) FState = TState::Complete;
            break;
        }
    }
    return FState;
}

// Takes one line off the front, without its LF or CR LF. Every line counts
// against the header limit, and so does a line still arriving.
bool TVersionReplyReader::TakeLine(QByteArray& line) {
    // The search resumes where the last one stopped, so a line arriving in small pieces is not
    // scanned from its start each time.
    const qsizetype end = FPending.indexOf('\n', FScanned);
    if (end < 0) {
        FScanned = FPending.size();
        if (FHeaderSize + FPending.size() > MaxHeaderSize) FState = TState::Failed;
        return false;
    }
    FHeaderSize += end + 1;
    if (FHeaderSize > MaxHeaderSize) {
        FState = TState::Failed;
        return false;
    }
    line = FPending.left(end);
    if (line.endsWith('\r')) line.chop(1);
    FPending.remove(0, end + 1);
    // The front has moved, so the old scan position no longer applies.
    FScanned = 0;
    return true;
}

bool TVersionReplyReader::TakeBodyOctets(qint64& remaining) {
    const qsizetype count = static_cast<qsizetype>(std::min<qint64>(remaining, FPending.size()));
    // Nothing has arrived or nothing is wanted; false makes Advance stop.
    if (count == 0) return false;
    // Copied before the removal below, because the view points into FPending.
    if (!AddToBody(QByteArrayView(FPending).first(count))) return false;
    FPending.remove(0, count);
    remaining -= count;
    return true;
}

bool TVersionReplyReader::AddToBody(QByteArrayView octets) {
    // The one limit on what is stored, for each kind of framing; a body of exactly MaxBodySize
    // passes.
    if (FBody.size() + octets.size() > MaxBodySize) {
        FState = TState::Failed;
        return false;
    }
    FBody.append(octets);
    return true;
}

// "HTTP/1.x 200 OK": a reply that is neither interim nor a success ends the
// check here, before its body.
bool TVersionReplyReader::ReadStatusLine(const QByteArray& line) {
    // In "HTTP/1.1 200 OK" the space is at index 8, the code at 9 to 11, and index 12 is a space
    // or the line's end. The length test comes before the indexing.
    if (!line.startsWith("HTTP/1.") || line.size() < 12 || line[8] != ' ' ||
        (line.size() > 12 && line[12] != ' '))
        return false;
    // A code that is not all digits becomes -1 and fails both ranges below.
    FStatus = static_cast<int>(ParseCount(QByteArrayView(line).sliced(9, 3), 10));
    FPhase = TPhase::Headers;
    // 101 is refused although it is interim, because the connection would then switch to another
    // protocol.
    return (FStatus >= 100 && FStatus < 200 && FStatus != 101) || (FStatus >= 200 && FStatus < 300);
}

// Only the two headers that frame the body matter; a folded line or one
// without a name is no HTTP/1.1.
bool TVersionReplyReader::ReadHeader(const QByteArray& line) {
    const qsizetype colon = line.indexOf(':');
    // Covers both a missing colon (-1) and an empty name (0). The caller has already handled the
    // empty line, so line[0] exists.
    if (colon <= 0 || line[0] == ' ' || line[0] == '\t') return false;
    const QByteArray name = line.left(colon).toLower();
    const QByteArray value = line.mid(colon + 1).trimmed();
    if (name == "content-length") {
        const qint64 length = ParseCount(value, 10);
        // A repeated length is accepted if it is the same; two different ones leave the body's end
        // undecided.
        if (length < 0 || (FContentLength >= 0 && FContentLength != length)) return false;
        FContentLength = length;
    } else if (name == "transfer-encoding") {
        // Repeated headers are joined in order: "gzip" and then "chunked" give "gzip,chunked".
        FTransferCoding += (FTransferCoding.isEmpty() ? "" : ",") + value.toLower();
    }
    return true;
}

TVersionReplyReader::TPhase TVersionReplyReader::BodyPhase() const {
    // Tested first, so a transfer coding overrides any content length.
    if (!FTransferCoding.isEmpty()) {
        const QList<QByteArray> codings = FTransferCoding.split(',');
        // The last coding frames the body. If it is not chunked, the end of the connection does.
        return codings.last().trimmed() == "chunked" ? TPhase::ChunkSize : TPhase::BodyToClose;
    }
    if (FStatus == 204 || FContentLength >= 0) return TPhase::SizedBody;
    return TPhase::BodyToClose;
}
