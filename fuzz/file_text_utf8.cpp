// The test that tells an imported file's UTF-8 from its Windows-1252. The character it finds is
// a well-formed UTF-8 one and the first it counts; text well-formed as UTF-8 forms UTF-8, and so
// does any piece of it cut where a fixed-width field ends.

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
        if (FileText::FindUTF8Character(bytes.first(at)) != -1)
            fail("a character found after an earlier one", bytes, at);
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
