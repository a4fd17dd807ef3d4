// The detail text of the current ready payment: who entered, signed and released it, or the
// orderer and the beneficiary's bank.

#include "PaymentDetail.h"
#include "DispatchTestSupport.h"
#include "JetRecordset.h"
#include "modGlobalPayments.h"

#include <gtest/gtest.h>

using dispatchtest::DispatchFixture;
using PaymentDetail::Signature;

namespace {

// Baseline record for the first test, whose expected strings are built from these values:
// accountNr and accountDescription, for example, become "CH23 (Bank)". hasRow keeps its default;
// only the case without a payment sets it to false.
PaymentDetail::Fields payment() {
    PaymentDetail::Fields f;
    f.type = 2;
    f.accountNr = "CH23";
    f.accountDescription = "Bank";
    f.debitorName = "Muster AG";
    f.debitorZip = 8001;
    f.debitorCity = "Zürich";
    f.creditorHasBank = true;
    f.bankName = "ZKB";
    f.bankAddress1 = "Bahnhofstrasse 9";
    f.bankZip = 8001;
    f.bankCity = "Zürich";
    return f;
}

// The blank appended to the name shows up in the expected texts: "Hans Müller \t am" has it before
// the tab, and the second releaser reads "E F  am" with two blanks.
Signature sig(const char* who, long right) {
    return Signature{QString::fromUtf8(who) + ' ', "01.04.2024", right};
}

} // namespace

TEST(PaymentDetail, LinesFollowTheSignatures) {
    DispatchFixture f; // German texts
    const QString head = "\tZahlungsart:\tESR blau\r\n\tBelastung: CH23 (Bank)\t\r\n";
    struct Case {
        QList<Signature> signatures;
        QString tail;
    };
    // The first signature names who entered the payment. Right 1 alone releases nothing, so the
    // bank line stays. Rights 1 and 3 name only the second person as releaser, rights 2 and 2 name
    // both, and a single right 3 makes one person enter and release.
    const Case cases[] = {
        {{},
         "\tAuftraggeber:\tMuster AG, 8001 Zürich\r\n\tBank des Begünst.:\tZKB Bahnhofstrasse "
         "9, 8001 Zürich"},
        {{sig("Hans Müller", 1)},
         "\tErfasst von: Hans Müller \t am 01.04.2024\r\n\tBank des Begünst.:\tZKB Bahnhofstrasse "
         "9, 8001 Zürich"},
        {{sig("Hans Müller", 1), sig("Ruth Berger", 3)},
         "\tErfasst von: Hans Müller \t am 01.04.2024\r\n\tFreigegeben von: Ruth Berger \t am "
         "01.04.2024"},
        {{sig("Hans Müller", 2), sig("Ruth Berger", 2)},
         "\tErfasst von: Hans Müller \t am 01.04.2024\r\n\tFreigegeben von: Hans Müller \t am "
         "01.04.2024 und Ruth Berger  am 01.04.2024"},
        {{sig("A B", 1), sig("C D", 2), sig("E F", 3)},
         "\tErfasst von: A B \t am 01.04.2024\r\n\tFreigegeben von: C D \t am 01.04.2024 und E F  "
         "am 01.04.2024"},
        {{sig("Hans Müller", 3)},
         "\tErfasst von: Hans Müller \t am 01.04.2024\r\n\tFreigegeben von: Hans Müller \t am "
         "01.04.2024"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tail.toStdString());
        EXPECT_EQ(PaymentDetail::Text(payment(), c.signatures), head + c.tail);
    }
    // A bank known only by its SWIFT code.
    PaymentDetail::Fields swift = payment();
    // The bank's address, ZIP and city stay filled, so the endsWith check also proves that no
    // address follows the SWIFT code.
    swift.bankName.clear();
    swift.bankSwift = "DEUTDEFF";
    EXPECT_TRUE(PaymentDetail::Text(swift, {}).endsWith("\tBank des Begünst.:\tSWIFT: DEUTDEFF"));
    // No payment at all.
    PaymentDetail::Fields none;
    none.hasRow = false;
    EXPECT_EQ(PaymentDetail::Text(none, {}),
              "\tZahlungsart:\t\r\n\tBelastung: \t\r\n\tAuftraggeber:\r\n");
}

TEST(PaymentDetail, ReadsTheRowAndItsSignatures) {
    DispatchFixture f;
    std::shared_ptr<JetRecordset> rs;
    modGlobal::OpenPaymentsRecordset(rs, "PAY_Id", "PAY_Id=3", 2);
    ASSERT_TRUE(rs);
    ASSERT_FALSE(rs->IsEOF());
    const QString text = PaymentDetail::GetPaymentDetail(f.db, rs);
    // The compared prefix stops before the date of entry, so the test does not depend on the day
    // the fixture gives payment 3. The bank is looked for separately, further on in the text.
    EXPECT_TRUE(text.startsWith("\tZahlungsart:\tBANK\r\n\tBelastung: CH23 0070 0110 0123 4567 8 "
                                "(Bankkonto CHF)\t\r\n\tErfasst von: Hans Müller \t am "))
        << text.toStdString();
    EXPECT_TRUE(text.contains("Zürcher Kantonalbank Bahnhofstrasse 9, 8001 Zürich"));
}
