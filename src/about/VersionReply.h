// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reads the server's reply to the version check's GET as its octets arrive.
//
// The version file is a few octets, so the reader takes in no more than a
// version server needs: 64 KiB of status line, headers and chunk lines, and
// 64 KiB of body. A reply that goes past either is no answer and fails at
// once, however fast or slow it comes. Only a 2xx reply counts (redirects
// are not followed); interim 1xx replies are passed over.

#include <QByteArray>
#include <QByteArrayView>

class TVersionReplyReader {
public:
    static constexpr qsizetype MaxHeaderSize = 64 * 1024;
    static constexpr qsizetype MaxBodySize = 64 * 1024;

    enum class TState { Reading, Complete, Failed };

    // Takes the next octets of the connection.
    TState Add(QByteArrayView octets);
    // The server closed the connection: ends a body that runs to the close,
    // fails a reply that is not complete.
    TState End();

    TState State() const { return FState; }
    // The body of a complete reply, without the chunked framing.
    const QByteArray& Body() const { return FBody; }

private:
    enum class TPhase {
        StatusLine,
        Headers,
        SizedBody,
        BodyToClose,
        ChunkSize,
        ChunkData,
        ChunkEnd,
        Trailers
    };

    TState Advance();
    bool TakeLine(QByteArray& line);
    bool TakeBodyOctets(qint64& remaining);
    bool ReadStatusLine(const QByteArray& line);
    bool ReadHeader(const QByteArray& line);
    TPhase BodyPhase() const;
    bool AddToBody(QByteArrayView octets);

    TState FState = TState::Reading;
    TPhase FPhase = TPhase::StatusLine;
    QByteArray FPending;    // received and not yet read
    qsizetype FScanned = 0; // octets of FPending known to hold no line end
    qsizetype FHeaderSize = 0;
    int FStatus = 0;
    qint64 FContentLength = -1;
    QByteArray FTransferCoding;
    qint64 FRemaining = 0; // of the sized body or the current chunk
    QByteArray FBody;
};
