#pragma once
// The detail text under the ready payments: kind and debit account of the current payment,
// then who entered, signed and released it, or, without signatures, the orderer and the
// beneficiary's bank. Lines start with a tab; label and value are split by a tab.

#include <QList>
#include <QString>

#include <memory>

class JetRecordset;
class clsDatabase;

namespace PaymentDetail {

struct Signature {
    QString signer; // first name, blank, name, blank
    QString date;   // short date
    long right = 0; // 1, 2 or 3
};

// What the text is made of, read from the payment's row.
struct Fields {
    bool hasRow = true;
    long type = 0;
    QString accountNr;
    QString accountDescription;
    QString debitorName;
    long debitorZip = 0;
    QString debitorCity;
    bool creditorHasBank = false;
    QString bankName;
    QString bankSwift;
    QString bankAddress1;
    long bankZip = 0;
    QString bankCity;
};

QString KindText(long type);
QString Text(const Fields& fields, const QList<Signature>& signatures);

// Reads the fields of the recordset's current row and the payment's signatures; an empty or
// closed recordset gives the text of no payment.
QString GetPaymentDetail(clsDatabase& db, const std::shared_ptr<JetRecordset>& rs);

} // namespace PaymentDetail
