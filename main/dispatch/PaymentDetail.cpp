/*
 * Builds the text for one payment in two stages: GetPaymentDetail reads the current row and its
 * signatures into plain values, and Text turns those into wording without touching the database.
 * Text chooses the closing lines by how many signatures there are and which rights they carry. A
 * missing row, or a JetError while reading, gives the text of no payment instead of a half-read
 * one.
 */
#include "PaymentDetail.h"

#include "DispatchQueries.h"
#include "JetError.h"
#include "JetRecordset.h"
#include "MDateFunctions.h"
#include "clsDatabase.h"
#include "modCheck.h"
#include "modCheckZipCity.h"
#include "modResourceString.h"

using modResourceString::GetResText;
using modResourceString::GetResTextArgs;

namespace PaymentDetail {

namespace {

const QString Tab = QStringLiteral("\t");
const QString NewLine = QStringLiteral("\r\n");

// The zip is narrowed to 16 bits, so a value out of range is passed as 0: 8001 goes through
// unchanged, while 70000 would wrap to 4464 without the test.
QString zipCity(long zip, const QString& city) {
    QString text;
    modCheck::ComposeZipCity(text, int16_t(zip >= -32768 && zip <= 32767 ? zip : 0), city);
    return text;
}

// The tab travels inside the %1 value, so it follows the signer wherever the resource text places
// him.
QString phrase(int16_t number, const Signature& s) {
    return GetResTextArgs(number, {{QStringLiteral("%1"), Variant(s.signer + Tab)},
                                   {QStringLiteral("%2"), Variant(s.date)}});
}

// Only the first signer's value ends in a tab; the second pair adds no further column.
QString both(const Signature& a, const Signature& b) {
    return GetResTextArgs(1295, {{QStringLiteral("%1"), Variant(a.signer + Tab)},
                                 {QStringLiteral("%2"), Variant(a.date)},
                                 {QStringLiteral("%3"), Variant(b.signer)},
                                 {QStringLiteral("%4"), Variant(b.date)}});
}

QString text(JetRecordset& rs, const char* name) {
    const Variant v = rs.Value(QString::fromLatin1(name));
    return v.isNull() ? QString() : v.toString();
}

// Null reads as 0, so a null right looks like an absent signature to the tests of the rights in
// Text.
long number(JetRecordset& rs, const char* name) {
    const Variant v = rs.Value(QString::fromLatin1(name));
    return v.isNull() ? 0 : long(v.toLong());
}

} // namespace

// A type outside 1 to 8, such as the 0 read from a null PAY_Type, gives an empty string, and the
// first line of the text then ends after its tab.
QString KindText(long type) {
    switch (type) {
    case 1:
        return GetResText(1372);
    case 6:
        return GetResText(1373);
    case 2:
        return GetResText(1374);
    case 7:
        return GetResText(1363);
    case 8:
        return GetResText(1375);
    case 3:
        return GetResText(1384);
    case 4:
        return GetResText(1361);
    case 5:
        return GetResText(1362);
    default:
        return QString();
    }
}

// The first matching test on the rights decides the ending, so the order of the tests matters.
// Rights 1 then 2 give the head, the entered line for the first signature and phrase 1293 for the
// second; a single right 2 gives the entered line and phrase 1293, both for the first.
QString Text(const Fields& f, const QList<Signature>& signatures) {
    if (!f.hasRow)
        return Tab + GetResText(1296) + Tab + NewLine + Tab +
               GetResTextArgs(1291, {{QStringLiteral("%1"), Variant(Tab)}}) + NewLine + Tab +
               GetResText(1117) + NewLine;
    const long n = signatures.size();
    // An IBAN is read in groups of four.
    const QString account =
        modCheck::FormatIBAN(f.accountNr) + QStringLiteral(" (") + f.accountDescription + u')';
    QString orderer;
    if (n == 0)
        orderer = Tab + GetResText(1117) + Tab + f.debitorName + QStringLiteral(", ") +
                  zipCity(f.debitorZip, f.debitorCity);
    QString bank;
    // With two or more signatures the bank stays empty. The SWIFT code stands in only when the
    // bank has no name.
    if (n <= 1 && f.creditorHasBank) {
        if (!f.bankSwift.isEmpty() && f.bankName.isEmpty())
            bank = Tab + GetResText(1290) + Tab + QStringLiteral("SWIFT: ") + f.bankSwift;
        else
            bank = Tab + GetResText(1290) + Tab + f.bankName + u' ' + f.bankAddress1 +
                   QStringLiteral(", ") + zipCity(f.bankZip, f.bankCity);
    }
    const QString head = Tab + GetResText(1296) + Tab + KindText(f.type) + NewLine + Tab +
                         GetResTextArgs(1291, {{QStringLiteral("%1"), Variant(account + Tab)}}) +
                         NewLine;
    // Positions past the end of the list count as right 0, which spares the tests below any size
    // check.
    auto right = [&](int i) { return i < n ? signatures.at(i).right : 0; };
    const long r1 = right(0), r2 = right(1), r3 = right(2);
    const QString entered = n > 0 ? Tab + phrase(1292, signatures.at(0)) + NewLine : QString();
    // This has to come first: rights 1, 2, 3 would also match the next test, which leaves out the
    // third signature.
    if (r3 > 0)
        return head + entered + Tab + both(signatures.at(1), signatures.at(2));
    if (r1 == 1 && r2 == 2)
        return head + entered + Tab + phrase(1293, signatures.at(1));
    if (r1 == 1 && r2 == 3)
        return head + entered + Tab + phrase(1294, signatures.at(1));
    // The first signature appears twice here, in the entered line and again in the pair with the
    // second.
    if (r1 == 2 && r2 > 0)
        return head + entered + Tab + both(signatures.at(0), signatures.at(1));
    if (r1 == 1 && r2 == 0)
        return head + entered + bank;
    if (r1 == 2 && r2 == 0)
        return head + entered + Tab + phrase(1293, signatures.at(0));
    if (r1 == 3 && r2 == 0)
        return head + entered + Tab + phrase(1294, signatures.at(0));
    // Without signatures all three rights are 0 and no test above matches, so the orderer and the
    // bank follow the head.
    return head + orderer + NewLine + bank;
}

QString GetPaymentDetail(clsDatabase& db, const std::shared_ptr<JetRecordset>& rs) {
    Fields f;
    QList<Signature> signatures;
    if (!rs || !rs->IsOpen() || rs->IsEOF() || rs->IsBOF()) {
        f.hasRow = false;
        return Text(f, signatures);
    }
    try {
        f.type = number(*rs, "PAY_Type");
        f.accountNr = text(*rs, "USD_AccountNr");
        f.accountDescription = text(*rs, "USD_Description1");
        f.debitorName = text(*rs, "USD_Name");
        f.debitorZip = number(*rs, "USD_ZIP");
        f.debitorCity = text(*rs, "USD_City");
        f.creditorHasBank = !rs->Value(QStringLiteral("CRE_BankID")).isNull();
        f.bankName = text(*rs, "BNKCRE_NAME");
        f.bankSwift = text(*rs, "BNKCRE_SWIFT");
        f.bankAddress1 = text(*rs, "BNKCRE_Address1");
        f.bankZip = number(*rs, "BNKCRE_ZIP");
        f.bankCity = text(*rs, "BNKCRE_City");
        const int32_t id = int32_t(number(*rs, "PAY_Id"));
        std::shared_ptr<JetRecordset> sig;
        // Only the first three signatures make the text; a failed read shows none.
        if (db.OpenRecordset(sig, DispatchQueries::SignaturesQuery(id), 4)) {
            // Text goes by position and takes the first signature as the one who entered the
            // payment, so it relies on the row order that SignaturesQuery delivers.
            while (!sig->IsEOF() && signatures.size() < 3) {
                Signature s;
                s.signer = text(*sig, "USR_FirstName") + u' ' + text(*sig, "USR_Name") + u' ';
                s.date = MDateFunctions::FormatDate(sig->Value(QStringLiteral("SIG_TimeStamp")));
                s.right = number(*sig, "SIG_AuthorisationRight");
                signatures.append(s);
                sig->MoveNext();
            }
            sig->Close();
        }
    } catch (const JetError&) {
        // Text returns before it looks at any other field once hasRow is false, so values read
        // before the error do not show.
        f.hasRow = false;
        return Text(f, {});
    }
    return Text(f, signatures);
}

} // namespace PaymentDetail
