// SPDX-License-Identifier: GPL-3.0-or-later
// The version check's reply: whatever the server sends, the reader ends with
// a body within its limit or a failure, however the octets are split; and
// whatever the body holds, it becomes one of the two information texts,
// never markup and never a crash.

#include "about/VersionCheck.h"
#include "about/VersionReply.h"

#include <QByteArray>
#include <QString>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

// Reads the input as a whole reply and again in two parts split at its first
// octet's value; both ways must end alike.
void ReadAsReply(const char* data, qsizetype size) {
    TVersionReplyReader whole;
    whole.Add(QByteArrayView(data, size));
    whole.End();
    TVersionReplyReader split;
    const qsizetype first = size > 0 ? std::min<qsizetype>(static_cast<uint8_t>(data[0]), size) : 0;
    split.Add(QByteArrayView(data, first));
    split.Add(QByteArrayView(data + first, size - first));
    split.End();
    if (whole.State() == TVersionReplyReader::TState::Reading || whole.State() != split.State())
        std::abort();
    if (whole.State() == TVersionReplyReader::TState::Complete &&
        (whole.Body() != split.Body() || whole.Body().size() > TVersionReplyReader::MaxBodySize))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ReadAsReply(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const std::string running = "1.0.2.7";
    const QByteArray body(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const TVersionCheckMessage message = VersionCheckMessage(body, running);
    if (message.Icon != QMessageBox::Information || message.Caption != "Information") std::abort();
    const std::string published(reinterpret_cast<const char*>(data), size);
    const std::string expected = published == running
                                     ? "You are running the current version."
                                     : "Version " + published +
                                           " is the current version.\r\nYou are running version " +
                                           running + ".";
    if (message.Text != expected) std::abort();
    // As the dialog shows it.
    (void)QString::fromLocal8Bit(message.Text).replace("\r\n", "\n");
    return 0;
}
