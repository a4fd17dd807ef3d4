// A later slip for a beneficiary that an earlier payment already has never takes that payment's
// account away: the earlier payment, with its beneficiary and the beneficiary's bank, stays as
// it was entered, and its order file is still written. Each pair of slip kinds that find the
// same beneficiary row, entered one after the other through the editing window.

#include "DemoEntry.h"
#include "clsDTATransfer.h"
#include "clsEZAGTransfer.h"
#include "ctlAUS.h"

#include <QDir>

namespace sharedbeneficiary {

using namespace demoentry;

const QString Iban = QStringLiteral("CH9300762011623852957");
const QString ForeignIban = QStringLiteral("AT611904300234573201");

// Red slip: the beneficiary's bank account behind the bank's postal account.
void redViaPostalAccount(FPayFrame&, QWidget* s) {
    type(s, "txtCRE_PostAccountNr", QStringLiteral("25-7000-6"));
    type(s, "txtCRE_BankAccountNr", Iban);
    type(s, "txtBNK_Name", QStringLiteral("Regionalbank Thalwil"));
    type(s, "txtBNK_Location", QStringLiteral("8800 Thalwil"));
    type(s, "txtCRE_Name", QStringLiteral("Garage Zürichsee"));
    type(s, "txtCRE_Location", QStringLiteral("8800 Thalwil"));
    type(s, "txtPAY_AmountCHF", QStringLiteral("120"));
    type(s, "txtAmountCents", QStringLiteral("05"));
}

// Red slip from the bank account: the same bank account by the bank's clearing number.
void redByClearing(FPayFrame&, QWidget* s) {
    type(s, "txtCRE_BankAccountNr", Iban);
    type(s, "txtBNK_ClearingNr", QStringLiteral("700"));
    type(s, "txtCRE_Name", QStringLiteral("Garage Zürichsee"));
    type(s, "txtCRE_Location", QStringLiteral("8800 Thalwil"));
    type(s, "txtPAY_AmountCHF", QStringLiteral("64"));
    type(s, "txtAmountCents", QStringLiteral("50"));
}

// Domestic bank transfer to the same bank account, at the bank of the clearing number.
demoentry::Fill transfer(const char* clearing) {
    return [=](FPayFrame&, QWidget* s) {
        type(s, "txtPAY_AmountCHF", QStringLiteral("75.00"));
        type(s, "txtCRE_BankAccountNr", Iban);
        type(s, "txtCRE_Name", QStringLiteral("Garage Zürichsee"));
        type(s, "txtCRE_Location", QStringLiteral("8800 Thalwil"));
        type(s, "txtBNK_ClearingNr", QLatin1String(clearing));
    };
}

void foreignCreditor(QWidget* s) {
    type(s, "txtCRE_Name", QStringLiteral("Wien Handel"));
    type(s, "txtCRE_Address1", QStringLiteral("Graben 1"));
    type(s, "txtCRE_Location", QStringLiteral("Wien"));
}

// Foreign slip from the bank account: the bank by clearing number and address, or by SWIFT.
demoentry::Fill foreignBank(bool swift) {
    return [=](FPayFrame&, QWidget* s) {
        auto* aus = qobject_cast<ctlAUS*>(s);
        ASSERT_NE(aus, nullptr);
        aus->ChooseCurrency(QStringLiteral("EUR"));
        type(s, "txtPAY_Amount", QStringLiteral("100"));
        type(s, "txtCRE_AccountNr", ForeignIban);
        foreignCreditor(s);
        aus->SetSwift(swift);
        if (swift) {
            type(s, "txtBNK_SWIFT", QStringLiteral("BKAUATWW"));
        } else {
            type(s, "txtBNK_ClearingNr", QStringLiteral("19043"));
            type(s, "txtBNK_Name", QStringLiteral("Bank Austria"));
            type(s, "txtBNK_Location", QStringLiteral("Wien"));
        }
    };
}

// Foreign slip from the postal account: to a postal account or a bank account abroad, or paid
// out in cash to the same beneficiary (found by name and address).
demoentry::Fill foreignPostal(QChar service) {
    return [=](FPayFrame&, QWidget* s) {
        auto* aus = qobject_cast<ctlAUS*>(s);
        ASSERT_NE(aus, nullptr);
        aus->ChooseService(service);
        aus->ChooseCountry(QStringLiteral("AT"));
        aus->ChooseCurrency(QStringLiteral("EUR"));
        type(s, "txtPAY_Amount", QStringLiteral("200"));
        foreignCreditor(s);
        if (service == u'P') {
            type(s, "txtCRE_AccountNr", QStringLiteral("AT-4711"));
        } else if (service == u'B') {
            type(s, "txtCRE_AccountNr", ForeignIban);
            type(s, "txtBNK_ClearingNr", QStringLiteral("12000"));
            type(s, "txtBNK_Name", QStringLiteral("UniCredit Bank Austria"));
            type(s, "txtBNK_Location", QStringLiteral("Wien"));
        }
    };
}

struct Slip {
    const char* tag;
    QString debitAccount;
    demoentry::Fill fill;
};

struct SharedPair {
    const char* name;
    Slip earlier;
    Slip later;
};

void PrintTo(const SharedPair& p, std::ostream* os) {
    *os << p.name;
}

QList<SharedPair> pairs() {
    const Slip redPostal{"ES", PostAccount, redViaPostalAccount};
    const Slip redBank{"ES", BankAccount, redByClearing};
    const Slip bank700{"BANK", BankAccount, transfer("700")};
    const Slip bank9901{"BANK", BankAccount, transfer("9901")};
    return {
        {"RedThenBank", redPostal, bank700},
        {"BankThenRed", bank700, redPostal},
        {"RedThenRedByClearing", redPostal, redBank},
        {"RedByClearingThenRed", redBank, redPostal},
        {"BankThenBankElsewhere", bank700, bank9901},
        {"ForeignByAddressThenBySwift",
         {"AUS", BankAccount, foreignBank(false)},
         {"AUS", BankAccount, foreignBank(true)}},
        {"ForeignBySwiftThenByAddress",
         {"AUS", BankAccount, foreignBank(true)},
         {"AUS", BankAccount, foreignBank(false)}},
        {"ForeignPostalBankThenBankBySwift",
         {"AUS", PostAccount, foreignPostal(u'B')},
         {"AUS", BankAccount, foreignBank(true)}},
        {"ForeignPostalAccountThenCash",
         {"AUS", PostAccount, foreignPostal(u'P')},
         {"AUS", PostAccount, foreignPostal(u'C')}},
    };
}

class EditPaymentsSharedBeneficiaryTest : public DemoEntry,
                                          public ::testing::TestWithParam<SharedPair> {
protected:
    void SetUp() override { DemoEntry::setUp(); }
    void TearDown() override { DemoEntry::tearDown(); }

    // The payment with its beneficiary and the beneficiary's bank, every column.
    QMap<QString, QString> paymentWithAccount(long id) {
        return row(QStringLiteral("SELECT * FROM (Payments LEFT JOIN Creditors ON "
                                  "PAY_CreditorId = CRE_Id) LEFT JOIN Banks ON CRE_BankId = "
                                  "BNK_Id WHERE PAY_Id = %1")
                       .arg(id));
    }
    // Puts the payment alone into a new order of its account's kind and writes its file;
    // the writer's refusal when it refuses, else empty.
    QString writeOrder(long id) {
        const bool postal =
            row(QStringLiteral("SELECT USD_BankId FROM Payments INNER JOIN UserDebitors ON "
                               "PAY_DebitorId = USD_DebitorId WHERE PAY_Id = %1")
                    .arg(id))
                .first() == QLatin1String("5:NULL");
        exec(QStringLiteral("INSERT INTO Orders (ORD_Id, ORD_ClientId, ORD_Description, "
                            "ORD_BuildDate, ORD_TotPayments, ORD_TotAmountCHF, ORD_State, "
                            "ORD_Type, ORD_FileName) VALUES (90, 1, 'Auftrag', "
                            "'2026-12-15 09:00:00', 1, 0, 1, %1, '')")
                 .arg(postal ? 1 : 0));
        exec(QStringLiteral("INSERT INTO SubOrders (SOD_Id, SOD_OrderId, SOD_DebitorId, "
                            "SOD_DueDate, SOD_CurrencyCode) SELECT 90, 90, PAY_DebitorId, "
                            "PAY_DueDate, 'CHF' FROM Payments WHERE PAY_Id = %1")
                 .arg(id));
        exec(QStringLiteral(
                 "UPDATE Payments SET PAY_SubOrderId = 90, PAY_State = 4 WHERE PAY_Id = %1")
                 .arg(id));
        EXPECT_TRUE(QDir(home.path()).mkpath(QStringLiteral("orders")));
        const QString file = home.file(QStringLiteral("orders/order.txt"));
        if (postal) {
            clsEZAGTransfer writer(db);
            writer.setShowProgress(false);
            if (writer.Transfer(file, 90, QDateTime(), QStringLiteral("501"),
                                QStringLiteral("\r\n"), true))
                return QString();
            return QStringLiteral("EZAG: ") + writer.LastErrorDescription();
        }
        clsDTATransfer writer(&db);
        writer.setShowProgress(false);
        if (writer.Transfer(file, QStringLiteral("MUSTR"), QStringLiteral("DEMO1"), 90,
                            QDateTime()))
            return QString();
        return QStringLiteral("DTA: ") + writer.lastFailure();
    }
};

TEST_P(EditPaymentsSharedBeneficiaryTest, EarlierPaymentKeepsItsAccount) {
    const SharedPair& p = GetParam();
    ScopedMessageAnswers answers;
    const long earlier = add(p.earlier.tag, p.earlier.debitAccount, p.earlier.fill);
    ASSERT_NE(earlier, 0) << messages(answers);
    const QMap<QString, QString> before = paymentWithAccount(earlier);
    const long later = add(p.later.tag, p.later.debitAccount, p.later.fill);
    ASSERT_NE(later, 0) << messages(answers);
    EXPECT_EQ(answers.count(), 0) << messages(answers);

    const QMap<QString, QString> after = paymentWithAccount(earlier);
    for (auto it = before.constBegin(); it != before.constEnd(); ++it)
        EXPECT_EQ(after.value(it.key()).toStdString(), it.value().toStdString())
            << it.key().toStdString();
    // The later payment has the account it was entered with as well.
    const QMap<QString, QString> laterRow = paymentWithAccount(later);
    EXPECT_EQ(laterRow.value(QStringLiteral("CRE_BankAccountNr")),
              before.value(QStringLiteral("CRE_BankAccountNr")));

    const QString refusal = writeOrder(earlier);
    EXPECT_TRUE(refusal.isEmpty()) << refusal.toStdString() << "\n" << messages(answers);
}

INSTANTIATE_TEST_SUITE_P(SlipPairs, EditPaymentsSharedBeneficiaryTest, ::testing::ValuesIn(pairs()),
                         [](const ::testing::TestParamInfo<SharedPair>& info) {
                             return std::string(info.param.name);
                         });

} // namespace sharedbeneficiary
