#include "V11Record.h"

#include "FileText.h"
#include "modCheck.h"

namespace {

bool allDigits(const QByteArray& text) {
    return FileText::IsDigits(text);
}

// Positions are 1-based as in the layout; the record holds at least 100 characters.
QByteArray cut(const QByteArray& raw, int first, int length) {
    return raw.mid(first - 1, length);
}

bool digits(const QByteArray& raw, int first, int length, int64_t& value) {
    if (first < 1 || first - 1 + length > raw.size())
        return false;
    const std::optional<int64_t> v =
        FileText::DigitsValue(QByteArrayView(raw).sliced(first - 1, length));
    if (!v)
        return false;
    value = *v;
    return true;
}

// Francs and centimes as one exact amount; false when either holds other than digits.
bool readAmount(const QByteArray& raw, int francsAt, int francsLength, Currency& out) {
    int64_t francs = 0;
    int64_t centimes = 0;
    if (!digits(raw, francsAt, francsLength, francs) ||
        !digits(raw, francsAt + francsLength, 2, centimes))
        return false;
    out = Currency::fromRaw(francs * Currency::Scale + centimes * (Currency::Scale / 100));
    return true;
}

QDate dateAt(const QByteArray& raw, int first) {
    int64_t v = 0;
    if (!digits(raw, first, 6, v))
        return QDate();
    const int yy = int(v / 10000);
    return QDate(yy < 30 ? 2000 + yy : 1900 + yy, int(v / 100 % 100), int(v % 100));
}

// The display form of a participant number; the records of a file share a few numbers.
QString participantOf(const QByteArray& digits9) {
    thread_local QByteArray lastDigits;
    thread_local QString lastForm;
    if (digits9 != lastDigits) {
        lastForm = modCheck::FormatPostAccountNr(QString::fromLatin1(digits9), 2);
        lastDigits = digits9;
    }
    return lastForm;
}

// No text field of a record holds a control character; a copy or a disk that damaged the file
// does.
bool hasControlByte(const QByteArray& text) {
    return FileText::FindControlByte(text) >= 0;
}

bool fail(QString* why, const QString& reason) {
    if (why)
        *why = reason;
    return false;
}

} // namespace

QDate V11Record::ParseDate(const QByteArray& yymmdd) {
    if (yymmdd.size() != 6)
        return QDate();
    return dateAt(yymmdd, 1);
}

bool V11Record::Parse(const QByteArray& raw, V11Record& out, QString* why) {
    out = V11Record();
    out.raw = raw;
    out.total = raw.startsWith("99");
    // A total record's positions from 88 on are not read: blanks trimmed off there by an
    // editor do no harm.
    if (out.total && raw.size() >= 87 && raw.size() < 100)
        out.raw = raw + QByteArray(100 - raw.size(), ' ');
    if (out.raw.size() < 100)
        return fail(why, QStringLiteral("record shorter than 100 characters"));
    if (out.raw.size() > 100 && !out.raw.mid(100).trimmed().isEmpty())
        return fail(why, QStringLiteral("record longer than 100 characters"));
    const QByteArray& r = out.raw;
    const bool negative = r.at(2) == '5';

    const QByteArray participant = cut(r, 4, 9);
    if (!allDigits(participant))
        return fail(why, QStringLiteral("participant number is not 9 digits"));
    out.participant = participantOf(participant);

    if (out.total) {
        if (hasControlByte(cut(r, 3, 1)))
            return fail(why, QStringLiteral("sign holds a control character"));
        if (!readAmount(r, 40, 10, out.totalAmount))
            return fail(why, QStringLiteral("total amount is not digits"));
        if (negative)
            out.totalAmount = -out.totalAmount;
        if (!digits(r, 52, 12, out.count))
            return fail(why, QStringLiteral("count is not digits"));
        out.fileDate = dateAt(r, 64);
        if (!out.fileDate.isValid())
            return fail(why, QStringLiteral("file date is not a date"));
        if (!readAmount(r, 79, 7, out.esrPlusCosts))
            return fail(why, QStringLiteral("costs are not digits"));
        return true;
    }

    const QByteArray type = cut(r, 1, 3);
    if (!allDigits(type))
        return fail(why, QStringLiteral("transaction type is not digits"));
    out.transactionType = QString::fromLatin1(type);
    // The reference is right-aligned: digits, blanks only before them. A blank among the digits
    // or after them stands where a digit was lost.
    const QByteArrayView referenceField = QByteArrayView(r).sliced(12, 27);
    std::optional<QByteArrayView> reference = FileText::DigitsAfterBlanks(referenceField);
    if (!reference && !FileText::IsBlank(referenceField)) {
        // Told by the first character after the leading blanks that is no digit.
        qsizetype at = 0;
        while (referenceField[at] == ' ')
            ++at;
        while (referenceField[at] >= '0' && referenceField[at] <= '9')
            ++at;
        return fail(why, referenceField[at] == ' '
                             ? QStringLiteral("reference number holds a blank among its digits")
                             : QStringLiteral("reference number holds other than digits"));
    }
    QByteArrayView written = reference ? *reference : QByteArrayView();
    while (!written.isEmpty() && written.front() == '0')
        written = written.sliced(1);
    out.referenceNr = QString::fromLatin1(written);
    if (!readAmount(r, 40, 8, out.amount))
        return fail(why, QStringLiteral("amount is not digits"));
    const QByteArray transmitReference = cut(r, 50, 10);
    if (hasControlByte(transmitReference))
        return fail(why, QStringLiteral("transmission reference holds a control character"));
    out.transmitReference = FileText::FromWindows1252(transmitReference);
    out.transmitDate = dateAt(r, 60);
    out.confirmDate = dateAt(r, 66);
    out.dueDate = dateAt(r, 72);
    if (!out.transmitDate.isValid() || !out.confirmDate.isValid() || !out.dueDate.isValid())
        return fail(why, QStringLiteral("a date is not a date"));
    int64_t microfilm = 0;
    if (!digits(r, 78, 9, microfilm))
        return fail(why, QStringLiteral("microfilm number is not digits"));
    out.microFilmNr = microfilm ? QString::number(microfilm) : QString();
    const QByteArray rejectCode = cut(r, 87, 1);
    if (hasControlByte(rejectCode))
        return fail(why, QStringLiteral("reject code holds a control character"));
    out.rejectCode = FileText::FromWindows1252(rejectCode);
    // Not read, but the record's text all the same.
    if (hasControlByte(cut(r, 88, 9)))
        return fail(why, QStringLiteral("reserve field holds a control character"));
    if (!readAmount(r, 97, 2, out.costAmount))
        return fail(why, QStringLiteral("costs are not digits"));
    if (negative) {
        out.amount = -out.amount;
        out.costAmount = -out.costAmount;
    }
    return true;
}
