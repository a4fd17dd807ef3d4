// Dates as people type them into the date boxes ("5.3.24", "2004-03-05", "March 5, 2004
// 3 PM"), in several locales and with both readings of short years. A date read and shown
// in the display pattern must read back as the same date.

#include "FuzzLocale.h"
#include "MDateFunctions.h"
#include "ScopedLocaleOverride.h"
#include "Variant.h"

#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    const QLocale locale = fuzzLocale(data[0]);
    const auto rule =
        data[0] & 0x80 ? MDateFunctions::YearRule::EightyPivot : MDateFunctions::YearRule::Usual;
    ScopedLocaleOverride scoped(locale);
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));

    (void)MDateFunctions::splitDateText(text, locale);
    (void)MDateFunctions::FormatDate(Variant(text));
    const std::optional<QDateTime> read = MDateFunctions::readDateText(text, locale, rule);
    if (!read)
        return 0;
    const QString shown = MDateFunctions::FormatDate(Variant(Variant::naive(read->date())));
    const std::optional<QDateTime> again = MDateFunctions::readDateText(shown, locale, rule);
    if (!again || again->date() != read->date()) {
        std::fprintf(stderr, "\"%s\" reads as %s, shown as \"%s\", which reads as %s\n",
                     text.toUtf8().constData(),
                     read->date().toString(Qt::ISODate).toUtf8().constData(),
                     shown.toUtf8().constData(),
                     again ? again->date().toString(Qt::ISODate).toUtf8().constData() : "nothing");
        std::abort();
    }
    return 0;
}
