#pragma once
// One record of a V11 credit file, as the reader takes it apart: a transaction record (one
// credit) or the total record that closes a group. Positions are those of the 100-character
// layout; a record whose numeric positions do not hold digits, or whose dates are impossible,
// is not a record (the file is refused, never partly read).

#include "Currency.h"

#include <QByteArray>
#include <QDate>
#include <QString>

#include <cstdint>

struct V11Record {
    bool total = false;  // "99" in positions 1-2
    QByteArray raw;      // the record as framed, at least 100 characters
    int number = 0;      // 1-based among the file's framed records (0: not from a file)
    QString participant; // positions 4-12 in display form ("01-162-8")
    // Transaction record
    QString transactionType;   // positions 1-3
    QString referenceNr;       // 13-39, digits only, leading zeros removed
    Currency amount;           // 40-49, signed
    QString transmitReference; // 50-59
    QDate transmitDate;        // 60-65
    QDate confirmDate;         // 66-71
    QDate dueDate;             // 72-77
    QString microFilmNr;       // 78-86 without leading zeros
    QString rejectCode;        // 87
    Currency costAmount;       // 97-100, signed
    // Total record
    Currency totalAmount;  // 40-51, signed
    int64_t count = 0;     // 52-63
    QDate fileDate;        // 64-69
    Currency esrPlusCosts; // 79-87, never negative

    // Takes a framed record apart; false with the reason when it is not a V11 record.
    static bool Parse(const QByteArray& raw, V11Record& out, QString* why = nullptr);
    // YYMMDD: 00-29 are 2000-2029, 30-99 1930-1999; an invalid date when impossible or not
    // six digits.
    static QDate ParseDate(const QByteArray& yymmdd);
};
Q_DECLARE_TYPEINFO(V11Record, Q_RELOCATABLE_TYPE);
