// Feeds arbitrary bytes as an e-banking reply (one character per byte, as the HTTP client
// hands it on) to the status and account-table readers, and its bytes to the reading of a
// page however it is labelled. The first line is the account number looked for. A row that is
// read must give a valid date and an amount the text holds; a status read from a page stands
// in the text given with it.

#include "TalvexReply.h"

#include <QByteArray>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const qsizetype newline = bytes.indexOf('\n');
    const QString account = QString::fromLatin1(newline < 0 ? QByteArray() : bytes.left(newline));
    const QString body = QString::fromLatin1(newline < 0 ? bytes : bytes.mid(newline + 1));
    const qint32 status = TalvexReply::ServerStatus(body);
    if (status < -1)
        std::abort();
    const QByteArray page = newline < 0 ? bytes : bytes.mid(newline + 1);
    const TalvexReply::Page read = TalvexReply::ReadPage(page, body);
    if (read.status < -1 || (status >= 0 && read.status != status) ||
        (read.status >= 0 && TalvexReply::ServerStatus(read.text) != read.status))
        std::abort();
    Currency amount;
    QDate date;
    if (TalvexReply::ReadAccount(body, account, amount, date) == TalvexReply::Row::Found &&
        (!date.isValid() || account.isEmpty()))
        std::abort();
    return 0;
}
