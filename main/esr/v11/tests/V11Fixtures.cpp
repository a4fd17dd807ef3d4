/*
 * Builds V11 records and joins them into whole files held in memory. The record builders append
 * their fields from left to right, so a field's position follows from the lengths before it, and
 * file puts a line end after each record. creditFile combines these and keeps the running sum its
 * total record needs, while notesVector spells its records out as fixed text, independent of the
 * field builders.
 */
#include "V11Fixtures.h"

namespace V11Fixtures {

namespace {

// Pads with zeros on the left. A number wider than the field loses its last digits, not its first:
// 12345 in width 3 gives 123. A minus sign would land behind the zeros, so values must not be
// negative.
QByteArray digits(long long value, int width) {
    return QByteArray::number(value).rightJustified(width, '0', true);
}

} // namespace

// The char arguments go in as given: type needs 3 characters, participant 9, dueYYMMDD 6 and
// microfilm 9, or each later field shifts.
QByteArray credit(const char* type, const char* participant, const QString& reference,
                  long long centimes, const char* dueYYMMDD, long long feeCentimes,
                  const char* microfilm) {
    QByteArray r;
    r += type;                                                        // 1-3
    r += participant;                                                 // 4-12
    r += reference.toLatin1().rightJustified(27, '0', true);          // 13-39
    // Whole units and centimes are padded separately: 12345 gives 00000123 and 45.
    r += digits(centimes / 100, 8) + digits(centimes % 100, 2);       // 40-49
    r += "0000000001";                                                // 50-59
    r += "240301";                                                    // 60-65
    r += "240302";                                                    // 66-71
    r += dueYYMMDD;                                                   // 72-77
    r += microfilm;                                                   // 78-86
    r += "0";                                                         // 87
    r += QByteArray(9, ' ');                                          // 88-96
    r += digits(feeCentimes / 100, 2) + digits(feeCentimes % 100, 2); // 97-100
    return r;
}

QByteArray total(const char* participant, long long totalCentimes, long long count,
                 const char* fileYYMMDD, long long esrPlusCentimes, char sign) {
    QByteArray r("99");
    r += sign;                                                                // 1-3
    r += participant;                                                         // 4-12
    r += QByteArray(27, ' ');                                                 // 13-39
    r += digits(totalCentimes / 100, 10) + digits(totalCentimes % 100, 2);    // 40-51
    r += digits(count, 12);                                                   // 52-63
    r += fileYYMMDD;                                                          // 64-69
    r += QByteArray(9, ' ');                                                  // 70-78
    r += digits(esrPlusCentimes / 100, 7) + digits(esrPlusCentimes % 100, 2); // 79-87
    r += QByteArray(13, ' ');                                                 // 88-100
    return r;
}

QByteArray file(const QList<QByteArray>& records, const QByteArray& lineEnd) {
    QByteArray out;
    for (const QByteArray& r : records)
        out += r + lineEnd;
    return out;
}

QByteArray notesVector(const QByteArray& lineEnd) {
    // Two adjacent literals form one record of 60 + 40 characters; a comma stands only between
    // records.
    return file({"002010001628012345612345678901234567890000001234500000000012"
                 "403012403022403040000123450         0000",
                 "005010001628012345612345678901234567890000000100000000000022"
                 "403012403022403040000000000         0120",
                 "992010001628                           000000011345000000000"
                 "002240304         000000000             "},
                lineEnd);
}

QByteArray creditFile(int credits, const QByteArray& reserve) {
    QList<QByteArray> records;
    long long sum = 0;
    for (int i = 0; i < credits; ++i) {
        QByteArray record = credit("002", "010001628", QString::number(i + 1), 1000 + i);
        // Index 87 is position 88. The reserve is padded or cut to nine characters, so the fee
        // behind it stays at 97-100.
        records << record.replace(87, 9, reserve.leftJustified(9, ' ', true));
        sum += 1000 + i;
    }
    // Three credits add up to 1000 + 1001 + 1002 = 3003 centimes, with a count of 3.
    records << total("010001628", sum, credits, "240304");
    return file(records);
}

} // namespace V11Fixtures
