// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Writes a whole file in one operation so that a reader never sees half of it
// and a failed write leaves the previous file as it was: the bytes go to a new
// file beside the target, are flushed to the disk and only then renamed over
// the target.
//
// The replaced file stays the user's file as far as the system allows: a
// symbolic link is followed and its target written (the link stays), the new
// file gets the old one's owner, group and mode, and where the folder takes
// no new file (read-only to us) an existing file that we may write is
// written in place instead (its new size reserved first, so a full disk
// fails before a byte of it changes).
//
// Only a regular file is ever replaced. A character device (/dev/null, a
// terminal) and a FIFO are written to directly, opened without blocking: a
// FIFO that no program reads is refused, and a reader that takes nothing for
// two seconds fails the write. A folder, a socket or a block device is
// refused with that reason.

#include <functional>
#include <string>
#include <string_view>

enum class TFileAccess {
    // A new file gets the usual 0666 less the umask; a replaced one keeps its mode.
    Shared,
    // Readable and writable by the owner alone, new or replaced (files that
    // hold secrets).
    OwnerOnly,
};

// Creates or replaces fileName with bytes. A target that exists but may not
// be written (read-only to us, a folder, a read-only mount) is refused as it
// would be when opened for writing; so is one of the kinds refused above.
// Every failure raises EFCreateError "Cannot create file \"%s\". %s" with
// the system's reason, and the target is left untouched.
void WriteWholeFile(const std::string& fileName, std::string_view bytes, TFileAccess access);

// Takes the next piece of a file's bytes.
using TBytesSink = std::function<void(std::string_view piece)>;
// Makes a file's bytes, handing them to the sink piece by piece, in order.
using TBytesProducer = std::function<void(const TBytesSink& sink)>;

// WriteWholeFile for bytes made while they are written, so that a large file
// need not sit whole in memory: each piece goes to the new file as it comes.
// The file still appears whole or not at all. Where the file is written in
// place, the pieces are gathered first so that its new size is known. A
// failure to write a piece raises from the sink, and the producer is then
// not called again.
void WriteFileInPieces(const std::string& fileName, const TBytesProducer& produce,
                       TFileAccess access);
