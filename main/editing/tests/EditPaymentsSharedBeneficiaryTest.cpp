// A later slip for a beneficiary that an earlier payment already has never takes that payment's
// account away: the earlier payment, with its beneficiary and the beneficiary's bank, stays as
// it was entered, and its order file is still written. Each pair of slip kinds that find the
// same beneficiary row, entered one after the other through the editing window.

#include "DemoEntry.h"
#include "clsDTATransfer.h"
#include "clsEZAGTransfer.h"
#include "ctlAUS.h"

#include <QDir>
#include <QFile>

#include <algorithm>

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

// Red slip from the bank account to a bank of the bank list by its clearing number: the slip
// fills the bank's boxes from the list.
demoentry::Fill redAtBank(const char* clearing, const char* iban, const char* name) {
    return [=](FPayFrame&, QWidget* s) {
        type(s, "txtCRE_BankAccountNr", QLatin1String(iban));
        type(s, "txtBNK_ClearingNr", QLatin1String(clearing));
        type(s, "txtCRE_Name", QString::fromUtf8(name));
        type(s, "txtCRE_Location", QStringLiteral("1207 Genève"));
        type(s, "txtPAY_AmountCHF", QStringLiteral("310"));
        type(s, "txtAmountCents", QStringLiteral("00"));
    };
}

demoentry::Fill transferAtBank(const char* clearing, const char* iban, const char* name) {
    return [=](FPayFrame&, QWidget* s) {
        type(s, "txtPAY_AmountCHF", QStringLiteral("420.00"));
        type(s, "txtCRE_BankAccountNr", QLatin1String(iban));
        type(s, "txtCRE_Name", QString::fromUtf8(name));
        type(s, "txtCRE_Location", QStringLiteral("1207 Genève"));
        type(s, "txtBNK_ClearingNr", QLatin1String(clearing));
    };
}

// Foreign slip to another beneficiary of Bank Austria (clearing 19043) at the given place; from
// the postal account through its bank service, else from the bank account.
demoentry::Fill austrianBankAt(bool postal, const char* place, const char* iban, const char* name,
                               bool swift = false) {
    return [=](FPayFrame&, QWidget* s) {
        auto* aus = qobject_cast<ctlAUS*>(s);
        ASSERT_NE(aus, nullptr);
        if (postal) {
            aus->ChooseService(u'B');
            aus->ChooseCountry(QStringLiteral("AT"));
        }
        aus->ChooseCurrency(QStringLiteral("EUR"));
        type(s, "txtPAY_Amount", QStringLiteral("150"));
        type(s, "txtCRE_AccountNr", QLatin1String(iban));
        type(s, "txtCRE_Name", QLatin1String(name));
        type(s, "txtCRE_Location", QStringLiteral("Wien"));
        type(s, "txtBNK_ClearingNr", QStringLiteral("19043"));
        if (swift) {
            aus->SetSwift(true);
            type(s, "txtBNK_SWIFT", QStringLiteral("BKAUATWW"));
        } else {
            type(s, "txtBNK_Name", QStringLiteral("Bank Austria"));
            type(s, "txtBNK_Location", QLatin1String(place));
        }
    };
}

// Blue slip of the same participant, with the name given.
demoentry::Fill blueSlip(const char* name) {
    return [=](FPayFrame& f, QWidget* s) {
        f.SetChkOCRValue(1);
        QApplication::processEvents();
        auto* line = s->findChild<QLineEdit*>(QStringLiteral("txtCodeLine"));
        ASSERT_NE(line, nullptr);
        QTest::keyClicks(line,
                         QStringLiteral("0100000012505>210000000003139471430009017+ 010001628>"));
        QTest::keyClick(line, Qt::Key_Return);
        QApplication::processEvents();
        type(s, "txtCRE_Name", QLatin1String(name));
        type(s, "txtCRE_Location", QStringLiteral("8001 Zürich"));
    };
}

demoentry::Fill instruction(const char* amount) {
    return [=](FPayFrame&, QWidget* s) {
        type(s, "txtPAY_AmountCHF", QLatin1String(amount));
        type(s, "txtCRE_Name", QStringLiteral("Anna Weber"));
        type(s, "txtCRE_Address2", QStringLiteral("Dorfstrasse 3"));
        type(s, "txtCRE_Location", QStringLiteral("8143 Stallikon"));
    };
}

demoentry::Fill cheque(const char* amount) {
    return [=](FPayFrame&, QWidget* s) {
        type(s, "txtPAY_Amount", QLatin1String(amount));
        type(s, "txtCRE_Name", QStringLiteral("Paul Frei"));
        type(s, "txtCRE_Address1", QStringLiteral("Quaderstrasse 7"));
        type(s, "txtCRE_Location", QStringLiteral("7000 Chur"));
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
    QString writeOrder(long id, const QString& name = QStringLiteral("order.txt")) {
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
        const QString file = home.file(QStringLiteral("orders/") + name);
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
    QByteArray orderBytes(long id, const QString& name);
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

// Every slip kind after an earlier payment (with its template) that shares its beneficiary,
// its bank or a row of the bank list; without an earlier payment, the bank list alone.
QList<SharedPair> sharedRowPairs() {
    QList<SharedPair> rows = pairs();
    const Slip none{nullptr, QString(), {}};
    // "Crédit Agricole Financements (Suisse) SA": longer than the bank boxes hold.
    const char* longName = "8243";
    const char* iban1 = "CH5604835012345678009";
    const char* iban2 = "CH4431999123000889012";
    rows << SharedPair{"BankListRedFromBank",
                       none,
                       {"ES", BankAccount, redAtBank(longName, iban1, "Atelier Rhône")}};
    rows << SharedPair{"BankListTransferFromBank",
                       none,
                       {"BANK", BankAccount, transferAtBank(longName, iban1, "Atelier Rhône")}};
    rows << SharedPair{"BankListTransferFromPostal",
                       none,
                       {"BANK", PostAccount, transferAtBank(longName, iban1, "Atelier Rhône")}};
    rows << SharedPair{"BankListRedThenTransfer",
                       {"ES", BankAccount, redAtBank(longName, iban1, "Atelier Rhône")},
                       {"BANK", PostAccount, transferAtBank(longName, iban2, "Café du Lac")}};
    rows << SharedPair{"BankListTransferThenRed",
                       {"BANK", BankAccount, transferAtBank(longName, iban1, "Atelier Rhône")},
                       {"ES", BankAccount, redAtBank(longName, iban2, "Café du Lac")}};
    const char* at1 = "AT611904300234573201";
    const char* at2 = "AT483200000012345864";
    rows << SharedPair{"ForeignBankElsewhereFromBank",
                       {"AUS", BankAccount, austrianBankAt(false, "1010 Wien", at1, "Wien Handel")},
                       {"AUS", BankAccount, austrianBankAt(false, "8010 Graz", at2, "Graz Bau")}};
    rows << SharedPair{"ForeignBankElsewhereFromPostal",
                       {"AUS", PostAccount, austrianBankAt(true, "1010 Wien", at1, "Wien Handel")},
                       {"AUS", PostAccount, austrianBankAt(true, "8010 Graz", at2, "Graz Bau")}};
    rows << SharedPair{
        "ForeignBankWithSwiftLater",
        {"AUS", BankAccount, austrianBankAt(false, "1010 Wien", at1, "Wien Handel")},
        {"AUS", BankAccount, austrianBankAt(false, "1010 Wien", at2, "Graz Bau", true)}};
    rows << SharedPair{"BlueThenBlueOtherName",
                       {"ESR", PostAccount, blueSlip("Stadtwerke")},
                       {"ESR", BankAccount, blueSlip("Stadtwerke Energie")}};
    rows << SharedPair{"InstructionThenInstruction",
                       {"ZA", PostAccount, instruction("300.00")},
                       {"ZA", PostAccount, instruction("120.00")}};
    rows << SharedPair{"ChequeThenCheque",
                       {"BAC", BankAccount, cheque("320.50")},
                       {"BAC", BankAccount, cheque("99.00")}};
    return rows;
}

// What the earlier payment's order file holds, written alone as the writers write it; the
// order is taken away again afterwards.
QByteArray EditPaymentsSharedBeneficiaryTest::orderBytes(long id, const QString& name) {
    const QMap<QString, QString> stored = row(
        QStringLiteral("SELECT PAY_State, PAY_SubOrderId FROM Payments WHERE PAY_Id = %1").arg(id));
    const QString refusal = writeOrder(id, name);
    EXPECT_TRUE(refusal.isEmpty()) << refusal.toStdString();
    QFile file(home.file(QStringLiteral("orders/") + name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    QByteArray bytes = file.readAll();
    if (bytes.startsWith("501")) {
        // Every EZAG file written counts on in its sequence number: the second writing differs
        // there alone.
        for (qsizetype line = 0; line >= 0 && line + 35 <= bytes.size();
             line = bytes.indexOf('\n', line) < 0 ? -1 : bytes.indexOf('\n', line) + 1)
            bytes.replace(line + 33, 2, "##");
    }
    // The payment leaves the order first: the order's rows take their payments with them.
    exec(QStringLiteral("UPDATE Payments SET PAY_State = %1, PAY_SubOrderId = %2 WHERE PAY_Id = %3")
             .arg(stored.value(QStringLiteral("PAY_State")).section(u':', 1))
             .arg(stored.value(QStringLiteral("PAY_SubOrderId")).section(u':', 1))
             .arg(id));
    exec(QStringLiteral("DELETE FROM SubOrders WHERE SOD_Id = 90"));
    exec(QStringLiteral("DELETE FROM Orders WHERE ORD_Id = 90"));
    return bytes;
}

class EditPaymentsSharedRowsTest : public EditPaymentsSharedBeneficiaryTest {};

TEST_P(EditPaymentsSharedRowsTest, EveryOtherRowAndTheEarlierOrderStay) {
    const SharedPair& p = GetParam();
    ScopedMessageAnswers answers;
    long earlier = 0;
    QByteArray order;
    if (p.earlier.tag) {
        earlier = add(p.earlier.tag, p.earlier.debitAccount, p.earlier.fill);
        ASSERT_NE(earlier, 0) << messages(answers);
        order = orderBytes(earlier, QStringLiteral("before.txt"));
        ASSERT_FALSE(order.isEmpty());
    }
    const QMap<QString, QString> before = everyRow();
    const long later = add(p.later.tag, p.later.debitAccount, p.later.fill);
    ASSERT_NE(later, 0) << messages(answers);
    EXPECT_EQ(answers.count(), 0) << messages(answers);
    const QMap<QString, QString> after = everyRow();
    // Rows may be added; none that was there changes or goes.
    for (auto it = before.constBegin(); it != before.constEnd(); ++it)
        EXPECT_EQ(after.value(it.key()).toStdString(), it.value().toStdString())
            << it.key().toStdString();
    if (earlier) {
        EXPECT_EQ(orderBytes(earlier, QStringLiteral("after.txt")).toStdString(),
                  order.toStdString());
    }
}

// The table holds every slip kind the dialog offers for a new payment as the later slip; the
// international instruction writes no beneficiary or bank of its own.
TEST(EditPaymentsSharedRowsTable, EverySlipKindIsALaterSlip) {
    const QList<SharedPair> rows = sharedRowPairs();
    for (const SlipControls::SlipKind& kind : SlipControls::Kinds()) {
        if (kind.ProgId == SlipControls::ProgIdIPI)
            continue;
        EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [&](const SharedPair& p) {
            return kind.Tag == QLatin1String(p.later.tag);
        })) << kind.Tag.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(SlipPairs, EditPaymentsSharedRowsTest,
                         ::testing::ValuesIn(sharedRowPairs()),
                         [](const ::testing::TestParamInfo<SharedPair>& info) {
                             return std::string(info.param.name);
                         });

INSTANTIATE_TEST_SUITE_P(SlipPairs, EditPaymentsSharedBeneficiaryTest, ::testing::ValuesIn(pairs()),
                         [](const ::testing::TestParamInfo<SharedPair>& info) {
                             return std::string(info.param.name);
                         });

} // namespace sharedbeneficiary
