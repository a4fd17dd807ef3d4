// The rule that tells an imported file's UTF-8 from its Windows-1252. The character it finds is
// a well-formed UTF-8 one, the first it counts, and a letter of a language's alphabet; each
// character is judged by its word, so a text cut between words (after a plain byte that is no
// letter) finds nothing before the word of that character and the same character after it, and
// a file's decision does not depend on where its records are cut between words. Text
// well-formed as UTF-8 forms UTF-8, and so does any piece of it cut where a fixed-width field
// ends. Well-formed UTF-8 holding a sign or letter of Latin-1 (the names of European firms) is
// never taken for Windows-1252, and one whose characters beyond ASCII are each a letter of
// Hebrew, Arabic, Syriac, Thaana or NKo standing next to an ASCII letter (what a capital
// accented letter of Windows-1252 forms before a sign in a word) is never taken for UTF-8.

#include "FileText.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void fail(const char* what, const QByteArray& bytes, qsizetype at) {
    std::fprintf(stderr, "%s at %lld: %s\n", what, static_cast<long long>(at),
                 bytes.toHex(' ').constData());
    std::abort();
}

// A malformed sequence decodes to U+FFFD, which does not encode back to the same bytes.
bool wellFormed(const QByteArray& bytes) {
    return QString::fromUtf8(bytes).toUtf8() == bytes;
}

// One well-formed character of two to four bytes begins at `at`.
bool characterAt(const QByteArray& bytes, qsizetype at) {
    for (qsizetype length = 2; length <= 4 && at + length <= bytes.size(); ++length) {
        const QByteArray piece = bytes.mid(at, length);
        if (wellFormed(piece) && QString::fromUtf8(piece).toUcs4().size() == 1)
            return true;
    }
    return false;
}

// A plain byte that is no letter: a blank, a digit, a sign. Words end there.
bool separates(char c) {
    return uint8_t(c) < 0x80 && !QChar::isLetter(char16_t(uint8_t(c)));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1024)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));

    const qsizetype at = FileText::FindUTF8Character(bytes);
    if (at < -1 || at >= bytes.size())
        fail("a position outside the text", bytes, at);
    if (at >= 0) {
        if (uint8_t(bytes[at]) < 0xC2 || !characterAt(bytes, at))
            fail("a character found that UTF-8 does not form", bytes, at);
        // Cut before the character's word, the text finds nothing; cut after it, the same.
        qsizetype word = at;
        while (word > 0 && !separates(bytes[word - 1]))
            --word;
        if (FileText::FindUTF8Character(bytes.first(word)) != -1)
            fail("a character found after an earlier one", bytes, at);
        for (qsizetype cut = at + 1; cut < bytes.size() && cut <= at + 64; ++cut)
            if (separates(bytes[cut - 1]) && FileText::FindUTF8Character(bytes.first(cut)) != at)
                fail("a word's character found elsewhere in a piece of the text", bytes, cut);
    }

    // A two-byte character counted is one a language's alphabet writes.
    if (at >= 0 && uint8_t(bytes[at]) < 0xE0) {
        const char32_t code = QString::fromUtf8(bytes.mid(at, 2)).toUcs4().value(0);
        if (!FileText::WrittenBy(code))
            fail("a character counted that no name is written with", bytes, at);
    }

    FileText::Encoding whole;
    whole.Add(bytes);
    if (whole.IsUTF8() != (FileText::FormsUTF8(bytes) && at >= 0))
        fail("the file's decision is not its parts'", bytes, at);
    // Records cut between words decide as the whole.
    for (qsizetype cut = 1; cut < bytes.size() && cut <= 64; ++cut) {
        if (!separates(bytes[cut - 1]))
            continue;
        FileText::Encoding pieces;
        pieces.Add(bytes.first(cut));
        pieces.Add(bytes.sliced(cut));
        if (pieces.IsUTF8() != whole.IsUTF8())
            fail("the decision depends on where the records are cut", bytes, cut);
    }
    if (wellFormed(bytes)) {
        bool european = false, semitic = true, high = false;
        const QList<uint> codes = QString::fromUtf8(bytes).toUcs4();
        const auto asciiLetter = [&](qsizetype i) {
            return i >= 0 && i < codes.size() && codes[i] < 0x80 && QChar::isLetter(codes[i]);
        };
        for (qsizetype i = 0; i < codes.size(); ++i) {
            const char32_t code = codes[i];
            if (code < 0x80)
                continue;
            high = true;
            european = european || (code >= 0xA0 && code <= 0xFF);
            semitic = semitic && code >= 0x590 && code <= 0x7FF &&
                      (asciiLetter(i - 1) || asciiLetter(i + 1));
        }
        if (european && !whole.IsUTF8())
            fail("UTF-8 of a Latin-1 sign or letter taken for Windows-1252", bytes, -1);
        if (high && semitic && whole.IsUTF8())
            fail("Windows-1252 capitals before signs taken for UTF-8", bytes, -1);
    }

    const bool forms = FileText::FormsUTF8(bytes);
    if (wellFormed(bytes) && !forms)
        fail("well-formed UTF-8 taken for another code", bytes, -1);
    if (forms) {
        for (qsizetype cut = 0; cut < bytes.size() && cut <= 256; ++cut)
            if (!FileText::FormsUTF8(bytes.first(cut)) ||
                !FileText::FormsUTF8(bytes.first(cut) + ' '))
                fail("UTF-8 cut where a field ends taken for another code", bytes, cut);
    }
    return 0;
}
