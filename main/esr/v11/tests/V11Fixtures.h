#pragma once
// V11 records built field by field for the tests, and the credits written back in a form that
// does not share the reader's arithmetic.

#include <QByteArray>
#include <QList>
#include <QString>

namespace V11Fixtures {

// A transaction record: type "002" credit, "005" reversal, "102" ESR+ credit...; amounts in
// centimes (never negative: the sign is the type's third digit).
QByteArray credit(const char* type, const char* participant, const QString& reference,
                  long long centimes, const char* dueYYMMDD = "240304", long long feeCentimes = 0,
                  const char* microfilm = "000012345");
// A total record of a group.
QByteArray total(const char* participant, long long totalCentimes, long long count,
                 const char* fileYYMMDD, long long esrPlusCentimes = 0, char sign = '9');
// The records joined with a line end, and one after the last record.
QByteArray file(const QList<QByteArray>& records, const QByteArray& lineEnd = "\r\n");

// The file of the notes' three-record vector: a credit of 123.45, a reversal of 10.00 with a
// fee of 1.20 and their total record of 04.03.2024, participant 01-162-8.
QByteArray notesVector(const QByteArray& lineEnd = "\r\n");

// A whole file of one group as a bank sends it: `credits` credits of 01-162-8 (references 1,
// 2, ..., amounts 10.00, 10.01, ...) and their total record. reserve (9 characters) stands in
// each credit's unread positions 88-96.
QByteArray creditFile(int credits, const QByteArray& reserve = QByteArray(9, ' '));

// Accounts of a database made from the basic fixture: 1 postal 01-162-8 and 2 bank 01-200-2
// that the user may use, 3 of the same client that the user may not use, 4 of the other
// client.
inline constexpr const char* kAccounts =
    "UPDATE ESRInfo SET ESI_ESRNr='01-162-8' WHERE ESI_DebitorId=1;\n"
    "UPDATE ESRInfo SET ESI_ESRNr='01-200-2' WHERE ESI_DebitorId=2;\n"
    "INSERT INTO ESRInfo (ESI_DebitorId, ESI_ESRNr) VALUES (3, '01-300-3'), (4, '01-400-4');\n"
    "";
// The session's accounts of the user, filled once the database is open.
inline constexpr const char* kUserDebitors =
    "INSERT INTO UserDebitors (USD_DebitorId, USD_ClientId, USD_ContractId, USD_BankId, "
    "USD_AccountNr, USD_Description1, USD_Right) SELECT DEB_Id, DEB_ClientId, DEB_ContractId, "
    "DEB_BankId, DEB_AccountNr, DEB_Description1, 3 FROM Debitors WHERE DEB_Id IN (1, 2);";

} // namespace V11Fixtures
