// A bank's code with the word that names it ("BIC BNPAFRPP", "SWIFT: DEUTDEFF500"), as invoices
// print it, typed key by key or pasted into the boxes that take a BIC or a bank's code: the SWIFT
// box of a new bank payment abroad, the SWIFT box of a stored postal payment abroad and of a
// stored domestic payment named by SWIFT code, and the clearing-number box of a payment abroad.
// The word is never part of the code: the code is stored without it (a national code keeps its
// word where both fit the file's field), whole, and the order file (DTA or EZAG) written from the
// payment carries it and reads back with it.

#include "DemoEntry.h"
#include "ImportRecord.h"
#include "clsDTATransfer.h"
#include "clsEZAGTransfer.h"
#include "ctlAUS.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>

#include "QStringPrint.h"

namespace labelledbankcode {

using namespace demoentry;

enum class How { Typed, Pasted };

class LabelledBankCode : public DemoEntry {
protected:
    void tearDown() {
        modRegistryApp::SetLanguageSetting(modResourceString::LanguageGerman);
        modResourceString::SetLanguage(modResourceString::LanguageGerman);
        DemoEntry::tearDown();
    }

    static void enter(QLineEdit* box, How how, const QString& text) {
        box->setFocus(Qt::TabFocusReason);
        box->selectAll();
        if (how == How::Typed) {
            QTest::keyClicks(box, text);
        } else {
            QGuiApplication::clipboard()->setText(text);
            QTest::keySequence(box, QKeySequence::Paste);
        }
    }

    // Puts the payment alone into a new order of its debit account's kind and writes its file:
    // the file's bytes, or the writer's refusal in *refusal.
    QByteArray writeOrder(long id, QString* refusal) {
        const bool postal =
            row(QStringLiteral("SELECT USD_BankId FROM Payments INNER JOIN UserDebitors ON "
                               "PAY_DebitorId = USD_DebitorId WHERE PAY_Id = %1")
                    .arg(id))
                .first() == QLatin1String("5:NULL");
        exec(QStringLiteral("INSERT INTO Orders (ORD_Id, ORD_ClientId, ORD_Description, "
                            "ORD_BuildDate, ORD_TotPayments, ORD_TotAmountCHF, ORD_State, "
                            "ORD_Type, ORD_FileName) VALUES (%1, 1, 'Auftrag', "
                            "'2026-12-15 09:00:00', 1, 0, 1, %2, '')")
                 .arg(id)
                 .arg(postal ? 1 : 0));
        exec(QStringLiteral("INSERT INTO SubOrders (SOD_Id, SOD_OrderId, SOD_DebitorId, "
                            "SOD_DueDate, SOD_CurrencyCode) SELECT %1, %1, PAY_DebitorId, "
                            "PAY_DueDate, PAY_CurrencyCode FROM Payments WHERE PAY_Id = %1")
                 .arg(id));
        exec(QStringLiteral(
                 "UPDATE Payments SET PAY_SubOrderId = %1, PAY_State = 4 WHERE PAY_Id = %1")
                 .arg(id));
        EXPECT_TRUE(QDir(home.path()).mkpath(QStringLiteral("orders")));
        const QString file = home.file(QStringLiteral("orders/order%1.txt").arg(id));
        if (postal) {
            clsEZAGTransfer writer(db);
            writer.setShowProgress(false);
            if (!writer.Transfer(file, int(id), QDateTime(), QStringLiteral("501"),
                                 QStringLiteral("\r\n"), true)) {
                *refusal = writer.LastErrorDescription();
                return QByteArray();
            }
        } else {
            clsDTATransfer writer(&db);
            writer.setShowProgress(false);
            if (!writer.Transfer(file, QStringLiteral("MUSTR"), QStringLiteral("DEMO1"), int(id),
                                 QDateTime())) {
                *refusal = writer.lastFailure();
                return QByteArray();
            }
        }
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }

    // Change... on the stored payment: the steps in the slip, then OK.
    void change(long id, const Fill& steps) {
        window->RefreshPayments(true);
        window->SetCommandState(window->RowCount(0));
        ListGrid* grid = window->grid(0);
        auto& rs = window->recordset(0);
        bool found = false;
        for (int r = 0; r < grid->Rows() && !found; ++r) {
            grid->SetCurrentRow(r);
            rs->SetBookmark(grid->Bookmark());
            if (rs->Value(QStringLiteral("PAY_Id")).toLong() == id) {
                grid->SelBookmarksRemoveAll();
                grid->SelBookmarksAdd(grid->Bookmark());
                found = true;
            }
        }
        ASSERT_TRUE(found) << "payment " << id << " not in the list";
        inDialog([&](FPayFrame& f) {
            steps(f, f.PayEntry());
            f.cmdOk()->click();
        });
        window->cmdModify()->click();
    }

    void useLanguage(int16_t language) {
        modRegistryApp::SetLanguageSetting(language);
        modResourceString::SetLanguage(language);
        modGlobal::BuildPaymentQuery();
    }

    // The bank's codes of the payment as stored.
    QMap<QString, QString> bankOf(long id) {
        return row(QStringLiteral("SELECT PAY_SubType, BNK_ClearingNr, BNK_SWIFT FROM "
                                  "(Payments INNER JOIN Creditors ON PAY_CreditorId = CRE_Id) "
                                  "INNER JOIN Banks ON CRE_BankId = BNK_Id WHERE PAY_Id = %1")
                       .arg(id));
    }
};

class LabelledBankCodeTest : public LabelledBankCode, public ::testing::Test {
protected:
    void SetUp() override { DemoEntry::setUp(); }
    void TearDown() override { tearDown(); }
};

class LabelledBankCodeInLanguage : public LabelledBankCode,
                                   public ::testing::TestWithParam<int16_t> {
protected:
    void SetUp() override { DemoEntry::setUp(); }
    void TearDown() override { tearDown(); }
};

// The DTA file's records: segments of 128 characters, each record of the segments from its
// "01" to the next, without their line ends.
QList<QByteArray> dtaRecords(const QByteArray& file) {
    QList<QByteArray> records;
    QByteArray plain = file;
    plain.replace("\r\n", "");
    plain.replace("\n", "");
    for (qsizetype at = 0; at + 128 <= plain.size(); at += 128) {
        const QByteArray segment = plain.mid(at, 128);
        if (segment.startsWith("01") || records.isEmpty())
            records << segment;
        else
            records.last() += segment;
    }
    return records;
}

// The payment record of an EZAG file of one payment: after the header and its line end.
QByteArray ezagPayment(const QByteArray& file) {
    return file.mid(702, 700);
}

struct StoredKind {
    const char* name;
    // The stored payment, its bank named by a SWIFT code (statements apart by ";").
    const char* sql;
    const char* box;
};

// A stored postal payment abroad to a bank named by its SWIFT code, and a stored domestic
// payment from the postal account to a bank named by its SWIFT code.
const StoredKind Postal144{
    "144",
    "INSERT INTO Banks (BNK_ClearingNr, BNK_SWIFT, BNK_Name, BNK_ZIP, BNK_City, BNK_Foreign, "
    "BNK_Invalid) VALUES (NULL, 'BKAUATWW', 'Bank Austria', 0, 'Wien', -1, 0);"
    "INSERT INTO Creditors (CRE_ClientId, CRE_BankId, CRE_BankAccountNr, CRE_Name, "
    "CRE_Address1, CRE_Address2, CRE_ZIP, CRE_City, CRE_Foreign) SELECT 1, MAX(BNK_Id), "
    "'AT611904300234573201', 'Wien Handel', 'Graben 1', '', 0, 'Wien', -1 FROM Banks;"
    "INSERT INTO Payments (PAY_DebitorId, PAY_CreditorId, PAY_CountryCode, PAY_CurrencyCode, "
    "PAY_CurrencyCodeRecipient, PAY_Type, PAY_SubType, PAY_State, PAY_DueDate, PAY_AmountCHF, "
    "PAY_AmountFC, PAY_AmountInCHF, PAY_Communication1, PAY_Communication2, "
    "PAY_Communication3, PAY_Communication4, PAY_Beneficiary1, PAY_Beneficiary2, PAY_UUID, "
    "PAY_IsBookable) SELECT 1, MAX(CRE_Id), 'AT', 'EUR', 'EUR', 4, 144, 3, "
    "'2027-01-05 00:00:00', 0, 250, 0, 'Rechnung 4711', '', '', '', '', '', 'SWIFT-144', 0 "
    "FROM Creditors",
    "txtBNK_ClearingNr"};
const StoredKind Domestic172{
    "172",
    "INSERT INTO Banks (BNK_ClearingNr, BNK_SWIFT, BNK_Name, BNK_ZIP, BNK_City, BNK_Foreign, "
    "BNK_Invalid) VALUES (NULL, 'ZKBKCHZZ80A', 'Zürcher Kantonalbank', 8001, 'Zürich', 0, 0);"
    "INSERT INTO Creditors (CRE_ClientId, CRE_BankId, CRE_BankAccountNr, CRE_Name, "
    "CRE_Address1, CRE_Address2, CRE_ZIP, CRE_City, CRE_Foreign) SELECT 1, MAX(BNK_Id), "
    "'CH9300762011623852957', 'Garage Zürichsee', '', '', 8800, 'Thalwil', 0 FROM Banks;"
    "INSERT INTO Payments (PAY_DebitorId, PAY_CreditorId, PAY_CurrencyCode, PAY_Type, "
    "PAY_SubType, PAY_State, PAY_DueDate, PAY_AmountCHF, PAY_AmountFC, PAY_AmountInCHF, "
    "PAY_Communication1, PAY_Communication2, PAY_Communication3, PAY_Communication4, "
    "PAY_Beneficiary1, PAY_Beneficiary2, PAY_UUID, PAY_IsBookable) SELECT 1, MAX(CRE_Id), "
    "'CHF', 7, 172, 3, '2027-01-05 00:00:00', 75, 0, -1, 'Service', '', '', '', '', '', "
    "'SWIFT-172', 0 FROM Creditors",
    "txtBNK_ClearingNr"};

// "BIC BNPAFRPP" and its like in the SWIFT box of a new bank payment abroad (244): stored as the
// BIC, written after the DTA record's option "A" and read back so.
TEST_F(LabelledBankCodeTest, ALabelledBicInTheSwiftBoxOfANewBankPaymentAbroadIsTheBic) {
    const struct {
        How how;
        const char* entered;
        const char* bic;
    } cases[] = {
        {How::Typed, "BIC BNPAFRPP", "BNPAFRPP"},
        {How::Pasted, "BIC BNPAFRPP", "BNPAFRPP"},
        {How::Typed, "BIC CITIUS33", "CITIUS33"},
        {How::Pasted, "BIC CITIUS33", "CITIUS33"},
        {How::Typed, "BIC UBSWCHZH", "UBSWCHZH"},
        {How::Pasted, "BIC UBSWCHZH", "UBSWCHZH"},
        {How::Typed, "bic: ubswchzh80a", "UBSWCHZH80A"},
        {How::Pasted, "SWIFT: BNPAFRPPXXX", "BNPAFRPPXXX"},
        {How::Pasted, "BIC:CITIUS33", "CITIUS33"},
        // "BANK" before a BIC is a word too, read where it is typed.
        {How::Typed, "BANK COBADEFF", "COBADEFF"},
        {How::Typed, "bank cobadeffxxx", "COBADEFFXXX"},
        {How::Pasted, "BANK COBADEFF", "COBADEFF"},
        // Controls: a BIC without a word, grouped or not.
        {How::Typed, "BKAUATWW", "BKAUATWW"},
        {How::Typed, "coba deff xxx", "COBADEFFXXX"},
        {How::Pasted, "COBA DEFF XXX", "COBADEFFXXX"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.how == How::Typed ? "typed " : "pasted ") + c.entered);
        ScopedMessageAnswers answers;
        QString shown;
        const long id = add("AUS", BankAccount, [&](FPayFrame&, QWidget* slip) {
            auto* aus = qobject_cast<ctlAUS*>(slip);
            ASSERT_NE(aus, nullptr);
            aus->ChooseCurrency(QStringLiteral("EUR"));
            type(slip, "txtPAY_Amount", QStringLiteral("200"));
            type(slip, "txtCRE_AccountNr", QStringLiteral("NL91ABNA0417164300"));
            type(slip, "txtCRE_Name", QStringLiteral("Dupont SA"));
            type(slip, "txtCRE_Location", QStringLiteral("Paris"));
            aus->SetSwift(true);
            auto* box = slip->findChild<QLineEdit*>(QStringLiteral("txtBNK_SWIFT"));
            ASSERT_NE(box, nullptr);
            enter(box, c.how, QString::fromUtf8(c.entered));
            shown = box->text();
        });
        EXPECT_EQ(shown, QString::fromLatin1(c.bic));
        EXPECT_EQ(answers.count(), 0) << messages(answers);
        if (id == 0) {
            ADD_FAILURE() << "not saved";
            continue;
        }
        const QMap<QString, QString> stored = bankOf(id);
        EXPECT_EQ(stored.value(QStringLiteral("PAY_SubType")), QStringLiteral("1:244"));
        EXPECT_EQ(stored.value(QStringLiteral("BNK_SWIFT")), QStringLiteral("3:") + c.bic);
        QString refusal;
        const QByteArray file = writeOrder(id, &refusal);
        if (file.isEmpty()) {
            ADD_FAILURE() << refusal.toStdString();
            continue;
        }
        // The payment abroad (830): its bank named after option "A" by its BIC.
        const QList<QByteArray> records = dtaRecords(file);
        const QByteArray payment = records.value(0);
        EXPECT_EQ(payment.mid(48, 3), QByteArray("830"));
        const ImportRecord record(ImportLayout::LayoutDTA, payment);
        EXPECT_TRUE(record.IsBankBySWIFT());
        EXPECT_EQ(record.GetBankSWIFT(), QString::fromLatin1(c.bic));
        // Independently of the reader: the segment that names the bank is "03A" and the BIC.
        qsizetype bank = -1;
        for (qsizetype at = 128; at + 128 <= payment.size() && bank < 0; at += 128)
            if (payment.mid(at, 3) == "03A")
                bank = at;
        EXPECT_GE(bank, 0) << payment.toStdString();
        // Option "A", the account field (24), then the BIC on the first line of the address.
        if (bank >= 0)
            EXPECT_EQ(payment.mid(bank + 27, 24).trimmed(), QByteArray(c.bic));
    }
}

// The same in the SWIFT box of a stored payment named by SWIFT code: a postal payment abroad (144)
// and a domestic payment from the postal account (172). Stored as the BIC, written into the EZAG
// record at 73 to 87 and read back so. The domestic payment's box opens the bank list with the
// space bar: there the word is pasted, or typed joined by its colon.
TEST_F(LabelledBankCodeTest, ALabelledBicInTheSwiftBoxOfAStoredPaymentIsTheBic) {
    const struct {
        const StoredKind* kind;
        How how;
        const char* entered;
        const char* bic;
    } cases[] = {
        {&Postal144, How::Typed, "BIC BNPAFRPP", "BNPAFRPP"},
        {&Postal144, How::Pasted, "BIC BNPAFRPP", "BNPAFRPP"},
        {&Postal144, How::Typed, "BIC CITIUS33", "CITIUS33"},
        {&Postal144, How::Pasted, "BIC CITIUS33", "CITIUS33"},
        {&Postal144, How::Typed, "BIC UBSWCHZH", "UBSWCHZH"},
        {&Postal144, How::Pasted, "BIC UBSWCHZH", "UBSWCHZH"},
        {&Postal144, How::Typed, "SWIFT: DEUTDEFF500", "DEUTDEFF500"},
        {&Domestic172, How::Pasted, "BIC BNPAFRPP", "BNPAFRPP"},
        {&Domestic172, How::Pasted, "BIC CITIUS33", "CITIUS33"},
        {&Domestic172, How::Pasted, "BIC UBSWCHZH", "UBSWCHZH"},
        {&Domestic172, How::Typed, "BIC:UBSWCHZH", "UBSWCHZH"},
        {&Domestic172, How::Pasted, "swift: ubsw chzh 80a", "UBSWCHZH80A"},
        {&Postal144, How::Typed, "BANK COBADEFF", "COBADEFF"},
        {&Postal144, How::Typed, "Bank: BKAUATWW", "BKAUATWW"},
        {&Domestic172, How::Pasted, "BANK UBSWCHZH", "UBSWCHZH"},
        // Controls: a BIC without a word.
        {&Postal144, How::Typed, "COBADEFFXXX", "COBADEFFXXX"},
        {&Domestic172, How::Pasted, "UBSWCHZH80A", "UBSWCHZH80A"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.kind->name) + (c.how == How::Typed ? " typed " : " pasted ") +
                     c.entered);
        for (const QString& statement :
             QString::fromUtf8(c.kind->sql).split(u';', Qt::SkipEmptyParts))
            exec(statement);
        const long id = lastPaymentId();
        ScopedMessageAnswers answers;
        QString shown;
        change(id, [&](FPayFrame&, QWidget* slip) {
            auto* box = slip->findChild<QLineEdit*>(QLatin1String(c.kind->box));
            ASSERT_NE(box, nullptr);
            enter(box, c.how, QString::fromUtf8(c.entered));
            shown = box->text();
        });
        EXPECT_EQ(shown, QString::fromLatin1(c.bic));
        EXPECT_EQ(answers.count(), 0) << messages(answers);
        const QMap<QString, QString> stored = bankOf(id);
        EXPECT_EQ(stored.value(QStringLiteral("PAY_SubType")),
                  QStringLiteral("1:") + QLatin1String(c.kind->name));
        EXPECT_EQ(stored.value(QStringLiteral("BNK_SWIFT")), QStringLiteral("3:") + c.bic);
        QString refusal;
        const QByteArray file = writeOrder(id, &refusal);
        if (file.isEmpty()) {
            ADD_FAILURE() << refusal.toStdString();
            continue;
        }
        const QByteArray payment = ezagPayment(file);
        EXPECT_EQ(payment.mid(35, 2), QByteArray(c.kind == &Postal144 ? "37" : "27"));
        EXPECT_EQ(payment.mid(72, 15), QByteArray(c.bic).leftJustified(15, ' '));
        const ImportRecord record(ImportLayout::LayoutEZAG, payment);
        EXPECT_TRUE(record.IsBankBySWIFT());
        EXPECT_EQ(record.GetBankClearingNr().value_or(QString()), QString::fromLatin1(c.bic));
    }
}

// A BIC the last version stored in another spelling (small letters, blanks, its word before it),
// typed anew over it after Change...: the box cleared, the BIC typed, OK. What the user typed is
// stored, though the rule reads both as the same BIC: in the SWIFT box of a bank payment abroad
// (244), the box that holds the SWIFT code of a postal payment abroad (144), the code's box of a
// payment abroad to a bank known by that code (141, 241) or by its BIC alone (141). The order
// file names the bank by it.
TEST_F(LabelledBankCodeTest, ABICTypedOverAnEarlierSpellingIsStored) {
    const struct {
        const char* subType;
        const char* column; // the bank row's column that holds the spelling
        const char* stored;
        const char* box;
        const char* typed;
    } cases[] = {
        {"244", "BNK_SWIFT", "bkau atww", "txtBNK_SWIFT", "BKAUATWW"},
        {"244", "BNK_SWIFT", "BIC-COBADEFF", "txtBNK_SWIFT", "COBADEFF"},
        {"244", "BNK_SWIFT", "coba deff xxx", "txtBNK_SWIFT", "COBADEFFXXX"},
        {"144", "BNK_SWIFT", "bkau atww", "txtBNK_ClearingNr", "BKAUATWW"},
        {"144", "BNK_SWIFT", "BIC-COBADEFF", "txtBNK_ClearingNr", "COBADEFF"},
        {"141", "BNK_ClearingNr", "coba deff xxx", "txtBNK_ClearingNr", "COBADEFFXXX"},
        {"241", "BNK_ClearingNr", "BKAU ATWW XXX", "txtBNK_ClearingNr", "BKAUATWWXXX"},
        {"141", "BNK_SWIFT", "bkau atww", "txtBNK_ClearingNr", "BKAUATWW"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.subType) + " " + c.stored + " -> " + c.typed);
        const bool postal = c.subType[0] == '1';
        const bool swift = QLatin1String(c.column) == QLatin1String("BNK_SWIFT");
        const QString quoted = QStringLiteral("'%1'").arg(QLatin1String(c.stored));
        const QString null = QStringLiteral("NULL");
        exec(QStringLiteral("INSERT INTO Banks (BNK_ClearingNr, BNK_SWIFT, BNK_Name, BNK_Address1, "
                            "BNK_Address2, BNK_ZIP, BNK_City, BNK_Foreign, BNK_Invalid) VALUES "
                            "(%1, %2, 'Bank Austria', '', '', 0, 'Wien', -1, 0)")
                 .arg(swift ? null : quoted, swift ? quoted : null));
        exec(QStringLiteral("INSERT INTO Creditors (CRE_ClientId, CRE_BankId, CRE_BankAccountNr, "
                            "CRE_Name, CRE_Address1, CRE_Address2, CRE_ZIP, CRE_City, CRE_Foreign) "
                            "SELECT 1, MAX(BNK_Id), 'AT611904300234573201', 'Wien Handel', "
                            "'Graben 1', '', 0, 'Wien', -1 FROM Banks"));
        if (postal)
            exec(QStringLiteral(
                     "INSERT INTO Payments (PAY_DebitorId, PAY_CreditorId, PAY_CountryCode, "
                     "PAY_CurrencyCode, PAY_CurrencyCodeRecipient, PAY_Type, PAY_SubType, "
                     "PAY_State, PAY_DueDate, PAY_AmountCHF, PAY_AmountFC, PAY_AmountInCHF, "
                     "PAY_Communication1, PAY_Communication2, PAY_Communication3, "
                     "PAY_Communication4, PAY_Beneficiary1, PAY_Beneficiary2, PAY_UUID, "
                     "PAY_IsBookable) SELECT 1, MAX(CRE_Id), 'AT', 'EUR', 'EUR', 4, %1, 3, "
                     "'2027-01-05 00:00:00', 0, 250, 0, 'Rechnung 4711', '', '', '', '', '', "
                     "'RETYPED', 0 FROM Creditors")
                     .arg(QLatin1String(c.subType)));
        else
            exec(QStringLiteral(
                     "INSERT INTO Payments (PAY_DebitorId, PAY_CreditorId, PAY_CurrencyCode, "
                     "PAY_Type, PAY_SubType, PAY_State, PAY_DueDate, PAY_AmountCHF, "
                     "PAY_AmountFC, PAY_AmountInCHF, PAY_Communication1, PAY_Communication2, "
                     "PAY_Communication3, PAY_Communication4, PAY_Instruction1, "
                     "PAY_Instruction2, PAY_Instruction3, PAY_Instruction4, PAY_Beneficiary1, "
                     "PAY_Beneficiary2, PAY_UUID, PAY_IsBookable) SELECT 2, MAX(CRE_Id), 'EUR', "
                     "4, %1, 3, '2027-01-05 00:00:00', 0, 200, 0, 'Rechnung 4711', '', '', '', "
                     "'OUR', '', '', '', '', '', 'RETYPED', 0 FROM Creditors")
                     .arg(QLatin1String(c.subType)));
        const long id = lastPaymentId();
        ScopedMessageAnswers answers;
        QString shown;
        change(id, [&](FPayFrame&, QWidget* slip) {
            auto* box = slip->findChild<QLineEdit*>(QLatin1String(c.box));
            ASSERT_NE(box, nullptr);
            box->setFocus(Qt::TabFocusReason);
            box->selectAll();
            QTest::keyClick(box, Qt::Key_Backspace);
            EXPECT_EQ(box->text(), QString());
            QTest::keyClicks(box, QString::fromLatin1(c.typed));
            shown = box->text();
        });
        EXPECT_EQ(shown, QString::fromLatin1(c.typed));
        EXPECT_EQ(answers.count(), 0) << messages(answers);
        const QMap<QString, QString> stored = bankOf(id);
        EXPECT_EQ(stored.value(QLatin1String(c.column)), QStringLiteral("3:") + c.typed);
        QString refusal;
        const QByteArray file = writeOrder(id, &refusal);
        if (file.isEmpty()) {
            ADD_FAILURE() << refusal.toStdString();
            continue;
        }
        if (postal) {
            EXPECT_EQ(ezagPayment(file).mid(72, 15), QByteArray(c.typed).leftJustified(15, ' '));
        } else {
            const QByteArray payment = dtaRecords(file).value(0);
            const ImportRecord record(ImportLayout::LayoutDTA, payment);
            EXPECT_EQ(record.GetBankSWIFT(), QString::fromLatin1(c.typed));
        }
    }
}

// "SWIFT: DEUTDEFF500" typed key by key into the clearing-number box of a payment abroad to a bank
// account, by the postal service (141) and from the bank account (241), in German, French and
// Italian: the box's length counts the code, not its word, so no key is dropped; the code is
// stored and written whole.
TEST_P(LabelledBankCodeInLanguage, ALabelTypedIntoTheClearingBoxKeepsTheWholeCode) {
    const struct {
        How how;
        const char* entered;
        const char* stored;
    } cases[] = {
        {How::Typed, "SWIFT: DEUTDEFF500", "DEUTDEFF500"},
        {How::Typed, "BIC: DEUTDEFF500", "DEUTDEFF500"},
        {How::Typed, "swift deutdeff500", "DEUTDEFF500"},
        {How::Pasted, "SWIFT: DEUTDEFF500", "DEUTDEFF500"},
        // A national code counts its own characters too: one whose word leaves it no room in
        // the 15 characters of the file's field is kept whole, without its word.
        {How::Typed, "IFSC SBIN0005943", "SBIN0005943"},
        {How::Typed, "Sort code 60-16-13", "60-16-13"},
        {How::Typed, "sort code 601613", "601613"},
        {How::Pasted, "IFSC SBIN0005943", "SBIN0005943"},
        // Controls: a national code with its word is kept as written; a BIC alone.
        {How::Typed, "SORTCODE 200000", "SORTCODE 200000"},
        {How::Typed, "DEUTDEFF500", "DEUTDEFF500"},
    };
    const int16_t language = GetParam();
    {
        useLanguage(language);
        for (const bool postal : {true, false}) {
            for (const auto& c : cases) {
                SCOPED_TRACE(std::string(postal ? "141 " : "241 ") +
                             (c.how == How::Typed ? "typed " : "pasted ") + c.entered +
                             " language " + std::to_string(language));
                ScopedMessageAnswers answers;
                QString shown;
                const long id =
                    add("AUS", postal ? PostAccount : BankAccount, [&](FPayFrame&, QWidget* slip) {
                        auto* aus = qobject_cast<ctlAUS*>(slip);
                        ASSERT_NE(aus, nullptr);
                        if (postal) {
                            aus->ChooseService(u'B');
                            aus->ChooseCountry(QStringLiteral("DE"));
                            aus->ChooseRecipientCurrency(QStringLiteral("EUR"));
                        }
                        aus->ChooseCurrency(QStringLiteral("EUR"));
                        type(slip, "txtPAY_Amount", QStringLiteral("250"));
                        // A DTA payment abroad holds an account of 21 characters at most.
                        type(slip, "txtCRE_AccountNr",
                             postal ? QStringLiteral("DE89370400440532013000")
                                    : QStringLiteral("NL91ABNA0417164300"));
                        type(slip, "txtCRE_Name", QStringLiteral("Hans Bauer"));
                        type(slip, "txtCRE_Location", QStringLiteral("Frankfurt"));
                        type(slip, "txtBNK_Name", QStringLiteral("Deutsche Bank"));
                        type(slip, "txtBNK_Location", QStringLiteral("Frankfurt"));
                        auto* box =
                            slip->findChild<QLineEdit*>(QStringLiteral("txtBNK_ClearingNr"));
                        ASSERT_NE(box, nullptr);
                        box->clear();
                        const QString entered = QString::fromUtf8(c.entered);
                        if (postal && &c == &cases[0]) {
                            // The slip as it shows the word and the code typed so far.
                            enter(box, c.how, entered.chopped(2));
                            EXPECT_EQ(box->text(), entered.chopped(2));
                            QDir().mkpath(QStringLiteral(QL_SCREENSHOT_DIR));
                            slip->grab().save(
                                QStringLiteral(QL_SCREENSHOT_DIR) +
                                QStringLiteral("/ctlAUS-labelled-code-%1.png")
                                    .arg(language == modResourceString::LanguageGerman   ? "D"
                                         : language == modResourceString::LanguageFrench ? "F"
                                                                                         : "I"));
                            QTest::keyClicks(box, entered.right(2));
                        } else {
                            enter(box, c.how, entered);
                        }
                        shown = box->text();
                    });
                EXPECT_EQ(shown, QString::fromLatin1(c.stored));
                EXPECT_EQ(answers.count(), 0) << messages(answers);
                if (id == 0) {
                    ADD_FAILURE() << "not saved";
                    continue;
                }
                const QMap<QString, QString> stored = bankOf(id);
                EXPECT_EQ(stored.value(QStringLiteral("BNK_ClearingNr")),
                          QStringLiteral("3:") + c.stored);
                QString refusal;
                const QByteArray file = writeOrder(id, &refusal);
                if (file.isEmpty()) {
                    ADD_FAILURE() << refusal.toStdString();
                    continue;
                }
                if (postal) {
                    const QByteArray payment = ezagPayment(file);
                    EXPECT_EQ(payment.mid(35, 2), QByteArray("37"));
                    EXPECT_EQ(payment.mid(72, 15), QByteArray(c.stored).leftJustified(15, ' '));
                    const ImportRecord record(ImportLayout::LayoutEZAG, payment);
                    EXPECT_EQ(record.GetBankClearingNr().value_or(QString()),
                              QString::fromLatin1(c.stored));
                } else {
                    const QByteArray payment = dtaRecords(file).value(0);
                    EXPECT_TRUE(payment.contains(c.stored)) << payment.toStdString();
                    const ImportRecord record(ImportLayout::LayoutDTA, payment);
                    EXPECT_EQ(record.GetBankClearingNr().value_or(QString()),
                              QString::fromLatin1(c.stored));
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(GermanFrenchItalian, LabelledBankCodeInLanguage,
                         ::testing::Values(modResourceString::LanguageGerman,
                                           modResourceString::LanguageFrench,
                                           modResourceString::LanguageItalian),
                         [](const ::testing::TestParamInfo<int16_t>& info) {
                             return info.param == modResourceString::LanguageGerman   ? "German"
                                    : info.param == modResourceString::LanguageFrench ? "French"
                                                                                      : "Italian";
                         });

} // namespace labelledbankcode
