// Account texts as typed, pasted or read from an order file, through the IBAN check and the
// forms an IBAN is shown and stored in. A text taken as an IBAN holds only an IBAN's letters,
// digits and group blanks, has its country's length, and keeps its value in every form; one
// digit changed, two neighbours swapped or one character left out is no IBAN any more.

#include "modCheck.h"

#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void fail(const char* what, const QString& text) {
    std::fprintf(stderr, "%s: \"%s\"\n", what, text.toUtf8().constData());
    std::abort();
}

bool asciiDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

bool ibanCharacter(QChar c) {
    return asciiDigit(c) || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') ||
           modCheck::IsGroupBlank(c);
}

// The IBAN with one change that modulo 97 and the length always see.
void checkChanged(const QString& plain) {
    for (qsizetype i = 2; i < plain.size(); ++i) {
        if (!asciiDigit(plain[i]))
            continue;
        QString changed = plain;
        changed[i] = QChar(u'0' + (plain[i].unicode() - u'0' + 1) % 10);
        if (modCheck::IsIBAN(changed))
            fail("an IBAN with one digit changed passes", changed);
    }
    // Neighbours in the order the check reads them: the check digits, and within the rest.
    for (qsizetype i = 2; i + 1 < plain.size(); ++i) {
        if (i == 3 || !asciiDigit(plain[i]) || !asciiDigit(plain[i + 1]) ||
            plain[i] == plain[i + 1])
            continue;
        QString swapped = plain;
        std::swap(swapped[i], swapped[i + 1]);
        if (modCheck::IsIBAN(swapped))
            fail("an IBAN with two digits swapped passes", swapped);
    }
    for (qsizetype i = 0; i < plain.size(); ++i) {
        const QString shorter = QString(plain).remove(i, 1);
        if (modCheck::IsIBAN(shorter))
            fail("an IBAN with one character left out passes", shorter);
        const QString doubled = QString(plain).insert(i, plain[i]);
        if (modCheck::IsIBAN(doubled))
            fail("an IBAN with one character doubled passes", doubled);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 256)
        return 0;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    if (!modCheck::IsIBAN(text)) {
        if (modCheck::PlainIBAN(text) != text || modCheck::FormatIBAN(text) != text)
            fail("a text that is no IBAN changed", text);
        return 0;
    }
    for (QChar c : text)
        if (!ibanCharacter(c))
            fail("an IBAN with a character no IBAN holds", text);
    if (!modCheck::LooksLikeIBAN(text))
        fail("an IBAN that does not look like one", text);
    const QString plain = modCheck::PlainIBAN(text);
    if (plain.size() != modCheck::IBANLength(plain.left(2)) || plain != plain.toUpper() ||
        plain.contains(u' '))
        fail("an IBAN stored in another form", plain);
    const QString shown = modCheck::FormatIBAN(text);
    if (!modCheck::IsIBAN(plain) || !modCheck::IsIBAN(shown) ||
        modCheck::PlainIBAN(shown) != plain || modCheck::FormatIBAN(plain) != shown)
        fail("an IBAN whose forms disagree", shown);
    checkChanged(plain);
    return 0;
}
