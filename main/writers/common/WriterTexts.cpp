/*
 * Fetches a message by number, falls back to the English wording when the table gives nothing, and
 * puts the arguments into their places. writerName keeps finished texts so that repeated calls
 * skip the lookup.
 */
#include "WriterTexts.h"

#include "modResourceString.h"

#include <map>

QString writerText(int16_t number, const char* english, const QStringList& args) {
    QString text = modResourceString::GetResText(number);
    if (text.isEmpty())
        text = QString::fromUtf8(english);
    // One pass, so a value that itself holds "%2" (a file name) is never filled again.
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A place is one digit, so "%12" is the first argument followed by "2". A place without an
        // argument, or "%0", stays as written.
        if (c == u'%' && i + 1 < text.size() && text.at(i + 1).isDigit()) {
            const int index = text.at(i + 1).digitValue() - 1;
            if (index >= 0 && index < args.size()) {
                out += args.at(index);
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

const QString& writerName(int16_t number, const char* english) {
    struct Cached {
        int16_t language = -1;
        QString text;
    };
    // One cache per thread needs no lock. Map entries do not move, so a returned reference stays
    // valid during the thread's life, but its text is replaced when the same number is asked for
    // after a change of language.
    static thread_local std::map<int16_t, Cached> cache;
    const int16_t language = modResourceString::GetLanguage();
    Cached& entry = cache[number];
    if (entry.language != language)
        entry = Cached{language, writerText(number, english)};
    return entry.text;
}
