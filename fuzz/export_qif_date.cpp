// The QIF date pattern from the user's settings (Export\QIF\Date, text the user can edit):
// any pattern gives a text for any date, and a pattern without date letters, quotes,
// backslashes or slashes comes out as it stands.

#include "ExportQifWriter.h"

#include <QDate>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString pattern = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    bool plain = !pattern.isEmpty();
    for (QChar c : pattern)
        if (QStringLiteral("dDmMyY\\\"/").contains(c))
            plain = false;
    for (const QDate& date : {QDate(2024, 3, 5), QDate(1, 1, 1), QDate(9999, 12, 31)}) {
        const QString text = ExportQifWriter::FormatDate(date, pattern, u'.');
        if (plain && text != pattern)
            std::abort();
    }
    return 0;
}
