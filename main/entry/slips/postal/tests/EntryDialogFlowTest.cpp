// The postal slips inside the payment entry dialog, registered by their ProgIDs: a blue slip
// filled from its coding line, saved by the dialog and shown again from the payments query.

#include "BoxGuard.h"
#include "CaseBlindDisk.h"
#include "FPayFrame.h"
#include "JetRecordset.h"
#include "PostalSlipSupport.h"
#include "PostalSlips.h"
#include "QuilloraApplication.h"
#include "ScopedMessageAnswers.h"
#include "SlipControls.h"
#include "SmallDisk.h"
#include "ctlPaybillBlue.h"
#include "ctlPaybillRed.h"
#include "ctlZA.h"
#include "modGlobalHelpers.h"
#include "modGlobalPayments.h"
#include "modGlobalSession.h"
#include "modRegistryApp.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

using Recordset = std::shared_ptr<JetRecordset>;

// GoogleTest builds a new object of this class for each test, so each one starts from its own test
// database and its own recordset. What outlasts a test is the global session, the registered slips
// and the language, which SetUp() and TearDown() put into a known state.
class EntryDialogFlowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The dialog creates slips by their registered ids, so registration has to come before a
        // test chooses a kind.
        PostalSlips::RegisterPostalSlips();
        if (!db.Initialize(data.path(), QString(), QStringLiteral("admin"), QString(), true,
                           false) ||
            !db.OpenDatabase(true, false, true))
            throw std::runtime_error("database not opened");
        // What an earlier test left in the global session goes first; the new database and client
        // are set only then, and the debit accounts are rebuilt after both. The full-disk test
        // keeps to the same order when it changes to another database.
        modGlobal::ResetSession();
        modGlobal::forgetDebitAccounts();
        modGlobal::SetDatabase(&db);
        modGlobal::SetCurrentClient(1, QStringLiteral("Muster AG"));
        modResourceString::SetLanguage(modResourceString::LanguageGerman);
        ASSERT_TRUE(modGlobal::RebuildUserDebitors(0));
        modGlobal::OpenPaymentsRecordset(payments, QString(), QString());
        // A fatal failure in SetUp() keeps the test body from running, so the tests can use
        // payments without checking it.
        ASSERT_TRUE(payments);
    }
    void TearDown() override {
        for (const QString& id : {SlipControls::ProgIdPaybillRed, SlipControls::ProgIdPaybillBlue,
                                  SlipControls::ProgIdZA})
            SlipControls::UnregisterSlipControl(id);
        // The session holds the address of db, which is a member and goes with this object, so the
        // session is reset here, while db still exists.
        modGlobal::ResetSession();
    }
    QString value(const QString& sql) {
        Recordset rs;
        if (!db.OpenRecordset(rs, sql, 4) || rs->IsEOF())
            return QStringLiteral("<none>");
        return rs->Value(0).toString();
    }

    // The basic fixture plus the creditor of the test line's participant, with remembered
    // final-beneficiary lines for its references beginning 2100000000031.
    TestDatabase data{TestDatabase::basicFixture() +
                      QStringLiteral("INSERT INTO Creditors (CRE_Id, CRE_ClientId, CRE_BankId, "
                                     "CRE_PostAccountNr, CRE_BankAccountNr, CRE_Name, "
                                     "CRE_Address1, CRE_Address2, CRE_ZIP, CRE_City, CRE_Foreign) "
                                     "VALUES (10, 1, NULL, '01-162-8', '', 'Stadtwerke', "
                                     "'Werkhof', '', 8001, 'Zürich', 0); "
                                     "INSERT INTO Beneficiaries VALUES (10, '2100000000031', "
                                     "'Max Kunde', '8800 Thalwil');")};
    // Members are destroyed in reverse order: the recordset goes first, then the database object,
    // and last the test database both depend on. Moving a declaration changes that order.
    clsDatabase db;
    Recordset payments;
};

// findChild() searches the whole tree below the slip, so boxes inside its frames are found as
// well. A wrong name is recorded as a failure but null is still returned, and callers use the
// pointer at once; the name must therefore match the object name exactly.
QLineEdit* box(QWidget* slip, const char* name) {
    auto* b = slip->findChild<QLineEdit*>(QString::fromLatin1(name));
    EXPECT_TRUE(b) << name;
    return b;
}

TEST_F(EntryDialogFlowTest, KindsCreateThePostalSlips) {
    FPayFrame f;
    Recordset none;
    ScopedMessageAnswers answers;
    ASSERT_TRUE(f.Load(payments, 0, none, false));
    for (const auto& [tag, progId] : {std::pair{"ES", SlipControls::ProgIdPaybillRed},
                                      std::pair{"ESR", SlipControls::ProgIdPaybillBlue},
                                      std::pair{"ZA", SlipControls::ProgIdZA}}) {
        ASSERT_TRUE(f.SetPayType(QString::fromLatin1(tag))) << tag;
        // Fetched again for each kind, because every kind has a slip class of its own and the
        // pointer from the previous round no longer stands for the current slip.
        PayEntryControl* slip = f.PayEntry();
        ASSERT_TRUE(slip) << tag;
        EXPECT_EQ(slip->objectName(), QStringLiteral("ctlPayEntry"));
        // Just one of the three lines can match the progId, and it holds only if the slip has the
        // class belonging to that id. A slip of another kind gives false although it is not null.
        const bool expected =
            (progId == SlipControls::ProgIdPaybillRed && dynamic_cast<ctlPaybillRed*>(slip)) ||
            (progId == SlipControls::ProgIdPaybillBlue && dynamic_cast<ctlPaybillBlue*>(slip)) ||
            (progId == SlipControls::ProgIdZA && dynamic_cast<ctlZA*>(slip));
        EXPECT_TRUE(expected) << tag;
        // The slip supplies the dialog's help context; ctlZA, for one, sets 1018 or 1013 depending
        // on the debit account.
        EXPECT_GT(f.HelpContextID(), 1000) << tag;
    }
}

// The option "Optical Reader" for the length of a test.
class OpticalReaderOn {
public:
    // Tied to the object's lifetime so that the option is switched off even when a failed ASSERT
    // leaves the test early. The destructor sets 0, not the value found before.
    OpticalReaderOn() { set(1); }
    ~OpticalReaderOn() { set(0); }

private:
    static void set(qint32 v) {
        modRegistryApp::SetRegLong(QStringLiteral("Options"), QStringLiteral("Optical Reader"), v);
    }
};

TEST_F(EntryDialogFlowTest, WithTheOpticalReaderTheCodingLineBoxHasTheFocusOnceTheKindIsChosen) {
    // Declared before the dialog, so the option is already on when the dialog is built and goes
    // off only after the dialog is destroyed.
    OpticalReaderOn reader;
    FPayFrame f;
    Recordset none;
    ScopedMessageAnswers answers;
    ASSERT_TRUE(f.Load(payments, 0, none, false));
    f.show();
    f.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    // "ES" comes twice so that the return to a kind already shown is tested as well as the first
    // choice of it.
    for (const char* kind : {"ES", "ESR", "ES"}) {
        SCOPED_TRACE(kind);
        ASSERT_TRUE(f.SetPayType(QString::fromLatin1(kind)));
        QApplication::processEvents();
        // The dialog hands the focus to the slip: it stays in the coding-line box, so the
        // mode does not end before the reader has typed.
        QLineEdit* line = box(f.PayEntry(), "txtCodeLine");
        EXPECT_TRUE(f.chkOCR()->isChecked());
        EXPECT_TRUE(line->isVisible());
        EXPECT_EQ(QApplication::focusWidget(), line);
    }
    // The loop ended on "ES", so this is the coding-line box of a red slip. It must be fetched
    // again after the next SetPayType(), which brings another slip.
    QLineEdit* line = box(f.PayEntry(), "txtCodeLine");
    QTest::keyClicks(line, QStringLiteral("0100000012505>210000000003139471430009017+ 010001628>"));
    QTest::keyClick(line, Qt::Key_Tab);
    // A blue slip's line in the red slip: refused, the box keeps the line and the focus (once the
    // dialog is active again after the message).
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == line; }));
    ASSERT_TRUE(f.SetPayType(QStringLiteral("ESR")));
    line = box(f.PayEntry(), "txtCodeLine");
    QTest::keyClicks(line, QStringLiteral("0100000012505>210000000003139471430009017+ 010001628>"));
    QTest::keyClick(line, Qt::Key_Tab);
    // Once the line is accepted, its participant stands in the account box, the reader mode ends
    // by itself and the coding-line box disappears.
    EXPECT_EQ(box(f.PayEntry(), "txtCRE_PostAccountNr")->text(), QStringLiteral("01-162-8"));
    EXPECT_FALSE(f.chkOCR()->isChecked());
    EXPECT_FALSE(line->isVisible());
}

TEST_F(EntryDialogFlowTest, TabAndShiftTabLeaveEveryFilteredBoxOfTheSlips) {
    FPayFrame f;
    Recordset none;
    ScopedMessageAnswers answers;
    ASSERT_TRUE(f.Load(payments, 0, none, false));
    f.show();
    f.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    // Boxes whose keys are filtered, each left empty or with a valid entry. If a filter took Tab
    // for an unwanted character, the user would be stuck in the box; if leaving the box found
    // fault with the entry, a message would appear.
    const struct {
        const char* kind;
        const char* box;
        const char* typed; // a valid entry, or nothing
        Qt::Key key;
    } cases[] = {
        {"ESR", "txtCRE_PostAccountNr", "", Qt::Key_Tab},
        {"ESR", "txtCRE_PostAccountNr", "01-162-8", Qt::Key_Tab},
        {"ESR", "txtCRE_PostAccountNr", "01-162-8", Qt::Key_Backtab},
        {"ESR", "txtPAY_ReferenceNr", "210000000003139471430009017", Qt::Key_Tab},
        {"ES", "txtCRE_PostAccountNr", "", Qt::Key_Tab},
        {"ES", "txtCRE_PostAccountNr", "80-151-4", Qt::Key_Tab},
        {"ES", "txtBNK_ClearingNr", "700", Qt::Key_Tab},
        {"ES", "txtBNK_ClearingNr", "", Qt::Key_Backtab},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + c.box + " '" + c.typed + "'");
        // Switching the kind with the focus in a box of the old slip; then an empty slip.
        f.SetDataEntered(false);
        // The entry flag has just been lowered, so neither this switch nor the click on Clear
        // should ask about discarding what the previous row typed. The message count checked below
        // would show it.
        ASSERT_TRUE(f.SetPayType(QString::fromLatin1(c.kind)));
        f.cmdClear()->click();
        QApplication::processEvents();
        QWidget* slip = f.PayEntry();
        // A reference belongs to a participant, so that row first gets one.
        if (QString::fromLatin1(c.box) == QLatin1String("txtPAY_ReferenceNr"))
            QTest::keyClicks(box(slip, "txtCRE_PostAccountNr"), QStringLiteral("01-162-8"));
        QLineEdit* b = box(slip, c.box);
        b->setFocus(Qt::MouseFocusReason);
        QApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), b);
        QTest::keyClicks(b, QString::fromLatin1(c.typed));
        // Qt reports Shift+Tab as the key Backtab with the Shift modifier, so both are sent; a
        // plain Tab with Shift would not be what a keyboard delivers.
        QTest::keyClick(b, c.key, c.key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
        QApplication::processEvents();
        EXPECT_NE(QApplication::focusWidget(), b);
        // The last message is read only when there is one, since the text after << is built just
        // on failure but must not touch an empty list then.
        EXPECT_EQ(answers.count(), 0)
            << (answers.count() ? answers.last().prompt.toStdString() : std::string());
        // Moving the focus is not enough: the tab character must not have been entered into the
        // box on the way.
        EXPECT_FALSE(b->text().contains(u'\t'));
    }
}

TEST_F(EntryDialogFlowTest, BlueCodingLineSavedByTheDialogAndShownAgain) {
    FPayFrame f;
    Recordset none;
    ScopedMessageAnswers answers;
    ASSERT_TRUE(f.Load(payments, 0, none, false));
    f.show();
    f.activateWindow();
    ASSERT_TRUE(f.SetPayType(QStringLiteral("ESR")));
    QApplication::processEvents();
    auto* slip = dynamic_cast<ctlPaybillBlue*>(f.PayEntry());
    ASSERT_TRUE(slip);
    // The optical reader option is not switched on in this test, so the coding-line box has to be
    // opened by hand.
    f.chkOCR()->click();
    QApplication::processEvents();
    QLineEdit* line = box(slip, "txtCodeLine");
    ASSERT_TRUE(line->isVisible());
    // The parts of the line can be followed in the checks below: 1250 before the last 5 of the
    // first group gives 12 francs and 50 cents, the 27 digits between > and + are the reference,
    // and 010001628 is the participant 01-162-8 without its filling zeros.
    QTest::keyClicks(line, QStringLiteral("0100000012505>210000000003139471430009017+ 010001628>"));
    QTest::keyClick(line, Qt::Key_Return);
    QApplication::processEvents();

    EXPECT_EQ(box(slip, "txtCRE_PostAccountNr")->text(), QStringLiteral("01-162-8"));
    EXPECT_EQ(box(slip, "txtPAY_ReferenceNr")->text(),
              QStringLiteral("21 00000 00003 13947 14300 09017"));
    EXPECT_EQ(box(slip, "txtPAY_AmountCHF")->text(), QStringLiteral("12"));
    EXPECT_EQ(box(slip, "txtAmountCents")->text(), QStringLiteral("50"));
    // Neither the name nor the beneficiary is in the coding line. They come from the fixture:
    // creditor 10 has this participant number, and its remembered lines are stored under
    // 2100000000031, the first 13 digits of the reference.
    EXPECT_EQ(box(slip, "txtCRE_Name")->text(), QStringLiteral("Stadtwerke"));
    EXPECT_EQ(box(slip, "txtPAY_Beneficiary1")->text(), QStringLiteral("Max Kunde"));
    EXPECT_FALSE(f.chkOCR()->isChecked());

    // The highest id before and after the save shows that a row was added, and the new one then
    // serves to select exactly that row.
    const QString before = value(QStringLiteral("SELECT Max(PAY_Id) FROM Payments"));
    ASSERT_TRUE(f.SaveEntry());
    const QString id = value(QStringLiteral("SELECT Max(PAY_Id) FROM Payments"));
    ASSERT_NE(id, before);
    // Joining the fields checks them in a single query: type 2, the last two digits of the subtype
    // 22, the amount 12.5, creditor 10 and the reference with its blanks.
    EXPECT_EQ(value(QStringLiteral("SELECT PAY_Type & '|' & (PAY_SubType Mod 100) & '|' & "
                                   "PAY_AmountCHF & '|' & PAY_CreditorId & '|' & PAY_ReferenceNr "
                                   "FROM Payments WHERE PAY_Id = %1")
                        .arg(id)),
              QStringLiteral("2|22|12.5|10|21 00000 00003 13947 14300 09017"));
    // The backslash is integer division, so 122 gives 1 and 222 gives 2. Either is accepted,
    // because the digit depends on the debit account the dialog proposed, which this test does not
    // choose.
    const QString hundreds =
        value(QStringLiteral("SELECT PAY_SubType \\ 100 FROM Payments WHERE PAY_Id = %1").arg(id));
    EXPECT_TRUE(hundreds == QStringLiteral("1") || hundreds == QStringLiteral("2"))
        << hundreds.toStdString();
    // The identifier differs from run to run, so only its presence can be checked.
    EXPECT_FALSE(value(QStringLiteral("SELECT PAY_UUID FROM Payments WHERE PAY_Id = %1").arg(id))
                     .trimmed()
                     .isEmpty());
    // The fixture inserts one remembered line for creditor 10, so 2 means that the save stored
    // another one.
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM Beneficiaries WHERE BEN_CreditorId = 10")),
              QStringLiteral("2"));

    // Shown again from the payments query, as the payment list opens it.
    Recordset shown;
    modGlobal::OpenPaymentsRecordset(shown, QString(), QStringLiteral("PAY_Id = ") + id, 4);
    ASSERT_TRUE(shown && !shown->IsEOF());
    FPayFrame view;
    // The tests pass 0 for a new entry, 1 for a change and 2 for viewing; in the last case the
    // slip is filled but disabled, which the final check confirms.
    ASSERT_TRUE(view.Load(shown, 2, none, false));
    auto* viewSlip = dynamic_cast<ctlPaybillBlue*>(view.PayEntry());
    ASSERT_TRUE(viewSlip);
    EXPECT_EQ(box(viewSlip, "txtCRE_PostAccountNr")->text(), QStringLiteral("01-162-8"));
    EXPECT_EQ(box(viewSlip, "txtPAY_ReferenceNr")->text(),
              QStringLiteral("21 00000 00003 13947 14300 09017"));
    EXPECT_EQ(box(viewSlip, "txtPAY_AmountCHF")->text(), QStringLiteral("12"));
    EXPECT_EQ(box(viewSlip, "txtAmountCents")->text(), QStringLiteral("50"));
    EXPECT_EQ(box(viewSlip, "txtCRE_Name")->text(), QStringLiteral("Stadtwerke"));
    EXPECT_EQ(box(viewSlip, "txtPAY_Beneficiary1")->text(), QStringLiteral("Max Kunde"));
    EXPECT_FALSE(viewSlip->isEnabled());
}

// The question whether the untouched reference should stay is asked about a reference the
// user can see: not on an empty slip, nor when only the debit account was chosen.
TEST_F(EntryDialogFlowTest, ReferenceQuestionOnlyOnceAParticipantIsEntered) {
    // Each row names the first message OK must bring. Without a participant that is the complaint
    // about the missing amount, 1722, and only with one may the question about the reference,
    // 1745, come first.
    const struct {
        const char* name;
        const char* participant;
        const char* account; // chosen in the list before OK; "" keeps the proposed one
        int16_t firstMessage;
    } cases[] = {
        {"empty slip", "", "", 1722},
        {"only the debit account chosen", "", "CH2300700110012345678", 1722},
        {"participant, reference untouched", "01-162-8", "", 1745},
    };
    modResourceString::SetLanguage(modResourceString::LanguageFrench);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FPayFrame f;
        Recordset none;
        // The prepared answer No is for the question about the reference, so that the save stops
        // there and the payment count stays as it was.
        ScopedMessageAnswers answers({MQLGlobal::vbNo});
        ASSERT_TRUE(f.Load(payments, 0, none, false));
        f.show();
        ASSERT_TRUE(f.SetPayType(QStringLiteral("ESR")));
        QApplication::processEvents();
        if (*c.account) {
            QComboBox* combo = f.cbosUSDAccountNr();
            const int row = combo->findData(QString::fromLatin1(c.account));
            ASSERT_GE(row, 0);
            combo->setCurrentIndex(row);
            // setCurrentIndex() does not emit activated, which Qt keeps for a choice made by the
            // user, so the signal is sent by hand for the dialog to notice the new account.
            emit combo->activated(row);
        }
        box(f.PayEntry(), "txtCRE_PostAccountNr")->setText(QString::fromLatin1(c.participant));
        const QString before = value(QStringLiteral("SELECT COUNT(*) FROM Payments"));
        f.findChild<QPushButton*>(QStringLiteral("cmdOk"))->click();
        ASSERT_GE(answers.count(), 1);
        // Only the first message counts here; what may follow it is left open, which is why the
        // count above needs to be at least 1.
        EXPECT_EQ(answers.requests().first().prompt,
                  modResourceString::GetResText(c.firstMessage));
        // A refused OK stores nothing and leaves the dialog open, so the user can go on with the
        // entries.
        EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM Payments")), before);
        EXPECT_TRUE(f.isVisible());
        f.done(0);
    }
    // For whatever runs after the loop; should a failed ASSERT skip this line, SetUp() sets German
    // again for the next test.
    modResourceString::SetLanguage(modResourceString::LanguageGerman);
}

// A reference copied from a PDF or a web page, its groups set apart by no-break, narrow
// no-break or figure spaces, is pasted into the blue slip's reference box and saved with plain
// blanks, as a typed one is.
TEST_F(EntryDialogFlowTest, AReferenceGroupedAsDocumentsGroupItIsSavedPlain) {
    for (const QChar blank : {QChar(0x00A0), QChar(0x202F), QChar(0x2007)}) {
        SCOPED_TRACE(QString::number(blank.unicode(), 16).toStdString());
        FPayFrame f;
        Recordset none;
        ScopedMessageAnswers answers;
        ASSERT_TRUE(f.Load(payments, 0, none, false));
        f.show();
        f.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
        ASSERT_TRUE(f.SetPayType(QStringLiteral("ESR")));
        QWidget* slip = f.PayEntry();
        QTest::keyClicks(box(slip, "txtCRE_PostAccountNr"), QStringLiteral("01-162-8"));
        box(slip, "txtPAY_AmountCHF")->setText(QStringLiteral("12"));
        box(slip, "txtAmountCents")->setText(QStringLiteral("50"));
        QLineEdit* reference = box(slip, "txtPAY_ReferenceNr");
        reference->setFocus(Qt::MouseFocusReason);
        // Every blank is replaced by the special one, and a line break is added as copying often
        // brings along. The stored reference is expected without either.
        QGuiApplication::clipboard()->setText(
            QStringLiteral("21 00000 00003 13947 14300 09017").replace(u' ', blank) + u'\n');
        QTest::keySequence(reference, QKeySequence::Paste);
        // Pasting itself must pass without a message; a rejection here would come before the save
        // is even tried.
        EXPECT_EQ(answers.count(), 0)
            << (answers.count() ? answers.last().prompt.toStdString() : std::string());
        const QString before = value(QStringLiteral("SELECT Max(PAY_Id) FROM Payments"));
        const bool saved = f.SaveEntry();
        EXPECT_TRUE(saved) << (answers.count() ? answers.last().prompt.toStdString()
                                               : std::string());
        const QString id = value(QStringLiteral("SELECT Max(PAY_Id) FROM Payments"));
        // The stored text is looked up only when a new row exists. After a failed save the highest
        // id belongs to another payment, and comparing its reference would add a misleading second
        // failure.
        if (saved && id != before)
            EXPECT_EQ(value(QStringLiteral("SELECT PAY_ReferenceNr FROM Payments WHERE PAY_Id = %1")
                                .arg(id)),
                      QStringLiteral("21 00000 00003 13947 14300 09017"));
        f.done(0);
    }
}

// A stored blue payment opened for a change keeps its reference as entered: choosing another
// debit account and OK saves without a question.
TEST_F(EntryDialogFlowTest, ModifyingABluePaymentAsksNoReferenceQuestion) {
    // Kept outside the block because the id is all the second half needs: the first dialog is
    // closed and destroyed before the stored payment is opened in a new one.
    long id = 0;
    {
        FPayFrame f;
        Recordset none;
        ScopedMessageAnswers answers;
        ASSERT_TRUE(f.Load(payments, 0, none, false));
        f.show();
        ASSERT_TRUE(f.SetPayType(QStringLiteral("ESR")));
        f.chkOCR()->click();
        QApplication::processEvents();
        QLineEdit* line = box(f.PayEntry(), "txtCodeLine");
        QTest::keyClicks(line,
                         QStringLiteral("0100000012505>210000000003139471430009017+ 010001628>"));
        QTest::keyClick(line, Qt::Key_Return);
        QApplication::processEvents();
        ASSERT_TRUE(f.SaveEntry());
        // The first save must pass without a question too, otherwise the second half would not
        // start from an undisputed payment.
        EXPECT_EQ(answers.count(), 0);
        id = value(QStringLiteral("SELECT Max(PAY_Id) FROM Payments")).toLong();
        f.done(0);
    }
    Recordset stored;
    modGlobal::OpenPaymentsRecordset(stored, QString(),
                                     QStringLiteral("PAY_Id = ") + QString::number(id));
    ASSERT_TRUE(stored && !stored->IsEOF());
    const QString account = stored->Value(QStringLiteral("USD_AccountNr")).toString();
    // Chooses whichever of the two accounts the payment does not use yet, so that the change is a
    // real one no matter which account was proposed for the new entry.
    const QString other = account == QLatin1String("80-12345-6")
                              ? QStringLiteral("CH2300700110012345678")
                              : QStringLiteral("80-12345-6");
    FPayFrame f;
    Recordset none;
    // No is prepared in case the question does come, so that a mistaken question would also keep
    // the payment from being saved; the count of 0 below shows that it was not asked.
    ScopedMessageAnswers answers({MQLGlobal::vbNo});
    ASSERT_TRUE(f.Load(stored, 1, none, false));
    f.show();
    QApplication::processEvents();
    QComboBox* combo = f.cbosUSDAccountNr();
    const int row = combo->findData(other);
    ASSERT_GE(row, 0);
    combo->setCurrentIndex(row);
    emit combo->activated(row);
    f.findChild<QPushButton*>(QStringLiteral("cmdOk"))->click();
    EXPECT_EQ(answers.count(), 0);
    // The payment holds just the id of its debit account, so the account number is read through
    // the join. It shows that the change was stored and not merely that the dialog stayed silent.
    EXPECT_EQ(value(QStringLiteral("SELECT USD_AccountNr FROM Payments INNER JOIN UserDebitors ON "
                                   "PAY_DebitorId = USD_DebitorId WHERE PAY_Id = %1")
                        .arg(id)),
              other);
}

// The dialog as the user meets it with a filled blue slip, in German and French: the kinds
// are pictures with their names as tool tips, and every caption outside the slip shows whole.
TEST_F(EntryDialogFlowTest, ScreenshotsWithTheKindPicturesInGermanAndFrench) {
    // Saving a picture does not create missing folders, so the folder is made beforehand; mkpath()
    // also succeeds when it already exists.
    QDir().mkpath(QStringLiteral(QL_SCREENSHOT_DIR));
    for (const int16_t language :
         {modResourceString::LanguageGerman, modResourceString::LanguageFrench}) {
        modResourceString::SetLanguage(language);
        FPayFrame f;
        Recordset none;
        ScopedMessageAnswers answers;
        ASSERT_TRUE(f.Load(payments, 0, none, false));
        f.show();
        ASSERT_TRUE(f.SetPayType(QStringLiteral("ESR")));
        box(f.PayEntry(), "txtCRE_PostAccountNr")->setText(QStringLiteral("01-162-8"));
        box(f.PayEntry(), "txtCRE_Name")->setText(QStringLiteral("Stadtwerke"));
        box(f.PayEntry(), "txtCRE_Location")->setText(QStringLiteral("8001 Zürich"));
        box(f.PayEntry(), "txtPAY_AmountCHF")->setText(QStringLiteral("12"));
        box(f.PayEntry(), "txtAmountCents")->setText(QStringLiteral("50"));
        box(f.PayEntry(), "txtPAY_ReferenceNr")
            ->setText(QStringLiteral("21 00000 00003 13947 14300 09017"));
        QApplication::processEvents();
        // Goes through the registered kinds instead of a fixed list, so a kind added later is
        // checked as well.
        for (const SlipControls::SlipKind& kind : SlipControls::Kinds()) {
            QToolButton* b = f.optPayType(kind.Tag);
            ASSERT_NE(b, nullptr);
            EXPECT_TRUE(b->text().isEmpty()) << kind.Tag.toStdString();
            EXPECT_FALSE(b->icon().isNull()) << kind.Tag.toStdString();
            // A kind whose ToolTipId is 0 names no text, so its tool tip is not compared.
            if (kind.ToolTipId) {
                EXPECT_EQ(b->toolTip(), modResourceString::GetResText(kind.ToolTipId));
            }
        }
        for (QLabel* label : f.findChildren<QLabel*>()) {
            // Hidden captions are not seen by the user, and those inside the slip are laid out by
            // the slip itself, so neither is measured.
            if (label->isVisible() && !f.PayEntry()->isAncestorOf(label)) {
                // The size hint is the width the text needs in the current language. If it exceeds
                // the label's width, the end of the caption is cut off.
                EXPECT_LE(label->sizeHint().width(), label->width())
                    << label->objectName().toStdString();
            }
        }
        // The letter in the file name keeps the picture of the second language from overwriting
        // the first.
        const QString letter = modResourceString::LanguageLetter(language);
        EXPECT_TRUE(f.grab().save(QStringLiteral(QL_SCREENSHOT_DIR "/FPayFrame_blue_%1.png")
                                      .arg(letter)));
        f.done(0);
    }
    modResourceString::SetLanguage(modResourceString::LanguageGerman);
}

// The boxes Tab (or Shift+Tab) reaches one after the other from the focused box.
QStringList walk(int steps, bool back) {
    // Sends one key at a time and notes where the focus lands, so a wrong step shows up in the
    // list at its place instead of just as a wrong end point.
    QStringList seen;
    for (int i = 0; i < steps; ++i) {
        QWidget* from = QApplication::focusWidget();
        // Without a focused widget there is nothing to send the key to. The list then stays
        // shorter than expected and the comparison fails, instead of the test crashing on a null
        // pointer.
        if (!from)
            break;
        // As in a real Shift+Tab, the key is Backtab and the modifier is given with it.
        QTest::keyClick(from, back ? Qt::Key_Backtab : Qt::Key_Tab,
                        back ? Qt::ShiftModifier : Qt::NoModifier);
        QApplication::processEvents();
        QWidget* to = QApplication::focusWidget();
        seen << (to ? to->objectName() : QStringLiteral("<none>"));
    }
    return seen;
}

TEST_F(EntryDialogFlowTest, TabAndShiftTabWalkTheSlipInItsOrder) {
    // The order after a coding line was read: the remembered beneficiary lines are filled, so
    // their boxes are part of the walk.
    const QStringList blue = {"txtCRE_Name",          "txtCRE_Address1",     "txtCRE_Address2",
                              "txtCRE_Location",      "txtPAY_Beneficiary1", "txtPAY_Beneficiary2",
                              "txtCRE_PostAccountNr", "txtPAY_AmountCHF",    "txtAmountCents",
                              "txtPAY_ReferenceNr"};
    // The participant typed: no reference, so no final-beneficiary lines.
    const QStringList blueTyped = {"txtCRE_Name",     "txtCRE_Address1",      "txtCRE_Address2",
                                   "txtCRE_Location", "txtCRE_PostAccountNr", "txtPAY_AmountCHF",
                                   "txtAmountCents",  "txtPAY_ReferenceNr"};
    const QStringList red = {
        "txtCRE_BankAccountNr",  "txtBNK_ClearingNr",     "txtPAY_Communication1",
        "txtPAY_Communication2", "txtPAY_Communication3", "txtPAY_Communication4",
        "txtCRE_PostAccountNr",  "txtPAY_AmountCHF",      "txtAmountCents"};
    // A bank's clearing number (the bank's postal account then goes) and the creditor's
    // account with it: both blocks open.
    const std::vector<std::pair<const char*, const char*>> redTyped = {
        {"txtBNK_ClearingNr", "700"}, {"txtCRE_BankAccountNr", "12345"}};
    const QStringList redFull = {
        "txtCRE_BankAccountNr",  "txtBNK_ClearingNr",     "txtBNK_Name",
        "txtBNK_Address1",       "txtBNK_Address2",       "txtBNK_Location",
        "txtCRE_Name",           "txtCRE_Address1",       "txtCRE_Address2",
        "txtCRE_Location",       "txtPAY_Communication1", "txtPAY_Communication2",
        "txtPAY_Communication3", "txtPAY_Communication4", "txtPAY_AmountCHF",
        "txtAmountCents"};
    // The same order as the array in ctlZA::buildLayout(); txtPAY_AmountCHF is the object name of
    // its txtAmount. The beneficiary boxes and the delivery check box can be reached only while a
    // postal debit account is chosen, since RefreshControl() hides them otherwise and Tab passes
    // over hidden widgets.
    const QStringList za = {
        "txtPAY_AmountCHF",      "chkPAY_PersonalDelivery", "txtCRE_Name",
        "txtCRE_Address1",       "txtCRE_Address2",         "txtCRE_Location",
        "txtPAY_Beneficiary1",   "txtPAY_Beneficiary2",     "txtPAY_Communication1",
        "txtPAY_Communication2", "txtPAY_Communication3",   "txtPAY_Communication4"};
    const struct {
        const char* kind;
        bool reader;
        const char* line; // read and ended with Return; without one the reader is switched off
        std::vector<std::pair<const char*, const char*>> typed;
        QStringList order;
    } cases[] = {
        {"ESR", true, "0100000012505>210000000003139471430009017+ 010001628>", {}, blue},
        {"ESR", true, nullptr, {{"txtCRE_PostAccountNr", "01-162-8"}}, blueTyped},
        {"ESR", false, nullptr, {{"txtCRE_PostAccountNr", "01-162-8"}}, blueTyped},
        {"ES", true, nullptr, {}, red},
        {"ES", false, nullptr, {}, red},
        {"ES", false, nullptr, redTyped, redFull},
        {"ES", true, nullptr, redTyped, redFull},
        {"ZA", false, nullptr, {}, za},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + (c.reader ? " reader" : "") + (c.line ? " line" : ""));
        // Written on every round, also as 0, so that a case without the reader does not inherit
        // the setting of the case before it. It has to be in place before the dialog is built.
        modRegistryApp::SetRegLong(QStringLiteral("Options"), QStringLiteral("Optical Reader"),
                                   c.reader ? 1 : 0);
        // The dialog opens on the kind, as after Add.
        FPayFrame f;
        Recordset none;
        ScopedMessageAnswers answers;
        ASSERT_TRUE(f.Load(payments, 0, none, false));
        ASSERT_TRUE(f.SetPayType(QString::fromLatin1(c.kind)));
        f.show();
        f.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
        QApplication::processEvents();
        QWidget* slip = f.PayEntry();
        if (c.reader) {
            QLineEdit* line = box(slip, "txtCodeLine");
            // With the reader on, the slip must start in the coding-line box; the keys that follow
            // rely on it.
            ASSERT_EQ(QApplication::focusWidget(), line);
            if (c.line) {
                QTest::keyClicks(line, QString::fromLatin1(c.line));
                QTest::keyClick(line, Qt::Key_Return);
            } else {
                // A case with the reader but without a line leaves the mode by its check box, so
                // the walk also covers a slip that was in reader mode and went back to typing.
                f.chkOCR()->click();
            }
            QApplication::processEvents();
            // While it is visible the coding-line box could take a place in the tab order, so it
            // must be gone before the walk begins.
            ASSERT_FALSE(line->isVisible());
        }
        // The blocks of the slips show once there is something to write in them.
        for (const auto& [name, typed] : c.typed) {
            // The value is typed and the box left with Tab, so that the handlers for keys and for
            // leaving the box run and the blocks open as they would for a user.
            QLineEdit* b = box(slip, name);
            b->setFocus(Qt::MouseFocusReason);
            QTest::keyClicks(b, QString::fromLatin1(typed));
            QTest::keyClick(b, Qt::Key_Tab);
            QApplication::processEvents();
        }
        QWidget* first = slip->findChild<QWidget*>(c.order.first());
        ASSERT_TRUE(first);
        // The focus is put on the first box by hand, because the entries above may have left it
        // anywhere.
        first->setFocus(Qt::MouseFocusReason);
        QApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), first);
        // One step fewer than there are boxes, since the walk starts on the first. For A, B, C two
        // steps forward must give "B C"; from C two steps back must give "B A", which is the list
        // without its last name, reversed.
        const int steps = int(c.order.size()) - 1;
        EXPECT_EQ(walk(steps, false).join(u' '), c.order.mid(1).join(u' '));
        QStringList back = c.order.mid(0, steps);
        std::reverse(back.begin(), back.end());
        EXPECT_EQ(walk(steps, true).join(u' '), back.join(u' '));
        // Walking through the boxes leaves each of them once in either direction, and none may
        // complain on being left.
        EXPECT_EQ(answers.count(), 0)
            << (answers.count() ? answers.last().prompt.toStdString() : std::string());
    }
    // The setting is stored outside the dialog and would otherwise stay on after this test.
    modRegistryApp::SetRegLong(QStringLiteral("Options"), QStringLiteral("Optical Reader"), 0);
}

} // namespace

// What code puts into a box (a loaded row, a coding line) meets the rule typing meets when the
// dialog stores it: a red slip's texts with what an order file cannot carry, a blue slip's
// reference of a five-digit participant with a letter, full-width digits or a sign. Refused in
// words naming the box, which gets the focus; nothing is stored.
TEST_F(EntryDialogFlowTest, WhatAnOrderFileCannotCarryIsRefusedOnOk) {
    // Kept apart under a name because the character is invisible in most editors and would be
    // easily lost in a literal.
    const QString softHyphen(QChar(0x00AD));
    // Each row puts one bad value into one box of an otherwise complete slip. The message must
    // name the first offending character: for a line break of two characters that is U+000D, and
    // the house, held as two UTF-16 units, must appear as the single code point U+1F3E0. In "47O1"
    // the third character is the letter O, not a zero.
    const struct Case {
        const char* kind;
        const char* box;
        QString value;
        const char* shown; // in the message
    } cases[] = {
        {"ES", "txtBNK_Name", "Turnverein Bern" + softHyphen + "see", "U+00AD"},
        {"ES", "txtBNK_Address1", QStringLiteral("Hallen\tweg 1"), "U+0009"},
        {"ES", "txtPAY_Communication1", QStringLiteral("Rechnung\r\n42"), "U+000D"},
        {"ES", "txtPAY_Communication2", "Mitglied" + QString(QChar(0x0085)), "U+0085"},
        {"ES", "txtBNK_Address2", QString::fromUtf8("Haus \xF0\x9F\x8F\xA0"), "U+1F3E0"},
        {"ESR", "txtPAY_ReferenceNr", QStringLiteral("47O1"), "«O»"},
        {"ESR", "txtPAY_ReferenceNr", QString::fromUtf8("４７１１"), "«４»"},
        {"ESR", "txtPAY_ReferenceNr", QStringLiteral("47+11"), "«+»"},
        {"ESR", "txtPAY_ReferenceNr", QStringLiteral("4711-"), "«-»"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.box) + " " + c.value.toStdString());
        FPayFrame f;
        Recordset none;
        ScopedMessageAnswers answers;
        ASSERT_TRUE(f.Load(payments, 0, none, false));
        f.show();
        f.activateWindow();
        ASSERT_TRUE(f.SetPayType(QString::fromLatin1(c.kind)));
        QWidget* slip = f.PayEntry();
        // The rest of the slip is filled with valid entries, so that the save has nothing to
        // refuse but the value under test.
        if (QByteArray(c.kind) == "ES") {
            box(slip, "txtCRE_PostAccountNr")->setText(QStringLiteral("85-4444-2"));
            box(slip, "txtBNK_Name")->setText(QStringLiteral("Turnverein Bern"));
            box(slip, "txtBNK_Location")->setText(QStringLiteral("3011 Bern"));
        } else {
            // The five-digit participant is what brings the reference rules of these rows into
            // play.
            box(slip, "txtCRE_PostAccountNr")->setText(QStringLiteral("12347"));
            box(slip, "txtCRE_Name")->setText(QStringLiteral("Stadtwerke"));
            box(slip, "txtCRE_Location")->setText(QStringLiteral("8001 Zürich"));
        }
        box(slip, "txtPAY_AmountCHF")->setText(QStringLiteral("12"));
        box(slip, "txtAmountCents")->setText(QStringLiteral("50"));
        QLineEdit* bad = box(slip, c.box);
        // setText() goes past the filters that watch typing and pasting. It comes after the valid
        // entries because the bad box may be one of those just filled, such as txtBNK_Name.
        bad->setText(c.value);
        const QString before = value(QStringLiteral("SELECT COUNT(*) FROM Payments"));
        EXPECT_FALSE(f.SaveEntry());
        EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM Payments")), before);
        ASSERT_GE(answers.count(), 1);
        // The first message is examined, since that is the one that must explain the refusal to
        // the user.
        const QString prompt = answers.requests().first().prompt;
        EXPECT_TRUE(prompt.contains(BoxGuard::BoxName(bad))) << prompt.toStdString();
        EXPECT_TRUE(prompt.contains(QString::fromUtf8(c.shown))) << prompt.toStdString();
        // hasFocus() is true only while the window is active, which may not be the case after a
        // message. focusWidget() of the dialog tells which box gets the focus once it is active
        // again, so either will do.
        EXPECT_TRUE(bad->hasFocus() || f.focusWidget() == bad);
    }
}

// A NUL that code put into an account box is looked for when the box is left: the criterion
// carries it, the database finds nothing, and no failure leaves the box's handler.
TEST_F(EntryDialogFlowTest, AnAccountHoldingANulIsLookedUpWhenTheBoxIsLeft) {
    for (const char* account : {"txtCRE_BankAccountNr", "txtCRE_PostAccountNr"}) {
        SCOPED_TRACE(account);
        FPayFrame f;
        Recordset none;
        ScopedMessageAnswers answers;
        ASSERT_TRUE(f.Load(payments, 0, none, false));
        f.show();
        f.activateWindow();
        ASSERT_TRUE(f.SetPayType(QStringLiteral("ES")));
        QWidget* slip = f.PayEntry();
        QLineEdit* b = box(slip, account);
        b->setFocus();
        QApplication::processEvents();
        // The counter belongs to the application and may already have risen in earlier tests, so
        // its change is compared and not its value.
        const int stopped = QuilloraApplication::StoppedFailures();
        // The NUL is added as a QChar in the middle of the text, because a C string would end at
        // it and the rest of the account would be lost.
        b->setText(QStringLiteral("CH93 0070") + QChar(0) + QStringLiteral("0110"));
        // Moving the focus to the amount is what starts the look-up; setText() alone does not
        // leave the box.
        box(slip, "txtPAY_AmountCHF")->setFocus();
        QApplication::processEvents();
        EXPECT_EQ(QuilloraApplication::StoppedFailures(), stopped);
        // Pasted, the NUL never reaches the box.
        b->setFocus();
        b->clear();
        QGuiApplication::clipboard()->setText(QStringLiteral("CH93") + QChar(0));
        // The messages are counted from here, so that just the one caused by pasting is expected,
        // whatever was shown before.
        const int asked = answers.count();
        QTest::keySequence(b, QKeySequence::Paste);
        EXPECT_EQ(b->text(), QString());
        EXPECT_EQ(answers.count(), asked + 1);
    }
}

// A participant number whose check digit is wrong, typed into the blue slip: OK clicked refuses
// it once (not once for leaving the box and again for the save); the dialog closed by its close
// box says nothing of it, and nothing is stored either way.
TEST_F(EntryDialogFlowTest, AWrongParticipantIsRefusedOnceOnOkAndNotAtAllOnClose) {
    for (const bool ok : {true, false}) {
        SCOPED_TRACE(ok ? "OK clicked" : "closed by the close box");
        FPayFrame f;
        Recordset none;
        ASSERT_TRUE(f.Load(payments, 0, none, false));
        f.show();
        f.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
        ASSERT_TRUE(f.SetPayType(QStringLiteral("ESR")));
        QApplication::processEvents();
        QLineEdit* amount = box(f.PayEntry(), "txtPAY_AmountCHF");
        // The amount is filled first, so that a missing amount cannot be the reason for refusing
        // the slip.
        amount->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(amount, QStringLiteral("5"));
        QLineEdit* participant = box(f.PayEntry(), "txtCRE_PostAccountNr");
        participant->setFocus(Qt::TabFocusReason);
        // The valid number used elsewhere is 01-162-8; only the last digit, the check digit, is
        // changed.
        QTest::keyClicks(participant, QStringLiteral("01-162-9"));
        const QString before = value(QStringLiteral("SELECT COUNT(*) FROM Payments"));
        // Created after the typing, so that it collects just what OK or closing the dialog brings.
        ScopedMessageAnswers answers;
        if (ok) {
            // A simulated mouse click and not click(): pressing the mouse can move the focus out
            // of the participant box before the button acts, and it is this pair of events that
            // could bring the same refusal twice.
            QTest::mouseClick(f.findChild<QPushButton*>(QStringLiteral("cmdOk")), Qt::LeftButton);
            QApplication::processEvents();
        } else {
            f.close();
        }
        QStringList shown;
        for (const auto& r : answers.requests())
            shown << r.prompt;
        // The number of times this one text appears is compared, so a second refusal in the same
        // words fails the test while other messages do not count.
        EXPECT_EQ(shown.count(modResourceString::GetResText(1476)), ok ? 1 : 0)
            << shown.join(u'\n').toStdString();
        EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM Payments")), before);
        // After the refusal the dialog stays open for a correction, while closing it must really
        // close it. It is then ended by hand only in the first case.
        EXPECT_EQ(f.isVisible(), ok);
        if (ok)
            f.done(0);
    }
}

// A stick or disk that fills up under the database: one OK gives one box, in the user's
// language, which says that the database's disk is full; once room is made, OK saves. Cancel
// after that box closes the dialog without a further box.
TEST_F(EntryDialogFlowTest, OnAFullDiskOneOkSaysInOneBoxThatTheDatabasesDiskIsFull) {
    // Fills the disk to the last byte: blocks of 64 KiB until one no longer fits, then 4 KiB, then
    // single bytes. A short or failed write ends each stage. Unbuffered, because otherwise the
    // data would wait in memory and the write would seem to succeed.
    const auto fillUp = [](const QString& folder) {
        QFile filler(folder + QStringLiteral("/filler"));
        if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return false;
        const QByteArray block(64 * 1024, 'x');
        for (const qsizetype size : {qsizetype(64 * 1024), qsizetype(4096), qsizetype(1)})
            while (filler.write(block.left(size)) == size)
                ;
        return true;
    };
    // Runs the scenario in the given folder, either cancelling after the message or making room
    // and pressing OK again. A failed ASSERT in here leaves just this lambda, so the calls after
    // it still run.
    const auto onFullDisk = [&](const QString& folder, int16_t language, bool cancel) {
        SCOPED_TRACE(cancel ? "Cancel after the box" : "room made after the box");
        modResourceString::SetLanguage(language);
        const QString path = folder + QStringLiteral("/Firma.mdb");
        // The folder is used twice, once for each value of cancel. QFile::copy() does not
        // overwrite an existing file, and a filler left over would leave no room for the copy.
        QFile::remove(path);
        QFile::remove(folder + QStringLiteral("/filler"));
        ASSERT_TRUE(QFile::copy(data.path(), path));
        clsDatabase full;
        ASSERT_TRUE(
            full.Initialize(path, QString(), QStringLiteral("admin"), QString(), true, false) &&
            full.OpenDatabase(true, false, true));
        // The session now holds the address of a local object, so both ways out below set it back
        // to db before full is destroyed.
        modGlobal::SetDatabase(&full);
        modGlobal::forgetDebitAccounts();
        ASSERT_TRUE(modGlobal::RebuildUserDebitors(0));
        Recordset rows;
        modGlobal::OpenPaymentsRecordset(rows, QString(), QString());
        ASSERT_TRUE(rows);
        // Opens a new recordset on each call, so it sees the current state of the file. A failed
        // query gives -1, which cannot be mistaken for a number of rows.
        const auto count = [&] {
            Recordset rs;
            return full.OpenRecordset(rs, QStringLiteral("SELECT COUNT(*) FROM Payments"), 4)
                       ? rs->Value(0).toLong()
                       : -1;
        };
        const int64_t before = count();
        {
            FPayFrame f;
            Recordset none;
            ScopedMessageAnswers answers;
            // The dialog is loaded and the kind chosen while there is still room, so that the save
            // is what first meets the full disk.
            ASSERT_TRUE(f.Load(rows, 0, none, false));
            f.show();
            f.activateWindow();
            ASSERT_TRUE(f.SetPayType(QStringLiteral("ES")));
            ASSERT_TRUE(fillUp(folder));
            QWidget* slip = f.PayEntry();
            box(slip, "txtCRE_PostAccountNr")->setText(QStringLiteral("85-4444-2"));
            box(slip, "txtBNK_Name")->setText(QStringLiteral("Turnverein Bern"));
            box(slip, "txtBNK_Location")->setText(QStringLiteral("3011 Bern"));
            box(slip, "txtPAY_AmountCHF")->setText(QStringLiteral("12"));
            box(slip, "txtAmountCents")->setText(QStringLiteral("50"));
            QTest::mouseClick(f.findChild<QPushButton*>(QStringLiteral("cmdOk")), Qt::LeftButton);
            QApplication::processEvents();
            QStringList shown;
            for (const auto& r : answers.requests())
                shown << r.title + QStringLiteral(" | ") + r.prompt;
            // Exactly one message: neither the payee's save, the payment's save nor the dialog's
            // own handling may add another. The collected titles and texts are printed if it
            // fails.
            ASSERT_EQ(answers.count(), 1) << shown.join(u'\n').toStdString();
            // 3026 is Jet's error number for a disk without enough space.
            EXPECT_EQ(answers.last().title, modGlobal::ErrorTitle(3026));
            // The message has two parts, the explanation and, on a new line, a text in which %1 is
            // replaced by the path of the database, so that the user knows which disk is meant.
            EXPECT_EQ(answers.last().prompt,
                      modResourceString::GetResText(1872) + u'\n' +
                          modResourceString::GetResTextArgs(
                              20004, {{QStringLiteral("%1"), Variant(path)}}));
            EXPECT_EQ(count(), before);
            EXPECT_TRUE(f.isVisible());
            if (cancel) {
                // Cancel has to work while the disk is still full, without writing and without
                // asking again; the filler is removed only afterwards.
                f.cmdCancel()->click();
                QApplication::processEvents();
                // The recordset is given up before the rows are counted, which shows that closing
                // it leaves nothing behind either.
                rows.reset();
                shown.clear();
                for (const auto& r : answers.requests())
                    shown << r.title + QStringLiteral(" | ") + r.prompt;
                EXPECT_EQ(answers.count(), 1) << shown.join(u'\n').toStdString();
                EXPECT_FALSE(f.isVisible());
                EXPECT_EQ(count(), before);
                QFile::remove(folder + QStringLiteral("/filler"));
                // This return skips the end of the lambda, so the session is set back here as
                // well.
                modGlobal::SetDatabase(&db);
                return;
            }
            // Room made, the same entries are saved by the next OK.
            ASSERT_TRUE(QFile::remove(folder + QStringLiteral("/filler")));
            QTest::mouseClick(f.findChild<QPushButton*>(QStringLiteral("cmdOk")), Qt::LeftButton);
            QApplication::processEvents();
            // Still the one message from before, so the second OK was silent, and the entries did
            // not have to be typed again.
            EXPECT_EQ(answers.count(), 1) << answers.last().prompt.toStdString();
            EXPECT_EQ(count(), before + 1);
            f.done(0);
        }
        modGlobal::SetDatabase(&db);
    };
    QTemporaryDir place;
    // A file system of 4 MiB is small enough to be filled quickly. The temporary folder is
    // declared before it, so it is removed only after the disk inside has been given up.
    SmallDisk disk(place.filePath(QStringLiteral("disk")), 4 * 1024 * 1024);
    // Not every machine lets a test mount a file system, so this part runs only where it can.
    if (disk.available()) {
        SCOPED_TRACE("tmpfs");
        for (const bool cancel : {false, true})
            onFullDisk(disk.folder(), modResourceString::LanguageGerman, cancel);
    }
    // The same scenario on removable media, with German on exFAT and French on the other kind, so
    // that the message is checked in both languages. What comes back lists the kinds that could
    // not be set up.
    const QStringList skipped = onEachStick([&](CaseBlindDisk& stick) {
        for (const bool cancel : {false, true})
            onFullDisk(stick.folder(),
                       stick.kind() == CaseBlindDisk::Kind::Exfat
                           ? modResourceString::LanguageGerman
                           : modResourceString::LanguageFrench,
                       cancel);
    });
    // Skipped only if neither the small disk nor either of the two kinds of stick was there; a
    // single one of them is enough for the test to count. The reasons are given in the skip
    // message.
    if (!disk.available() && skipped.size() == 2)
        GTEST_SKIP() << disk.why().toStdString() << "; " << skipped.join(u';').toStdString();
}
