// The bank's code of a postal payment abroad to a bank account, as the user copies it from a
// letter, a PDF or a spreadsheet: a BIC with blanks, no-break blanks, in small letters or with a
// cell's tab is stored in capitals without them; a national code (an Indian IFSC, a German bank
// code, a sort code, an American routing number) as written. The order's EZAG file is written
// (the writer reads every record back as the import does) and its record reads back with the same
// code. Entered through the editing window's Add....

#include "DemoEntry.h"
#include "ImportRecord.h"
#include "PasteByMenu.h"
#include "clsEZAGTransfer.h"
#include "ctlAUS.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPointer>

namespace foreignbankcode {

using namespace demoentry;

class ForeignBankCodeTest : public DemoEntry, public ::testing::Test {
protected:
    void SetUp() override { DemoEntry::setUp(); }
    void TearDown() override { DemoEntry::tearDown(); }

    // Puts the payment alone into a new postal order and writes its EZAG file: the file's bytes,
    // or the writer's refusal in *refusal.
    QByteArray writeOrder(long id, QString* refusal) {
        exec(QStringLiteral("INSERT INTO Orders (ORD_Id, ORD_ClientId, ORD_Description, "
                            "ORD_BuildDate, ORD_TotPayments, ORD_TotAmountCHF, ORD_State, "
                            "ORD_Type, ORD_FileName) VALUES (%1, 1, 'Auftrag', "
                            "'2026-12-15 09:00:00', 1, 0, 1, 1, '')")
                 .arg(id));
        exec(QStringLiteral("INSERT INTO SubOrders (SOD_Id, SOD_OrderId, SOD_DebitorId, "
                            "SOD_DueDate, SOD_CurrencyCode) SELECT %1, %1, PAY_DebitorId, "
                            "PAY_DueDate, PAY_CurrencyCode FROM Payments WHERE PAY_Id = %1")
                 .arg(id));
        exec(QStringLiteral(
                 "UPDATE Payments SET PAY_SubOrderId = %1, PAY_State = 4 WHERE PAY_Id = %1")
                 .arg(id));
        EXPECT_TRUE(QDir(home.path()).mkpath(QStringLiteral("orders")));
        const QString file = home.file(QStringLiteral("orders/order%1.txt").arg(id));
        clsEZAGTransfer writer(db);
        writer.setShowProgress(false);
        if (!writer.Transfer(file, int(id), QDateTime(), QStringLiteral("501"),
                             QStringLiteral("\r\n"), true)) {
            *refusal = writer.LastErrorDescription();
            return QByteArray();
        }
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }
};

TEST_F(ForeignBankCodeTest, ABicCopiedIntoTheClearingBoxIsStoredAsABicAndWritten) {
    enum How { Typed, Pasted, PastedByMenu };
    const struct {
        How how;
        const char* entered;
        const char* stored;
        bool bic = true; // read back as a bank named by its BIC
    } cases[] = {
        // Indian IFSCs: the bank's letters, "0" and the branch's code; no BIC.
        {Typed, "SBIN0005943", "SBIN0005943", false},
        {Pasted, "SBIN0005943", "SBIN0005943", false},
        {PastedByMenu, "SBIN0005943", "SBIN0005943", false},
        {Typed, "HDFC0000240", "HDFC0000240", false},
        {Pasted, "HDFC0000240", "HDFC0000240", false},
        {PastedByMenu, "HDFC0000240", "HDFC0000240", false},
        // National codes as banks write them.
        {Pasted, "BLZ 37040044", "BLZ 37040044", false},
        {Pasted, "370 400 44", "370 400 44", false},
        {Pasted, "20-00-00", "20-00-00", false},
        {Pasted, "021000021", "021000021", false},
        {PastedByMenu, "MALT 01100", "MALT 01100", false},
        // BICs of eight and eleven characters.
        {Typed, "COBADEFF", "COBADEFF"},
        {PastedByMenu, "COBADEFFXXX", "COBADEFFXXX"},
        {Pasted, "COBA DEFF XXX", "COBADEFFXXX"},
        {Pasted, "COBA\u00A0DEFF\u00A0XXX", "COBADEFFXXX"},
        {Pasted, "\u00A0COBA\u202FDEFF\u202FXXX ", "COBADEFFXXX"},
        {Pasted, "cobadeffxxx", "COBADEFFXXX"},
        {Pasted, "coba deff", "COBADEFF"},
        {Pasted, "COBADEFFXXX\t\r\n", "COBADEFFXXX"},
        {Typed, "cobadeffxxx", "COBADEFFXXX"},
        {Typed, "coba deff xxx", "COBADEFFXXX"},
        // A bank's number stays as it is.
        {Pasted, "37040044", "37040044", false},
        // Typed key by key, a word before a blank keeps the blank: a sort code, a German code.
        {Typed, "SORTCODE 200000", "SORTCODE 200000", false},
        {Typed, "BLZ 37040044", "BLZ 37040044", false},
        {Typed, "NWBK 601613", "NWBK 601613", false},
        {Typed, "COBA DEFF XXX", "COBADEFFXXX"},
        // A code pasted from a document with a no-break blank is held without it, as the order
        // file carries it; its small letters as written.
        {Pasted, "sbin\u00A00005943", "sbin0005943", false},
        {PastedByMenu, "SBIN\u00A00005943", "SBIN0005943", false},
        // A word that names the code is no part of it.
        {Pasted, "BIC COBADEFF", "COBADEFF"},
        {Pasted, "SWIFT: cobadeffxxx", "COBADEFFXXX"},
        {Typed, "BIC: COBADEFFXXX", "COBADEFFXXX"},
        {Typed, "SC 200000", "SC 200000", false},
        {Pasted, "ABA: 021000021", "ABA: 021000021", false},
    };
    for (const auto& c : cases) {
        const QString entered = QString::fromUtf8(c.entered);
        SCOPED_TRACE(std::string(c.how == Typed    ? "typed "
                                 : c.how == Pasted ? "pasted "
                                                   : "pasted by the menu ") +
                     c.entered);
        ScopedMessageAnswers answers;
        QString shown;
        const long id = add("AUS", PostAccount, [&](FPayFrame&, QWidget* slip) {
            auto* aus = qobject_cast<ctlAUS*>(slip);
            ASSERT_NE(aus, nullptr);
            aus->ChooseService(u'B');
            aus->ChooseCountry(QStringLiteral("DE"));
            aus->ChooseCurrency(QStringLiteral("EUR"));
            aus->ChooseRecipientCurrency(QStringLiteral("EUR"));
            type(slip, "txtPAY_Amount", QStringLiteral("250"));
            type(slip, "txtCRE_AccountNr", QStringLiteral("DE89370400440532013000"));
            type(slip, "txtCRE_Name", QStringLiteral("Hans Bauer"));
            type(slip, "txtCRE_Location", QStringLiteral("Frankfurt"));
            type(slip, "txtBNK_Name", QStringLiteral("Commerzbank"));
            type(slip, "txtBNK_Location", QStringLiteral("Frankfurt"));
            auto* box = slip->findChild<QLineEdit*>(QStringLiteral("txtBNK_ClearingNr"));
            ASSERT_NE(box, nullptr);
            box->setFocus(Qt::TabFocusReason);
            box->clear();
            if (c.how == Typed) {
                QTest::keyClicks(box, entered);
            } else {
                QGuiApplication::clipboard()->setText(entered);
                if (c.how == Pasted)
                    QTest::keySequence(box, QKeySequence::Paste);
                else
                    pasteByMenu(box);
            }
            shown = box->text();
        });
        EXPECT_EQ(shown, QLatin1String(c.stored));
        if (id == 0)
            continue;
        ASSERT_NE(id, 0) << messages(answers);
        EXPECT_EQ(answers.count(), 0) << messages(answers);
        const QMap<QString, QString> stored =
            row(QStringLiteral("SELECT PAY_SubType, BNK_ClearingNr FROM (Payments INNER JOIN "
                               "Creditors ON PAY_CreditorId = CRE_Id) INNER JOIN Banks ON "
                               "CRE_BankId = BNK_Id WHERE PAY_Id = %1")
                    .arg(id));
        EXPECT_EQ(stored.value(QStringLiteral("PAY_SubType")), QStringLiteral("1:141"));
        EXPECT_EQ(stored.value(QStringLiteral("BNK_ClearingNr")), QStringLiteral("3:") + c.stored);
        QString refusal;
        const QByteArray file = writeOrder(id, &refusal);
        ASSERT_FALSE(file.isEmpty()) << refusal.toStdString();
        // The payment record (type 37, after the header and its line end) names the bank in
        // positions 73 to 87.
        const QByteArray payment = file.mid(702, 700);
        EXPECT_EQ(payment.mid(35, 2), QByteArray("37"));
        EXPECT_EQ(payment.mid(72, 15), QByteArray(c.stored).leftJustified(15, ' '));
        EXPECT_FALSE(file.contains('\xA0'));
        // Read back: a BIC names the bank by its SWIFT code, any other code as the bank's own.
        const ImportRecord record(ImportLayout::LayoutEZAG, payment);
        int16_t subType = 0;
        EXPECT_EQ(record.MapTransactionType(subType), 4);
        EXPECT_EQ(subType, c.bic ? 144 : 141);
        EXPECT_EQ(record.GetBankClearingNr().value_or(QString()), QLatin1String(c.stored));
    }
}

// A BIC cut short, or a code named a BIC that is none, is refused at OK in words naming the
// BIC's shape, as the SWIFT box refuses it; nothing is saved and the box keeps what was typed.
TEST_F(ForeignBankCodeTest, ABicCutShortIsRefusedAtOk) {
    for (const char* entered : {"COBADEFFXX", "COBADEFFX", "coba deff xx", "BIC 37040044",
                                "SWIFT: COBADEF"}) {
        SCOPED_TRACE(entered);
        ScopedMessageAnswers answers;
        const long before = lastPaymentId();
        QString kept;
        inDialog([&](FPayFrame& f) {
            chooseAccount(f, PostAccount);
            ASSERT_TRUE(f.SetPayType(QStringLiteral("AUS")));
            QApplication::processEvents();
            auto* aus = qobject_cast<ctlAUS*>(f.PayEntry());
            ASSERT_NE(aus, nullptr);
            aus->ChooseService(u'B');
            aus->ChooseCountry(QStringLiteral("DE"));
            aus->ChooseCurrency(QStringLiteral("EUR"));
            aus->ChooseRecipientCurrency(QStringLiteral("EUR"));
            QWidget* slip = f.PayEntry();
            type(slip, "txtPAY_Amount", QStringLiteral("250"));
            type(slip, "txtCRE_AccountNr", QStringLiteral("DE89370400440532013000"));
            type(slip, "txtCRE_Name", QStringLiteral("Hans Bauer"));
            type(slip, "txtCRE_Location", QStringLiteral("Frankfurt"));
            type(slip, "txtBNK_Name", QStringLiteral("Commerzbank"));
            type(slip, "txtBNK_Location", QStringLiteral("Frankfurt"));
            auto* box = slip->findChild<QLineEdit*>(QStringLiteral("txtBNK_ClearingNr"));
            ASSERT_NE(box, nullptr);
            box->setFocus(Qt::TabFocusReason);
            QGuiApplication::clipboard()->setText(QString::fromLatin1(entered));
            QTest::keySequence(box, QKeySequence::Paste);
            const QPointer<FPayFrame> dialog(&f);
            const QPointer<QLineEdit> held(box);
            f.cmdOk()->click();
            QApplication::processEvents();
            if (!dialog || !dialog->isVisible() || !held) {
                ADD_FAILURE() << "saved without a word";
                return;
            }
            kept = held->text();
            dialog->cmdCancel()->click();
        });
        window->cmdAdd()->click();
        EXPECT_EQ(lastPaymentId(), before);
        EXPECT_EQ(kept, QString::fromLatin1(entered).trimmed());
        QStringList prompts;
        for (const auto& r : answers.requests())
            prompts << r.prompt;
        EXPECT_TRUE(prompts.contains(modResourceString::GetResText(22169)))
            << prompts.join(u'\n').toStdString();
    }
}

// A beneficiary known from an imported order whose bank the file named by its BIC alone (the bank
// row holds the SWIFT code and no code of its own): a new postal payment abroad entered by hand,
// the account typed and left, shows the bank's BIC in the clearing box, saves it to the same
// bank, and its EZAG record names the bank by that BIC in positions 73 to 87.
TEST_F(ForeignBankCodeTest, AKnownBeneficiarysBankKnownByItsBicAloneIsWrittenWithIt) {
    for (const char* swift : {"COBADEFFXXX", "COBADEFF"}) {
        SCOPED_TRACE(swift);
        const QString account = QStringLiteral("DE89370400440532013000");
        exec(QStringLiteral("UPDATE Creditors SET CRE_BankAccountNr = NULL WHERE CRE_Foreign"));
        exec(QStringLiteral("INSERT INTO Banks (BNK_ClearingNr, BNK_SWIFT, BNK_Name, BNK_ZIP, "
                            "BNK_City, BNK_Foreign, BNK_Invalid) VALUES (NULL, '%1', "
                            "'Commerzbank', 0, 'Frankfurt am Main', 1, 0)")
                 .arg(QLatin1String(swift)));
        const QString bank = row(QStringLiteral("SELECT MAX(BNK_Id) AS id FROM Banks"))
                                 .value(QStringLiteral("id"))
                                 .mid(2);
        exec(QStringLiteral("INSERT INTO Creditors (CRE_Name, CRE_ZIP, CRE_City, "
                            "CRE_BankAccountNr, CRE_Foreign, CRE_ClientId, CRE_BankID) VALUES "
                            "('Hans Bauer', 0, 'Frankfurt', '%1', 1, 1, %2)")
                 .arg(account, bank));
        ScopedMessageAnswers answers;
        QString shown, bankName;
        const long id = add("AUS", PostAccount, [&](FPayFrame&, QWidget* slip) {
            auto* aus = qobject_cast<ctlAUS*>(slip);
            ASSERT_NE(aus, nullptr);
            aus->ChooseService(u'B');
            aus->ChooseCountry(QStringLiteral("DE"));
            aus->ChooseCurrency(QStringLiteral("EUR"));
            aus->ChooseRecipientCurrency(QStringLiteral("EUR"));
            type(slip, "txtPAY_Amount", QStringLiteral("250"));
            // The account typed and left: the beneficiary and its bank are filled in.
            auto* accountBox = slip->findChild<QLineEdit*>(QStringLiteral("txtCRE_AccountNr"));
            auto* nameBox = slip->findChild<QLineEdit*>(QStringLiteral("txtCRE_Name"));
            ASSERT_TRUE(accountBox && nameBox);
            accountBox->setFocus(Qt::TabFocusReason);
            QTest::keyClicks(accountBox, account);
            nameBox->setFocus(Qt::TabFocusReason);
            QApplication::processEvents();
            shown = slip->findChild<QLineEdit*>(QStringLiteral("txtBNK_ClearingNr"))->text();
            bankName = slip->findChild<QLineEdit*>(QStringLiteral("txtBNK_Name"))->text();
        });
        EXPECT_EQ(bankName, QStringLiteral("Commerzbank"));
        EXPECT_EQ(shown, QLatin1String(swift));
        ASSERT_NE(id, 0) << messages(answers);
        EXPECT_EQ(answers.count(), 0) << messages(answers);
        // The payment goes to the beneficiary's bank, unchanged.
        const QMap<QString, QString> stored =
            row(QStringLiteral("SELECT CRE_BankId, BNK_ClearingNr, BNK_SWIFT FROM (Payments "
                               "INNER JOIN Creditors ON PAY_CreditorId = CRE_Id) INNER JOIN "
                               "Banks ON CRE_BankId = BNK_Id WHERE PAY_Id = %1")
                    .arg(id));
        EXPECT_EQ(stored.value(QStringLiteral("CRE_BankId")), QStringLiteral("1:") + bank);
        EXPECT_EQ(stored.value(QStringLiteral("BNK_SWIFT")), QStringLiteral("3:") + swift);
        QString refusal;
        const QByteArray file = writeOrder(id, &refusal);
        ASSERT_FALSE(file.isEmpty()) << refusal.toStdString();
        const QByteArray payment = file.mid(702, 700);
        EXPECT_EQ(payment.mid(35, 2), QByteArray("37"));
        EXPECT_EQ(payment.mid(72, 15), QByteArray(swift).leftJustified(15, ' '));
        // Read back: a bank named by its BIC.
        const ImportRecord record(ImportLayout::LayoutEZAG, payment);
        int16_t subType = 0;
        EXPECT_EQ(record.MapTransactionType(subType), 4);
        EXPECT_EQ(subType, 144);
        EXPECT_EQ(record.GetBankClearingNr().value_or(QString()), QLatin1String(swift));
    }
}

} // namespace foreignbankcode
