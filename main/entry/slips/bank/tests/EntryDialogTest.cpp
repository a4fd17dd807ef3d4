// The bank and foreign payment slips hosted by the real payment entry dialog: created by
// their ProgIDs, saved through the dialog's transaction, adapted to the debit account chosen.

#include "PasteByMenu.h"
#include "SlipSession.h"

#include "BankSlips.h"
#include "BoxGuard.h"
#include "FPayFrame.h"
#include "ScopedMessageAnswers.h"
#include "SlipControls.h"
#include "ctlAUS.h"
#include "ctlBANK.h"
#include "modGlobalPayments.h"
#include "modRegistryApp.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QRadioButton>
#include <QToolButton>
#include <QtTest/QTest>

#include <functional>

#include <gtest/gtest.h>

namespace {

void type(QWidget* slip, const char* box, const QString& value) {
    auto* b = slip->findChild<QLineEdit*>(QLatin1String(box));
    ASSERT_NE(b, nullptr) << box;
    b->setText(value);
}

class EntryDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        BankSlips::RegisterBankSlips();
        payments = s.open(
            QStringLiteral("SELECT Payments.*, UserDebitors.USD_AccountNr FROM Payments INNER JOIN "
                           "UserDebitors ON PAY_DebitorId = USD_DebitorId ORDER BY PAY_Id"));
    }
    void TearDown() override {
        for (const QString& id :
             {SlipControls::ProgIdAUS, SlipControls::ProgIdBAC, SlipControls::ProgIdBANK})
            SlipControls::UnregisterSlipControl(id);
    }
    // The dialog starts with the kind used last; a kind of this library.
    void startWith(const QString& tag) {
        modRegistryApp::SetRegString(QStringLiteral("Options\\FPayFrame"),
                                     QStringLiteral("LastPayType"), tag);
    }
    // The user picks the debit account in the dialog's box (an IBAN's line shows it grouped).
    static void chooseAccount(FPayFrame& f, const QString& account) {
        f.cbosUSDAccountNr()->setCurrentIndex(f.cbosUSDAccountNr()->findData(account));
        f.SelectDebitAccount(f.cbosUSDAccountNrText());
    }
    // The last message box shown, to tell why a save asked instead of saving.
    static std::string lastMessage(const ScopedMessageAnswers& answers) {
        return answers.count()
                   ? answers.last().title.toStdString() + ": " + answers.last().prompt.toStdString()
                   : std::string();
    }
    SlipSession s;
    std::shared_ptr<JetRecordset> payments;
};

TEST_F(EntryDialogTest, DomesticTransferIsSavedThroughTheDialog) {
    FPayFrame f;
    std::shared_ptr<JetRecordset> none;
    ScopedMessageAnswers answers;
    startWith(QStringLiteral("BANK"));
    ASSERT_TRUE(f.Load(payments, 0, none, false));
    chooseAccount(f, QStringLiteral("CH2300700110012345678"));
    ASSERT_TRUE(f.SetPayType(QStringLiteral("BANK")));
    PayEntryControl* slip = f.PayEntry();
    ASSERT_NE(slip, nullptr);
    EXPECT_STREQ(slip->metaObject()->className(), "ctlBANK");
    EXPECT_EQ(f.HelpContextID(), 1009);
    type(slip, "txtPAY_AmountCHF", QStringLiteral("75.00"));
    type(slip, "txtCRE_BankAccountNr", QStringLiteral("CH9300762011623852957"));
    type(slip, "txtCRE_Name", QStringLiteral("Garage Zürichsee"));
    type(slip, "txtCRE_Address1", QStringLiteral("Seestrasse 5"));
    type(slip, "txtCRE_Location", QStringLiteral("8800 Thalwil"));
    type(slip, "txtBNK_ClearingNr", QStringLiteral("700"));
    EXPECT_TRUE(f.DataEntered());
    const long before = s.count(QStringLiteral("SELECT COUNT(*) FROM Payments"));
    ASSERT_TRUE(f.SaveEntry());
    EXPECT_EQ(s.count(QStringLiteral("SELECT COUNT(*) FROM Payments")), before + 1);
    auto row = s.paymentRow(s.count(QStringLiteral("SELECT MAX(PAY_Id) FROM Payments")));
    EXPECT_EQ(row->Value(QStringLiteral("PAY_Type")).toLong(), 7);
    EXPECT_EQ(row->Value(QStringLiteral("PAY_SubType")).toLong(), 271);
    EXPECT_EQ(row->Value(QStringLiteral("PAY_CreditorId")).toLong(), 2);
    EXPECT_EQ(row->Value(QStringLiteral("PAY_DebitorId")).toLong(), 2);
    EXPECT_EQ(row->Value(QStringLiteral("PAY_AmountCHF")).toCurrency(), Currency::fromUnits(75));
    EXPECT_EQ(answers.count(), 0) << lastMessage(answers);
}

TEST_F(EntryDialogTest, ForeignSlipFollowsTheDebitAccountChosenInTheDialog) {
    FPayFrame f;
    std::shared_ptr<JetRecordset> none;
    ScopedMessageAnswers answers;
    startWith(QStringLiteral("AUS"));
    ASSERT_TRUE(f.Load(payments, 0, none, false));
    chooseAccount(f, QStringLiteral("80-12345-6"));
    ASSERT_TRUE(f.SetPayType(QStringLiteral("AUS")));
    auto* slip = dynamic_cast<ctlAUS*>(f.PayEntry());
    ASSERT_NE(slip, nullptr);
    EXPECT_EQ(slip->subType(), 143);
    EXPECT_EQ(f.HelpContextID(), 1019);
    chooseAccount(f, QStringLiteral("CH4700230000123456789"));
    EXPECT_EQ(slip->subType(), 241);
    EXPECT_EQ(f.HelpContextID(), 1014);
    EXPECT_EQ(slip->combo(QStringLiteral("cbosCurrency"))->currentText(), QStringLiteral("EUR"));

    type(slip, "txtPAY_Amount", QStringLiteral("300"));
    // An IBAN the DTA file of the bank account holds (at most 21 characters).
    type(slip, "txtCRE_AccountNr", QStringLiteral("AT611904300234573201"));
    ASSERT_TRUE(f.SaveEntry()) << lastMessage(answers);
    // The stored beneficiary and its bank were found by the account number.
    auto row = s.paymentRow(s.count(QStringLiteral("SELECT MAX(PAY_Id) FROM Payments")));
    EXPECT_EQ(row->Value(QStringLiteral("PAY_Type")).toLong(), 4);
    EXPECT_EQ(row->Value(QStringLiteral("PAY_SubType")).toLong(), 241);
    EXPECT_EQ(row->Value(QStringLiteral("PAY_CreditorId")).toLong(), 24);
    EXPECT_EQ(row->Value(QStringLiteral("PAY_CurrencyCode")).toString(), QStringLiteral("EUR"));
    EXPECT_EQ(row->Value(QStringLiteral("PAY_AmountFC")).toCurrency(), Currency::fromUnits(300));
    EXPECT_EQ(answers.count(), 0) << lastMessage(answers);
}

TEST_F(EntryDialogTest, ChequeRefusalLeavesNothingSaved) {
    FPayFrame f;
    std::shared_ptr<JetRecordset> none;
    ScopedMessageAnswers answers;
    startWith(QStringLiteral("BANK"));
    ASSERT_TRUE(f.Load(payments, 0, none, false));
    chooseAccount(f, QStringLiteral("CH2300700110012345678"));
    ASSERT_TRUE(f.SetPayType(QStringLiteral("BAC")));
    PayEntryControl* slip = f.PayEntry();
    ASSERT_NE(slip, nullptr);
    EXPECT_EQ(f.HelpContextID(), 1015);
    slip->findChild<QComboBox*>(QStringLiteral("cbosCurrency"))->setEditText(QStringLiteral("XX"));
    type(slip, "txtPAY_Amount", QStringLiteral("5"));
    type(slip, "txtCRE_Name", QStringLiteral("Paul Frei"));
    type(slip, "txtCRE_Location", QStringLiteral("Chur"));
    const long before = s.count(QStringLiteral("SELECT COUNT(*) FROM Payments"));
    const long creditors = s.count(QStringLiteral("SELECT COUNT(*) FROM Creditors"));
    EXPECT_FALSE(f.SaveEntry());
    EXPECT_EQ(s.count(QStringLiteral("SELECT COUNT(*) FROM Payments")), before);
    EXPECT_EQ(s.count(QStringLiteral("SELECT COUNT(*) FROM Creditors")), creditors);
    ASSERT_GE(answers.count(), 1);
    EXPECT_EQ(answers.last().prompt,
              modResourceString::GetResText(21000).replace(QLatin1String("%1"), "XX"));

    // Screenshots of the dialog with the cheque, in German and French.
    slip->findChild<QComboBox*>(QStringLiteral("cbosCurrency"))->setEditText(QStringLiteral("EUR"));
    QDir().mkpath(QStringLiteral(QL_SCREENSHOT_DIR));
    f.show();
    QApplication::processEvents();
    EXPECT_TRUE(f.grab().save(QStringLiteral(QL_SCREENSHOT_DIR "/FPayFrame_BAC_D.png")));
    f.hide();
}

} // namespace

// A clearing number is digits only, however it came into its box: letters that look like
// digits, full-width or Arabic-Indic digits, a sign or a blank are refused in words naming the
// box, and no bank is made with it.
TEST_F(EntryDialogTest, AClearingNumberIsDigitsOnly) {
    for (const QString& clearing :
         {QStringLiteral("7O0"), QStringLiteral("47I1"), QString::fromUtf8("４７１１"),
          QString::fromUtf8("٤٧١١"), QStringLiteral("-4711"), QStringLiteral("47 11")}) {
        SCOPED_TRACE(clearing.toStdString());
        FPayFrame f;
        std::shared_ptr<JetRecordset> none;
        ScopedMessageAnswers answers;
        startWith(QStringLiteral("BANK"));
        ASSERT_TRUE(f.Load(payments, 0, none, false));
        chooseAccount(f, QStringLiteral("CH2300700110012345678"));
        ASSERT_TRUE(f.SetPayType(QStringLiteral("BANK")));
        PayEntryControl* slip = f.PayEntry();
        type(slip, "txtPAY_AmountCHF", QStringLiteral("75.00"));
        type(slip, "txtCRE_BankAccountNr", QStringLiteral("CH9300762011623852957"));
        type(slip, "txtCRE_Name", QStringLiteral("Garage Zürichsee"));
        type(slip, "txtCRE_Location", QStringLiteral("8800 Thalwil"));
        type(slip, "txtBNK_Name", QStringLiteral("Seebank"));
        type(slip, "txtBNK_Location", QStringLiteral("8800 Thalwil"));
        type(slip, "txtBNK_ClearingNr", clearing);
        const long stored = s.count(QStringLiteral("SELECT COUNT(*) FROM Payments"));
        const long banks = s.count(QStringLiteral("SELECT COUNT(*) FROM Banks"));
        EXPECT_FALSE(f.SaveEntry());
        EXPECT_EQ(s.count(QStringLiteral("SELECT COUNT(*) FROM Payments")), stored);
        EXPECT_EQ(s.count(QStringLiteral("SELECT COUNT(*) FROM Banks")), banks);
        ASSERT_GE(answers.count(), 1);
        auto* box = slip->findChild<QLineEdit*>(QStringLiteral("txtBNK_ClearingNr"));
        EXPECT_TRUE(answers.requests().first().prompt.contains(BoxGuard::BoxName(box)))
            << lastMessage(answers);
        // Typed, a full-width digit is refused at once in words (the slip's own filter lets
        // every digit pass); a letter is the slip's filter's to refuse.
        box->clear();
        box->setFocus();
        const int asked = answers.count();
        QTest::keyClicks(box, QStringLiteral("7O"));
        EXPECT_EQ(box->text(), QStringLiteral("7"));
        QKeyEvent wide(QEvent::KeyPress, 0, Qt::NoModifier, QString::fromUtf8("４"));
        QApplication::sendEvent(box, &wide);
        EXPECT_EQ(box->text(), QStringLiteral("7"));
        EXPECT_EQ(answers.count(), asked + 1);
    }
}

// The foreign slip's postal transfer stores its account in a column of 11 characters: a longer
// one (an IBAN) is refused in words at entry and on OK, never left to the database to refuse.
TEST_F(EntryDialogTest, AForeignPostalTransferTakesNoAccountLongerThanItsColumn) {
    FPayFrame f;
    std::shared_ptr<JetRecordset> none;
    ScopedMessageAnswers answers;
    startWith(QStringLiteral("AUS"));
    ASSERT_TRUE(f.Load(payments, 0, none, false));
    chooseAccount(f, QStringLiteral("80-12345-6"));
    ASSERT_TRUE(f.SetPayType(QStringLiteral("AUS")));
    auto* slip = dynamic_cast<ctlAUS*>(f.PayEntry());
    ASSERT_NE(slip, nullptr);
    ASSERT_EQ(slip->subType(), 143);
    auto* box = slip->findChild<QLineEdit*>(QStringLiteral("txtCRE_AccountNr"));
    ASSERT_NE(box, nullptr);
    // Typed, the twelfth character is not typed, without a message; pasted, the whole IBAN is
    // refused in words.
    box->setFocus();
    QTest::keyClicks(box, QStringLiteral("DE893704004"));
    QTest::keyClicks(box, QStringLiteral("4"));
    EXPECT_EQ(box->text(), QStringLiteral("DE893704004"));
    EXPECT_EQ(answers.count(), 0) << lastMessage(answers);
    box->clear();
    QGuiApplication::clipboard()->setText(QStringLiteral("DE89 3704 0044 0532 0130 00"));
    QTest::keySequence(box, QKeySequence::Paste);
    EXPECT_EQ(box->text(), QString());
    ASSERT_EQ(answers.count(), 1);
    EXPECT_TRUE(answers.last().prompt.contains(QStringLiteral("11"))) << lastMessage(answers);
    // Put there by code: refused when the dialog stores it; nothing is stored.
    type(slip, "txtPAY_Amount", QStringLiteral("300"));
    type(slip, "txtCRE_Name", QStringLiteral("Hans Berger"));
    type(slip, "txtCRE_Location", QStringLiteral("Wien"));
    box->setText(QStringLiteral("DE89 3704 0044 0532 0130 00"));
    const long before = s.count(QStringLiteral("SELECT COUNT(*) FROM Payments"));
    EXPECT_FALSE(f.SaveEntry());
    EXPECT_EQ(s.count(QStringLiteral("SELECT COUNT(*) FROM Payments")), before);
    ASSERT_EQ(answers.count(), 2);
    EXPECT_TRUE(answers.last().prompt.contains(BoxGuard::BoxName(box))) << lastMessage(answers);
    EXPECT_TRUE(answers.last().prompt.contains(QStringLiteral("11"))) << lastMessage(answers);
    // A bank transfer stores the IBAN in the bank account's column, which holds it.
    slip->ChooseService(u'B');
    EXPECT_TRUE(BoxGuard::Refusal(box, box->text()).isEmpty());
}

// A click on another slip kind that waits while the foreign slip's service is chosen (the
// country list takes its time) is taken after the choice: the slip is never deleted under its
// own handler, and the kind clicked then shows.
TEST_F(EntryDialogTest, AKindClickedWhileTheServiceIsChosenWaitsForTheChoice) {
    FPayFrame f;
    std::shared_ptr<JetRecordset> none;
    // Leaving the typed slip: not saved.
    ScopedMessageAnswers answers({MQLGlobal::vbNo});
    startWith(QStringLiteral("AUS"));
    ASSERT_TRUE(f.Load(payments, 0, none, false));
    chooseAccount(f, QStringLiteral("CH2300700110012345678"));
    ASSERT_TRUE(f.SetPayType(QStringLiteral("AUS")));
    f.show();
    const QPointer<PayEntryControl> foreign = f.PayEntry();
    ASSERT_NE(dynamic_cast<ctlAUS*>(foreign.data()), nullptr);
    type(foreign, "txtCRE_Name", QStringLiteral("Hans Berger"));
    const QPointer<QRadioButton> bank = foreign->findChild<QRadioButton*>("optVeltlane");
    ASSERT_NE(bank, nullptr);
    ASSERT_TRUE(bank->isEnabled());
    // The user clicks the domestic bank transfer while the choice of the bank service runs.
    QToolButton* domestic = f.optPayType(QStringLiteral("BANK"));
    ASSERT_NE(domestic, nullptr);
    const QPointF at = QRectF(domestic->rect()).center();
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
        QCoreApplication::postEvent(
            domestic,
            new QMouseEvent(type, at, domestic->mapToGlobal(at), Qt::LeftButton,
                            type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                            Qt::NoModifier));
    bank->click();
    ASSERT_TRUE(foreign) << "the slip was deleted under its own handler";
    EXPECT_EQ(f.PayEntry(), foreign.data());
    EXPECT_TRUE(bank->isChecked());
    // The waiting click is taken now.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !foreign; }));
    EXPECT_NE(dynamic_cast<ctlBANK*>(f.PayEntry()), nullptr);
    f.done(0);
}

namespace {

// A box of the dialog that holds a BIC, with what it takes to reach it and to save its slip.
struct BicBox {
    const char* window;
    const char* box;
    const char* bic; // as the bank list stores it
    long payId;      // the stored payment shown; 0: a new one
    // Shows the slip in the dialog with every box but the BIC filled; false when it could not.
    std::function<bool(FPayFrame&)> open;
};

// The BIC as people copy it from a letter, a PDF or a web page.
QString copied(const char* form, const QString& bic) {
    const QString groups = bic.left(4) + QStringLiteral(" ") + bic.mid(4, 4) +
                           (bic.size() > 8 ? QStringLiteral(" ") + bic.mid(8) : QString());
    const QString blank = QStringLiteral(" ");
    const auto with = [&groups](char16_t c) { return QString(groups).replace(u' ', QChar(c)); };
    const std::string f = form;
    if (f == "after")
        return bic + blank;
    if (f == "before")
        return blank + bic;
    if (f == "inside")
        return groups;
    if (f == "around and inside")
        return blank + groups + blank + blank;
    if (f == "no-break blanks")
        return QChar(0x00A0) + with(0x00A0) + QChar(0x00A0);
    if (f == "narrow no-break blanks")
        return with(0x202F);
    if (f == "figure blanks")
        return with(0x2007);
    if (f == "a line end")
        return bic + QStringLiteral("\n");
    if (f == "blanks and a Windows line end")
        return blank + groups + QStringLiteral("\r\n");
    return QString();
}

std::shared_ptr<JetRecordset> storedPayment(long id) {
    std::shared_ptr<JetRecordset> stored;
    modGlobal::OpenPaymentsRecordset(stored, QString(),
                                     QStringLiteral("PAY_Id = ") + QString::number(id));
    return stored;
}

// The dialog opened on a stored payment to change it; its slip, or null.
template <typename Slip> Slip* openStored(FPayFrame& f, long id) {
    std::shared_ptr<JetRecordset> payments = storedPayment(id), none;
    if (!payments || payments->IsEOF() || !f.Load(payments, 1, none, false))
        return nullptr;
    return dynamic_cast<Slip*>(f.PayEntry());
}

// A stored postal payment abroad to a bank named by its SWIFT code (kind 144), and a stored
// domestic transfer to a bank named so (kind 172).
const char kStoredSwiftPayments[] =
    "INSERT INTO Creditors (CRE_Id, CRE_ClientId, CRE_BankId, CRE_BankAccountNr, CRE_Name, "
    "CRE_City, CRE_Foreign) VALUES (30, 1, 11, 'FR7630006000011234567890189', 'Jean Blanc', "
    "'Lyon', -1);"
    "INSERT INTO Payments (PAY_Id, PAY_DebitorId, PAY_CreditorId, PAY_CountryCode, "
    "PAY_CurrencyCode, PAY_CurrencyCodeRecipient, PAY_Type, PAY_SubType, PAY_State, "
    "PAY_DueDate, PAY_AmountCHF, PAY_AmountFC, PAY_AmountInCHF) VALUES (40, 1, 30, 'FR', 'EUR', "
    "'EUR', 4, 144, 1, '2027-01-15 00:00:00', 0, 250, 0);"
    "INSERT INTO Payments (PAY_Id, PAY_DebitorId, PAY_CreditorId, PAY_CurrencyCode, PAY_Type, "
    "PAY_SubType, PAY_State, PAY_DueDate, PAY_AmountCHF, PAY_AmountInCHF) VALUES (50, 1, 2, "
    "'CHF', 7, 172, 1, '2027-01-15 00:00:00', 75, -1);";

const BicBox kBicBoxes[] = {
    {"new foreign payment from a bank account, SWIFT box", "txtBNK_SWIFT", "COBADEFFXXX", 0,
     [](FPayFrame& f) {
         std::shared_ptr<JetRecordset> payments = storedPayment(0), none;
         modRegistryApp::SetRegString(QStringLiteral("Options\\FPayFrame"),
                                      QStringLiteral("LastPayType"), QStringLiteral("AUS"));
         if (!f.Load(payments, 0, none, false))
             return false;
         f.cbosUSDAccountNr()->setCurrentIndex(
             f.cbosUSDAccountNr()->findData(QStringLiteral("CH2300700110012345678")));
         f.SelectDebitAccount(f.cbosUSDAccountNrText());
         if (!f.SetPayType(QStringLiteral("AUS")))
             return false;
         auto* slip = dynamic_cast<ctlAUS*>(f.PayEntry());
         if (!slip)
             return false;
         slip->SetSwift(true);
         type(slip, "txtPAY_Amount", QStringLiteral("300"));
         type(slip, "txtCRE_AccountNr", QStringLiteral("AT611904300234573201"));
         type(slip, "txtCRE_Name", QStringLiteral("Hans Berger"));
         type(slip, "txtCRE_Location", QStringLiteral("Wien"));
         return true;
     }},
    {"stored postal payment abroad to a bank named by SWIFT code", "txtBNK_ClearingNr", "BDLYFRPP",
     40,
     [](FPayFrame& f) {
         auto* slip = openStored<ctlAUS>(f, 40);
         if (!slip || slip->subType() != 144)
             return false;
         type(slip, "txtBNK_Name", QStringLiteral("Banque de Lyon"));
         type(slip, "txtBNK_Location", QStringLiteral("Lyon"));
         return true;
     }},
    {"stored domestic transfer to a bank named by SWIFT code", "txtBNK_ClearingNr", "ZKBKCHZZ80A",
     50,
     [](FPayFrame& f) {
         auto* slip = openStored<ctlBANK>(f, 50);
         return slip && slip->variant() == 72;
     }},
};

// The BIC of the bank the payment's beneficiary uses, as stored.
QString storedBic(SlipSession& s, long payId) {
    return s
        .value(QStringLiteral("SELECT BNK_SWIFT FROM (Payments INNER JOIN Creditors ON "
                              "PAY_CreditorId = CRE_Id) INNER JOIN Banks ON CRE_BankId = BNK_Id "
                              "WHERE PAY_Id = %1")
                   .arg(payId))
        .toString();
}

} // namespace

// A BIC pasted as people copy it, with blanks before, after or between its groups (plain,
// no-break, narrow or figure blanks) or a line end, goes into every box that holds a BIC without
// them, and is stored so.
TEST(BicBoxes, ABicPastedWithBlanksIsTakenAndStoredWithoutThem) {
    const char* forms[] = {"after",
                           "before",
                           "inside",
                           "around and inside",
                           "no-break blanks",
                           "narrow no-break blanks",
                           "figure blanks",
                           "a line end",
                           "blanks and a Windows line end"};
    BankSlips::RegisterBankSlips();
    QStringList failed;
    int rows = 0;
    for (const BicBox& w : kBicBoxes) {
        for (const char* form : forms) {
            const QString bic = QString::fromLatin1(w.bic);
            const QString pasted = copied(form, bic);
            const std::string what = std::string(w.window) + ", " + form;
            SCOPED_TRACE(what);
            ++rows;
            SlipSession s(modResourceString::LanguageGerman,
                          QString::fromLatin1(kStoredSwiftPayments));
            FPayFrame f;
            ScopedMessageAnswers answers;
            ASSERT_TRUE(w.open(f));
            f.show();
            QApplication::processEvents();
            auto* box = f.PayEntry()->findChild<QLineEdit*>(QLatin1String(w.box));
            ASSERT_NE(box, nullptr);
            ASSERT_TRUE(box->isVisible());
            // The user empties the box and pastes the code.
            box->setFocus(Qt::TabFocusReason);
            box->clear();
            QGuiApplication::clipboard()->setText(pasted);
            QTest::keySequence(box, QKeySequence::Paste);
            QStringList faults;
            if (box->text() != bic)
                faults << QStringLiteral("the box holds \"%1\"").arg(box->text());
            const long before = s.count(QStringLiteral("SELECT MAX(PAY_Id) FROM Payments"));
            if (!f.SaveEntry())
                faults << QStringLiteral("not saved");
            const long payId =
                w.payId ? w.payId : s.count(QStringLiteral("SELECT MAX(PAY_Id) FROM Payments"));
            if (!w.payId && payId == before)
                faults << QStringLiteral("no payment added");
            if (storedBic(s, payId) != bic)
                faults << QStringLiteral("stored \"%1\"").arg(storedBic(s, payId));
            if (s.count(QStringLiteral("SELECT COUNT(*) FROM Banks WHERE BNK_SWIFT LIKE '% %' "
                                       "OR BNK_SWIFT <> TRIM(BNK_SWIFT)")) != 0)
                faults << QStringLiteral("a BIC with blanks stored");
            for (const MQLGlobal::MessageRequest& r : answers.requests())
                faults << QStringLiteral("told: ") + r.prompt;
            if (!faults.isEmpty())
                failed << QString::fromStdString(what) + QStringLiteral(": ") +
                              faults.join(QStringLiteral("; "));
            f.hide();
        }
    }
    for (const QString& id :
         {SlipControls::ProgIdAUS, SlipControls::ProgIdBAC, SlipControls::ProgIdBANK})
        SlipControls::UnregisterSlipControl(id);
    std::printf("%lld of %d rows failed\n", qlonglong(failed.size()), rows);
    EXPECT_TRUE(failed.isEmpty()) << failed.join(u'\n').toStdString();
}

// A BIC in small letters, typed or pasted (with the blanks it is copied with, or the tab that
// ends a spreadsheet cell), goes into every box that holds a BIC in capitals without blanks, and
// OK stores it so without a word.
TEST(BicBoxes, ABicInSmallLettersIsTakenAndStoredInCapitals) {
    enum How { Typed, Pasted, ByMenu };
    const struct {
        How how;
        const char* entered;
        const char* bic;
    } entries[] = {
        {Typed, "cobadeff", "COBADEFF"},
        {Typed, "cobadeffxxx", "COBADEFFXXX"},
        {Typed, "CobaDeffXxx", "COBADEFFXXX"},
        {Pasted, "cobadeff", "COBADEFF"},
        {Pasted, "cobadeffxxx", "COBADEFFXXX"},
        {Pasted, "coba deff xxx", "COBADEFFXXX"},
        {Pasted, "coba\u00A0deff\u00A0xxx", "COBADEFFXXX"},
        {Pasted, "COBADEFFXXX\t", "COBADEFFXXX"},
        {Pasted, "cobadeff\t\r\n", "COBADEFF"},
        {ByMenu, "coba deff", "COBADEFF"},
    };
    BankSlips::RegisterBankSlips();
    QStringList failed;
    int rows = 0;
    for (const BicBox& w : kBicBoxes) {
        for (const auto& e : entries) {
            const QString entered = QString::fromUtf8(e.entered);
            const QString bic = QString::fromLatin1(e.bic);
            const char* how = e.how == Typed ? "typed" : e.how == Pasted ? "pasted" : "menu";
            const QString what = QStringLiteral("%1, %2 \"%3\"")
                                     .arg(QLatin1String(w.window), QLatin1String(how),
                                          QString(entered).replace(u'\t', "\\t"));
            ++rows;
            SlipSession s(modResourceString::LanguageGerman,
                          QString::fromLatin1(kStoredSwiftPayments));
            FPayFrame f;
            ScopedMessageAnswers answers;
            ASSERT_TRUE(w.open(f)) << what.toStdString();
            f.show();
            QApplication::processEvents();
            auto* box = f.PayEntry()->findChild<QLineEdit*>(QLatin1String(w.box));
            ASSERT_NE(box, nullptr);
            box->setFocus(Qt::TabFocusReason);
            box->clear();
            if (e.how == Typed) {
                QTest::keyClicks(box, entered);
            } else {
                QGuiApplication::clipboard()->setText(entered);
                if (e.how == Pasted)
                    QTest::keySequence(box, QKeySequence::Paste);
                else
                    pasteByMenu(box);
            }
            QStringList faults;
            if (box->text() != bic)
                faults << QStringLiteral("the box holds \"%1\"").arg(box->text());
            const long before = s.count(QStringLiteral("SELECT MAX(PAY_Id) FROM Payments"));
            if (!f.SaveEntry())
                faults << QStringLiteral("not saved");
            const long payId =
                w.payId ? w.payId : s.count(QStringLiteral("SELECT MAX(PAY_Id) FROM Payments"));
            if (!w.payId && payId == before)
                faults << QStringLiteral("no payment added");
            else if (storedBic(s, payId) != bic)
                faults << QStringLiteral("stored \"%1\"").arg(storedBic(s, payId));
            for (const MQLGlobal::MessageRequest& r : answers.requests())
                faults << QStringLiteral("told: ") + r.prompt;
            if (!faults.isEmpty())
                failed << what + QStringLiteral(": ") + faults.join(QStringLiteral("; "));
            f.hide();
        }
    }
    for (const QString& id :
         {SlipControls::ProgIdAUS, SlipControls::ProgIdBAC, SlipControls::ProgIdBANK})
        SlipControls::UnregisterSlipControl(id);
    std::printf("%lld of %d rows failed\n", qlonglong(failed.size()), rows);
    EXPECT_TRUE(failed.isEmpty()) << failed.join(u'\n').toStdString();
}

// A twelfth letter is no blank: typed, it is not typed; pasted, with blanks or without, it is
// refused in words that count the letters, and the box keeps what it held.
TEST(BicBoxes, ATwelfthLetterIsNotTypedAndRefusedInWordsWhenPasted) {
    BankSlips::RegisterBankSlips();
    for (const BicBox& w : kBicBoxes) {
        SCOPED_TRACE(w.window);
        SlipSession s(modResourceString::LanguageGerman, QString::fromLatin1(kStoredSwiftPayments));
        FPayFrame f;
        ScopedMessageAnswers answers;
        ASSERT_TRUE(w.open(f));
        f.show();
        QApplication::processEvents();
        auto* box = f.PayEntry()->findChild<QLineEdit*>(QLatin1String(w.box));
        ASSERT_NE(box, nullptr);
        box->setFocus(Qt::TabFocusReason);
        box->clear();
        QTest::keyClicks(box, QStringLiteral("COBADEFFXXXX"));
        EXPECT_EQ(box->text(), QStringLiteral("COBADEFFXXX"));
        EXPECT_EQ(answers.count(), 0);
        // Blanks typed between the groups go nowhere (where the space bar opens the bank list,
        // it does that).
        if (!dynamic_cast<ctlBANK*>(f.PayEntry())) {
            box->clear();
            QTest::keyClicks(box, QStringLiteral("COBA DEFF XXX"));
            EXPECT_EQ(box->text(), QStringLiteral("COBADEFFXXX"));
            EXPECT_EQ(answers.count(), 0);
        }
        for (const char* pasted : {"COBADEFFXXXX", " COBA DEFF XXXX ", "COBADEFFXXXX\n"}) {
            SCOPED_TRACE(pasted);
            box->clear();
            QTest::keyClicks(box, QStringLiteral("COBA"));
            box->selectAll();
            const int asked = answers.count();
            QGuiApplication::clipboard()->setText(QString::fromLatin1(pasted));
            QTest::keySequence(box, QKeySequence::Paste);
            EXPECT_EQ(box->text(), QStringLiteral("COBA"));
            ASSERT_EQ(answers.count(), asked + 1);
            EXPECT_TRUE(answers.last().prompt.contains(BoxGuard::BoxName(box)))
                << answers.last().prompt.toStdString();
            EXPECT_TRUE(answers.last().prompt.contains(QStringLiteral("11")));
            EXPECT_TRUE(answers.last().prompt.contains(QStringLiteral("12")))
                << answers.last().prompt.toStdString();
        }
        f.hide();
    }
    for (const QString& id :
         {SlipControls::ProgIdAUS, SlipControls::ProgIdBAC, SlipControls::ProgIdBANK})
        SlipControls::UnregisterSlipControl(id);
}
