// The version check's reply: whatever the server's body holds, it becomes one
// of the two information texts, never markup and never a crash.

#include "about/VersionCheck.h"

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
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
