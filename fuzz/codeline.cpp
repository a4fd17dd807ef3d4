// Coding lines as typed or read by a reader pen into the red and the blue slip. A line that
// is accepted fills the slip's boxes; what it puts there must pass the slip's own checks
// (account, reference) and show the amount the line carries.

#include "CodeLine.h"
#include "FuzzLocale.h"
#include "ScopedLocaleOverride.h"
#include "Variant.h"
#include "modCheck.h"

#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void fail(const char* what, const QString& line, const QString& box) {
    std::fprintf(stderr, "%s: line \"%s\", box \"%s\"\n", what, line.toUtf8().constData(),
                 box.toUtf8().constData());
    std::abort();
}

void checkFilling(const QString& line, const CodeLine::Parts& parts, int slip) {
    const CodeLine::Filling filling = CodeLine::FillingOf(parts, slip, 24);
    if (slip != CodeLine::SlipBlue)
        return;
    QString account = filling.PostAccountNr;
    if (!account.isEmpty() && !modCheck::CheckPostAccountNr(account, slip))
        fail("the account put into the slip is refused", line, filling.PostAccountNr);
    QString reference = filling.ReferenceOrBankAccount;
    if (!reference.isEmpty() && !modCheck::CheckESRReference(reference, account))
        fail("the reference put into the slip is refused", line, filling.ReferenceOrBankAccount);
    if (!filling.AmountOrClearingNr.isEmpty()) {
        const qint64 hundredths = modCheck::DigitsOnly(parts.AmountOrClearingNr).toLongLong();
        if (modCheck::AmountValue(Variant(filling.AmountOrClearingNr)) !=
            Currency::fromRaw(hundredths * 100))
            fail("the amount put into the slip reads as another amount", line,
                 filling.AmountOrClearingNr);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    ScopedLocaleOverride locale(fuzzLocale(data[0]));
    const QString line =
        QString::fromUtf8(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));

    for (int slip : {CodeLine::SlipBlue, CodeLine::SlipRed, CodeLine::SlipGreen}) {
        CodeLine::Parts parts;
        const CodeLine::CheckResult result = CodeLine::CheckCodeLine(line, slip, QString(), parts);
        CodeLine::Parts other;
        (void)CodeLine::CheckCodeLine(line, slip, QStringLiteral("01-162-8"), other);
        // A line and its normalised form get the same answer: a reader pen's blanks carry no
        // meaning.
        QString normalised = line;
        int kind = 0;
        CodeLine::ParseCodeLine(normalised, kind, slip);
        CodeLine::Parts normalisedParts;
        if (CodeLine::CheckCodeLine(normalised, slip, QString(), normalisedParts) != result)
            fail("the normalised line gets another answer", line, normalised);
        // Only valid lines go on: the euro-slip answer is a refusal with its own message.
        if (result != CodeLine::CheckResult::Valid)
            continue;
        QString again = normalised;
        int kindAgain = 0;
        if (!CodeLine::ParseCodeLine(again, kindAgain, slip) || kindAgain != kind ||
            again != normalised)
            fail("a normalised line is not accepted again", line, normalised);
        checkFilling(line, parts, slip);
    }
    return 0;
}
