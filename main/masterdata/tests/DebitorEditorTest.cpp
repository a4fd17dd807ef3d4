// The debit-account editor, headless: the checks in their order with their messages, the
// ZIP completion that stops a save, view mode, the follow-up questions, and screenshots.

#include "AccountsTestSupport.h"
#include "DebitorSave.h"
#include "PasteByMenu.h"
#include "ScopedMessageAnswers.h"
#include "frmDebitor.h"

#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using accountstest::Session;

namespace {

// Builds the list a caller would pass to the editor, standing on the wanted account. The left join
// keeps accounts without a contract in the list. EXPECT is used because ASSERT cannot be used in a
// function that returns a value.
std::shared_ptr<JetRecordset> accountsOn(Session& s, long debitorId) {
    std::shared_ptr<JetRecordset> rs;
    EXPECT_TRUE(s.db.OpenRecordset(
        rs,
        QStringLiteral("SELECT Debitors.*, CON_ContractNr, CON_Type FROM Debitors LEFT JOIN "
                       "Contracts ON Debitors.DEB_ContractId = Contracts.CON_Id WHERE "
                       "DEB_ClientId=1 ORDER BY DEB_Id;"),
        2));
    rs->FindFirst(QStringLiteral("DEB_Id = ") + QString::number(debitorId));
    EXPECT_FALSE(rs->NoMatch());
    return rs;
}

// Sets the text in one go, with no key events and no change of focus. Tests about typing, pasting
// or leaving a box use QTest instead.
void type(frmDebitor& w, const char* box, const char* text) {
    w.Box(box)->setText(QString::fromUtf8(text));
}

// A bank debit account complete enough to save: bank, account, holder and place.
void enterNewBankAccount(frmDebitor& w) {
    type(w, "txtBNK_ClearingNr", "230");
    type(w, "txtDEB_AccountNr", "CH4700230000123456789");
    type(w, "txtDEB_Name", "Muster AG");
    type(w, "txtDEB_Location", "3011 Bern");
}

// A refused participant number names its box and says what a participant number looks like.
constexpr int16_t kBadParticipant = 22171;
// The tests enter 12345 as the wrong participant number, so that is what replaces %1; the other
// messages are compared as they are.
QString expectedPrompt(int16_t message) {
    QString text = modResourceString::GetResText(message);
    return message == kBadParticipant ? text.replace(QStringLiteral("%1"), QStringLiteral("12345"))
                                      : text;
}

} // namespace

// The steps build on each other in one window. With nothing entered the clearing number is asked
// for; 4711 names no known bank, so name and place of the bank follow, then account number, holder
// and the holder's place. Exactly one message per attempt shows that checking stops at the first
// failure.
TEST(DebitorEditor, BankChecksFireInOrderWithTheirMessagesAndFocus) {
    Session s;
    // Each step fills what the previous message asked for; the next check then speaks.
    const struct {
        // Null in the first step, which confirms the form without filling anything in.
        const char* box;
        const char* text;
        int16_t message;
        // The box that must have the focus after the message, so that the user can correct the
        // entry at once.
        const char* focus;
    } steps[] = {
        {nullptr, nullptr, 1730, "txtBNK_ClearingNr"},
        {"txtBNK_ClearingNr", "4711", 1725, "txtBNK_Name"},
        {"txtBNK_Name", "Seebank", 1724, "txtBNK_Location"},
        {"txtBNK_Location", "Seedorf", 1723, "txtDEB_AccountNr"},
        {"txtDEB_AccountNr", "CH4700230000123456789", 1738, "txtDEB_Name"},
        {"txtDEB_Name", "Muster AG", 1737, "txtDEB_Location"},
        {"txtDEB_Location", "Nirgendwo", kBadParticipant, "txtDEB_ESRNr"},
    };
    frmDebitor w;
    std::shared_ptr<JetRecordset> none;
    w.Load(none, 0, false);
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    // Wrong from the start, yet refused last: for a bank account the participant number is checked
    // after all the other boxes.
    type(w, "txtDEB_ESRNr", "12345"); // a wrong check digit
    for (const auto& step : steps) {
        SCOPED_TRACE(step.message);
        if (step.box)
            type(w, step.box, step.text);
        // New for each step, so the count covers this one attempt.
        ScopedMessageAnswers answers;
        EXPECT_FALSE(w.Confirm());
        ASSERT_EQ(answers.count(), 1);
        EXPECT_EQ(answers.last().prompt, expectedPrompt(step.message));
        EXPECT_EQ(answers.last().title, modResourceString::GetResText(1519));
        // Once the window is active again after the message.
        const QWidget* focus = w.Box(step.focus);
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == focus; }));
    }
    // The fixture holds four accounts; seven refused attempts have added none.
    EXPECT_EQ(s.value(QStringLiteral("SELECT count(*) FROM Debitors;")), QStringLiteral("4"));
    type(w, "txtDEB_ESRNr", "");
    ScopedMessageAnswers none2;
    // An empty participant number is accepted, so clearing the box removes the last obstacle.
    EXPECT_TRUE(w.Confirm());
    EXPECT_EQ(none2.count(), 0);
    EXPECT_EQ(w.Result(), 1);
    // "Nirgendwo" has no ZIP in front, so 0 is stored as the ZIP and the whole text as the city.
    // The join finds "Seebank", so the bank entered by hand was added and linked to the account.
    EXPECT_EQ(s.value(QStringLiteral("SELECT DEB_ZIP, DEB_City, BNK_Name FROM Debitors JOIN "
                                     "Banks ON BNK_Id=DEB_BankId WHERE DEB_Id=") +
                      QString::number(w.SavedDebitorId())),
              QStringLiteral("0|Nirgendwo|Seebank"));
}

// The order differs from the bank account: the participant number is checked before the holder's
// place. The check digit of 80-2 is 2, so 80-2-4 gets the same message as an empty box and 80-2-2
// lets the check move on to the name.
TEST(DebitorEditor, PostalChecksFireInOrder) {
    Session s;
    const struct {
        const char* box;
        const char* text;
        int16_t message;
    } steps[] = {
        {nullptr, nullptr, 1476},             // empty account number
        {"txtDEB_AccountNr", "80-2-4", 1476}, // wrong check digit
        {"txtDEB_AccountNr", "80-2-2", 1738},
        {"txtDEB_Name", "Muster AG", kBadParticipant}, // the participant number, before the place
        {"txtDEB_ESRNr", "", 1737},
    };
    frmDebitor w;
    std::shared_ptr<JetRecordset> none;
    w.Load(none, 0, false, 2);
    // Chosen by hand, because the first new account of a session opens as a bank account even
    // though kind 2 is passed to Load.
    w.KindOption(2)->setChecked(true);
    // Shown before the frames are checked, since isVisible is false for anything in a window that
    // is not shown.
    w.show();
    EXPECT_FALSE(w.BankFrame()->isVisible());
    EXPECT_TRUE(w.PostFrame()->isVisible());
    type(w, "txtDEB_ESRNr", "12345");
    for (const auto& step : steps) {
        SCOPED_TRACE(step.message);
        if (step.box)
            type(w, step.box, step.text);
        ScopedMessageAnswers answers;
        EXPECT_FALSE(w.Confirm());
        ASSERT_EQ(answers.count(), 1);
        EXPECT_EQ(answers.last().prompt, expectedPrompt(step.message));
    }
    // The account number went into its normal form on the way.
    EXPECT_EQ(w.Box("txtDEB_AccountNr")->text(), QStringLiteral("80-2-2"));
    EXPECT_EQ(s.value(QStringLiteral("SELECT count(*) FROM Debitors;")), QStringLiteral("4"));
}

// The first attempt turns "8800" into "8800 Thalwil" and stops, so the user sees the place before
// it is stored. With the place complete, the second attempt goes through unchanged.
TEST(DebitorEditor, AZipOnlyPlaceIsCompletedAndStopsTheSaveOnce) {
    Session s;
    frmDebitor w;
    std::shared_ptr<JetRecordset> none;
    w.Load(none, 0, false);
    w.show();
    type(w, "txtBNK_ClearingNr", "700");
    // A known clearing number fills the bank from the table before the checks.
    type(w, "txtDEB_AccountNr", "CH4700230000123456789");
    type(w, "txtDEB_Name", "Muster AG");
    type(w, "txtDEB_Location", "8800");
    {
        ScopedMessageAnswers answers;
        EXPECT_FALSE(w.Confirm());
        EXPECT_EQ(answers.count(), 0) << "completed without a message";
    }
    // The number was set without leaving the box, so it is the attempt to confirm that has looked
    // up bank 700.
    EXPECT_EQ(w.Box("txtBNK_Name")->text(), QStringLiteral("Zürcher Kantonalbank"));
    EXPECT_EQ(w.Box("txtDEB_Location")->text(), QStringLiteral("8800 Thalwil"));
    EXPECT_EQ(s.value(QStringLiteral("SELECT count(*) FROM Debitors;")), QStringLiteral("4"));
    ScopedMessageAnswers answers;
    EXPECT_TRUE(w.Confirm());
    // The completed place is split again into ZIP and city, and the account points to the bank
    // already in the table instead of a new one.
    EXPECT_EQ(s.value(QStringLiteral("SELECT DEB_ZIP, DEB_City, DEB_BankId FROM Debitors WHERE "
                                     "DEB_Id=") +
                      QString::number(w.SavedDebitorId())),
              QStringLiteral("8800|Thalwil|1"));
}

// Load's second argument is the mode: 2 opens an account for viewing, 1 for changing, and 0 starts
// a new one.
TEST(DebitorEditor, ViewModeShowsTheAccountAndChangesNothing) {
    Session s;
    const QStringList before = s.state();
    frmDebitor w;
    w.Load(accountsOn(s, 1), 2, true);
    w.show();
    EXPECT_TRUE(w.KindOption(2)->isChecked());
    EXPECT_EQ(w.Box("txtDEB_AccountNr")->text(), QStringLiteral("80-12345-6"));
    EXPECT_EQ(w.Box("txtDEB_Location")->text(), QStringLiteral("8001 Zürich"));
    EXPECT_EQ(w.Box("txtDEB_ESRNr")->text(), QStringLiteral("01-12345-4"));
    EXPECT_EQ(w.Box("txtSaldo")->text(),
              modCheck::FormatAmount(Variant(QStringLiteral("1'234.50"))));
    EXPECT_FALSE(w.Box("txtSaldoDate")->text().isEmpty());
    EXPECT_TRUE(w.ContractLabel()->isVisible());
    EXPECT_EQ(w.ContractLabel()->text().trimmed(), QStringLiteral("Vertrag: 123456"));
    // Runs over all the line edits found in the window, so a box added later is covered without
    // changing the test.
    for (QLineEdit* box : w.findChildren<QLineEdit*>())
        EXPECT_TRUE(box->isReadOnly()) << box->objectName().toStdString();
    EXPECT_FALSE(w.Button("cmdOK")->isVisible());
    EXPECT_FALSE(w.Currency()->isEnabled());
    EXPECT_FALSE(w.KindOption(1)->isEnabled());
    EXPECT_EQ(w.Button("cmdCancel")->text(), modResourceString::GetResText(12));
    EXPECT_EQ(w.windowTitle(), modResourceString::GetResText(260));
    ScopedMessageAnswers answers;
    // OK is hidden in this mode, but Confirm can still be called directly and must refuse; the
    // snapshot at the end shows that nothing was written.
    EXPECT_FALSE(w.Confirm());
    w.Button("cmdCancel")->click();
    EXPECT_EQ(w.Result(), 2);
    EXPECT_EQ(s.state(), before);
}

// The editor works on the recordset passed in. After the save it still stands on account 2 and
// already shows the new description, so the caller need not open its list again.
TEST(DebitorEditor, ModifyLoadsTheBankAndSavesThroughTheCallersList) {
    Session s;
    auto accounts = accountsOn(s, 2);
    frmDebitor w;
    w.Load(accounts, 1, true);
    w.show();
    EXPECT_TRUE(w.KindOption(1)->isChecked());
    // The kind of an existing account is fixed: a bank account cannot be turned into a postal one.
    EXPECT_FALSE(w.KindOption(2)->isEnabled());
    EXPECT_FALSE(w.ContractLabel()->isVisible());
    EXPECT_EQ(w.Box("txtBNK_ClearingNr")->text(), QStringLiteral("700"));
    EXPECT_EQ(w.Box("txtBNK_Location")->text(), QStringLiteral("8001 Zürich"));
    EXPECT_TRUE(w.Box("txtSaldo")->text().isEmpty()) << "no balance date";
    type(w, "txtDEB_Description1", "Neu");
    ScopedMessageAnswers answers;
    EXPECT_TRUE(w.Confirm());
    EXPECT_EQ(answers.count(), 0) << "no questions after a modification";
    EXPECT_EQ(accounts->Value(QStringLiteral("DEB_Id")).toLong(), 2);
    EXPECT_EQ(accounts->Value(QStringLiteral("DEB_Description1")).toString(),
              QStringLiteral("Neu"));
}

// For an account without a bank the kind is worked out from contract and number. A postal number
// is enough, whether the contract is there, Null or 0. CH77 is no postal number, so that account
// opens as a bank account.
TEST(DebitorEditor, AnAccountWithAPostalNumberAndNoBankIsAPostalAccountWithOrWithoutContract) {
    const struct {
        const char* name;
        const char* contract; // DEB_ContractId
        const char* number;
        int kind;
        // An existing contract is kept. An account without one is given the private placeholder
        // CALVENSTROM_LIGHT on saving.
        QString savedContract; // CON_ContractNr after OK
    } cases[] = {
        {"contract of the postal connector", "1", "80-12345-6", 2, QStringLiteral("123456")},
        {"no contract yet", "NULL", "80-12345-6", 2, QStringLiteral("CALVENSTROM_LIGHT")},
        {"contract deleted (0)", "0", "80-12345-6", 2, QStringLiteral("CALVENSTROM_LIGHT")},
        // Neither bank nor contract nor a postal number: shown as a bank account to be mended.
        {"no bank and another number", "NULL", "CH77", 1, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The contract goes in without quotes so that NULL and 0 arrive as SQL values; the account
        // number is quoted as text.
        Session s(QStringLiteral("UPDATE Debitors SET DEB_ContractId=%1, DEB_AccountNr='%2' "
                                 "WHERE DEB_Id=1;")
                      .arg(QLatin1String(c.contract), QLatin1String(c.number)));
        auto accounts = accountsOn(s, 1);
        frmDebitor w;
        w.Load(accounts, 1, true);
        w.show();
        EXPECT_TRUE(w.KindOption(c.kind)->isChecked());
        EXPECT_EQ(w.PostFrame()->isVisible(), c.kind == 2);
        EXPECT_EQ(w.BankFrame()->isVisible(), c.kind == 1);
        // The last case ends here: what matters is how the account is shown, and without a bank it
        // is not yet ready to be saved.
        if (c.kind != 2)
            continue;
        EXPECT_TRUE(w.ContractOption(0)->isChecked()) << "the private contract type";
        // The fixture's participant number is no valid one; this account has none.
        type(w, "txtDEB_ESRNr", "");
        ScopedMessageAnswers answers;
        EXPECT_TRUE(w.Confirm());
        // The prompt is printed on failure, so the log says which check stopped the save; it is
        // read only if there was a message.
        EXPECT_EQ(answers.count(), 0)
            << (answers.count() ? answers.last().prompt.toStdString() : std::string());
        // The inner join gives no row for an account left without a contract, so that would fail
        // the comparison too.
        EXPECT_EQ(s.rows(QStringLiteral("SELECT CON_ContractNr FROM Debitors INNER JOIN "
                                        "Contracts ON CON_Id = DEB_ContractId WHERE DEB_Id=1")),
                  QStringList{c.savedContract});
    }
}

// With true as Load's third argument, a new postal account leads to a question about a contract.
// It is answered with No, and the kind is remembered all the same.
TEST(DebitorEditor, NewPostalAccountAsksForAContractAndIsRememberedAsTheNextKind) {
    Session s;
    modGlobal::SetCurrentUserId(0);
    {
        frmDebitor w;
        std::shared_ptr<JetRecordset> none;
        // Kind 2 is passed, but no kind has been remembered yet in this session, so the account
        // still opens as a bank account.
        w.Load(none, 0, true, 2);
        // The first new account after the start opens as a bank account.
        EXPECT_TRUE(w.KindOption(1)->isChecked());
        w.KindOption(2)->setChecked(true);
        type(w, "txtDEB_AccountNr", "80-2-2");
        type(w, "txtDEB_Name", "Muster AG");
        type(w, "txtDEB_Location", "8800 Thalwil");
        ScopedMessageAnswers answers({MQLGlobal::vbNo});
        EXPECT_TRUE(w.Confirm());
        ASSERT_EQ(answers.count(), 1);
        EXPECT_EQ(answers.last().prompt, modResourceString::GetResText(1592));
        EXPECT_EQ(answers.last().title, modResourceString::GetResText(1349));
    }
    EXPECT_EQ(modGlobal::LastNewDebitorKind(), 2);
    frmDebitor next;
    std::shared_ptr<JetRecordset> none;
    // Kind 1 is passed and kind 2 comes up: the remembered kind overrides the argument.
    next.Load(none, 0, false, 1);
    EXPECT_TRUE(next.KindOption(2)->isChecked());
}

TEST(DebitorEditor, WithoutContractsNoQuestionAndTheKindIsNotRemembered) {
    Session s;
    frmDebitor w;
    std::shared_ptr<JetRecordset> none;
    w.Load(none, 0, false);
    enterNewBankAccount(w);
    // Set after Load, so this editor is still on a bank account, kind 1. Had the save remembered
    // its kind, the 2 would have become 1.
    modGlobal::SetLastNewDebitorKind(2);
    ScopedMessageAnswers answers;
    EXPECT_TRUE(w.Confirm());
    EXPECT_EQ(answers.count(), 0);
    EXPECT_EQ(modGlobal::LastNewDebitorKind(), 2);
}

// The entry is complete and passes the checks, so the failure comes from writing ESRInfo. The
// equal snapshots show that the account is not left behind without it. The editor closes with 2,
// the same result as a cancel.
TEST(DebitorEditor, AFailedSaveReportsAndClosesWithTwo) {
    Session s;
    frmDebitor w;
    std::shared_ptr<JetRecordset> none;
    w.Load(none, 0, false);
    enterNewBankAccount(w);
    const QStringList before = s.state();
    s.failOn(QStringLiteral("INSERT"), QStringLiteral("ESRInfo"));
    ScopedMessageAnswers answers;
    EXPECT_FALSE(w.Confirm());
    ASSERT_EQ(answers.count(), 1);
    EXPECT_EQ(answers.last().prompt, modResourceString::GetResText(1786));
    EXPECT_EQ(w.Result(), 2);
    EXPECT_EQ(s.state(), before);
}

TEST(DebitorEditor, ClearingBoxTakesDigitsOnly) {
    Session s;
    frmDebitor w;
    std::shared_ptr<JetRecordset> none;
    w.Load(none, 0, false);
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    QLineEdit* box = w.Box("txtBNK_ClearingNr");
    box->setFocus();
    // The letter and the hyphen are refused one by one while the digits stay, so "7a0-0" leaves
    // "700".
    QTest::keyClicks(box, QStringLiteral("7a0-0"));
    EXPECT_EQ(box->text(), QStringLiteral("700"));
    // A pasted letter empties the box.
    box->setText(QStringLiteral("70x"));
    EXPECT_TRUE(box->text().isEmpty());
    // Leaving the box after a known number fills the bank and goes on to the account number.
    box->setFocus();
    QTest::keyClicks(box, QStringLiteral("230"));
    // The focus is sent to a different box on purpose; moving it on to the account number is up to
    // the editor. Events are processed because that move may arrive after the focus change itself.
    w.Box("txtBNK_Address2")->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(w.Box("txtBNK_Name")->text(), QStringLiteral("UBS Switzerland AG"));
    EXPECT_EQ(QApplication::focusWidget(), w.Box("txtDEB_AccountNr"));
}

TEST(DebitorEditorScreenshot, BankAndPostalAccountsInEveryLanguage) {
    for (const auto& [language, letter] : {std::pair{modResourceString::LanguageGerman, "D"},
                                           std::pair{modResourceString::LanguageFrench, "F"},
                                           std::pair{modResourceString::LanguageItalian, "I"},
                                           std::pair{modResourceString::LanguageEnglish, "E"}}) {
        // A fresh session per language, as the texts are chosen when it is built. The blocks
        // destroy the bank editor before the postal one is opened.
        Session s({}, language);
        {
            frmDebitor bank;
            bank.Load(accountsOn(s, 2), 1, false);
            accountstest::screenshot(&bank, QStringLiteral("frmDebitor_bank_%1.png").arg(letter));
        }
        {
            frmDebitor post;
            post.Load(accountsOn(s, 1), 2, false);
            accountstest::screenshot(&post, QStringLiteral("frmDebitor_post_%1.png").arg(letter));
        }
    }
}

// Accounts > Add takes a grouped IBAN whole, typed key by key or pasted with the no-break spaces a
// PDF groups it with, and stores it plain; a bank's own number keeps its groups with plain
// blanks; a text meant as an IBAN that fails its check is refused as the payment files would
// refuse it.
TEST(DebitorEditor, TheAccountBoxTakesAGroupedIBANWholeAndRefusesOneFailingItsCheck) {
    const struct {
        const char* typed;
        const char* stored; // nullptr: refused with message 1476
        bool pasted = false;
    } cases[] = {
        {"CH28 0023 0000 1111 2222 3", "CH2800230000111122223"},
        {"ch28 0023 0000 1111 2222 3", "CH2800230000111122223"},
        {"CH2800230000111122223", "CH2800230000111122223"},
        {"0230-123456.01", "0230-123456.01"}, // a bank's own numbering: no check known
        {"CH28\u202F0023\u202F0000\u202F1111\u202F2222\u202F3", "CH2800230000111122223", true},
        {"CH28\u20070023\u20070000\u20071111\u20072222\u20073", "CH2800230000111122223", true},
        {"0230\u202F123456.01", "0230 123456.01", true},
        {"0230\u2007123456\u00A001", "0230 123456 01", true},
        {"ch97 0023 0000 9876 5432 1", nullptr},
        {"CH28 0023 0000 1111 2222", nullptr}, // the last digit missing
        {"CH28 0023 0000 1111 2222 4", nullptr},
        // Modulo 97 cannot see a 0 left out or doubled; the country's length does.
        {"CH28 0230 0001 1112 2223", nullptr},
        {"CH28000230000111122223", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        Session s;
        frmDebitor w;
        std::shared_ptr<JetRecordset> none;
        w.Load(none, 0, false);
        w.show();
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        // Fills in a complete account first and then empties the account box, so that the number
        // under test is the one thing that can stop the save.
        enterNewBankAccount(w);
        QLineEdit* box = w.Box("txtDEB_AccountNr");
        box->clear();
        box->setFocus();
        if (c.pasted) {
            QGuiApplication::clipboard()->setText(QString::fromUtf8(c.typed));
            QTest::keySequence(box, QKeySequence::Paste);
        } else {
            QTest::keyClicks(box, QString::fromUtf8(c.typed));
        }
        // The box keeps what was typed or pasted, small letters and special blanks included; the
        // plain form appears when the account is stored.
        EXPECT_EQ(box->text(), QString::fromUtf8(c.typed));
        const QString before = s.value(QStringLiteral("SELECT count(*) FROM Debitors;"));
        ScopedMessageAnswers answers;
        if (!c.stored) {
            EXPECT_FALSE(w.Confirm());
            ASSERT_EQ(answers.count(), 1);
            EXPECT_EQ(answers.last().prompt, modResourceString::GetResText(1476));
            // Once the window is active again after the message.
            EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == box; }));
            EXPECT_EQ(s.value(QStringLiteral("SELECT count(*) FROM Debitors;")), before);
            continue;
        }
        // Pasted texts are left out, as are typed ones without blanks: this is about the longest
        // form a user types by hand, the number in groups of four.
        if (!c.pasted && QString::fromUtf8(c.typed).contains(u' ')) {
            // The grouped IBAN shows whole in the box.
            EXPECT_LE(box->fontMetrics().horizontalAdvance(box->text()),
                      box->contentsRect().width() - 4);
            // Taking the picture hides the window, so it is shown again before the save goes on.
            accountstest::screenshot(&w, QStringLiteral("frmDebitor_grouped_iban.png"));
            w.show();
        }
        EXPECT_TRUE(w.Confirm());
        // Reports each unexpected message with its text, which says more than a wrong count would.
        for (const auto& shown : answers.requests())
            ADD_FAILURE() << shown.prompt.toStdString();
        EXPECT_EQ(s.value(QStringLiteral("SELECT DEB_AccountNr FROM Debitors WHERE DEB_Id=") +
                          QString::number(w.SavedDebitorId())),
                  QString::fromUtf8(c.stored));
    }
}

// A clearing number copied with a blank before or after it (from a letter, a web page or a
// spreadsheet cell), pasted by the keys or the box's menu, is taken without the blank: the box
// holds the number, the bank of that number is found, and the new account is stored at that
// bank, no bank "[230 ]" added.
TEST(DebitorEditor, AClearingNumberPastedWithABlankIsTheBankOfThatNumber) {
    // Each text comes down to "230", whether the blank is a space, a no-break space or the tab and
    // line end that a spreadsheet cell brings along.
    const struct {
        const char* pasted;
        bool byMenu;
    } cases[] = {{"230 ", false},
                 {" 230", false},
                 {" 230 ", true},
                 {"230\u00A0", false},
                 {"230\t\r\n", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pasted);
        Session s;
        frmDebitor w;
        std::shared_ptr<JetRecordset> none;
        w.Load(none, 0, false);
        w.show();
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        // Counted before the paste: if the blank were kept, the number would match no bank, and
        // saving would add one.
        const QString banks = s.value(QStringLiteral("SELECT count(*) FROM Banks;"));
        const QString ubs =
            s.value(QStringLiteral("SELECT BNK_Id FROM Banks WHERE BNK_ClearingNr='230';"));
        QLineEdit* box = w.Box("txtBNK_ClearingNr");
        box->setFocus();
        // Covers the whole case from the paste to the save, so a message at any point in between
        // is reported at the end.
        ScopedMessageAnswers answers;
        QGuiApplication::clipboard()->setText(QString::fromUtf8(c.pasted));
        if (c.byMenu) {
            pasteByMenu(box);
        } else {
            QTest::keySequence(box, QKeySequence::Paste);
        }
        // Looked at while the box still has the focus, so the blank must go at the paste itself
        // and not when the box is left.
        EXPECT_EQ(box->text(), QStringLiteral("230"));
        // Left by the Tab key, the box finds the bank.
        QTest::keyClick(box, Qt::Key_Tab);
        QApplication::processEvents();
        EXPECT_EQ(w.Box("txtBNK_Name")->text(), QStringLiteral("UBS Switzerland AG"));
        type(w, "txtDEB_AccountNr", "CH4700230000123456789");
        type(w, "txtDEB_Name", "Muster AG");
        type(w, "txtDEB_Location", "3011 Bern");
        EXPECT_TRUE(w.Confirm());
        for (const auto& shown : answers.requests())
            ADD_FAILURE() << shown.prompt.toStdString();
        EXPECT_EQ(s.value(QStringLiteral("SELECT count(*) FROM Banks;")), banks);
        // Compared with the id looked up at the start: the account must hang on the existing bank
        // with number 230.
        EXPECT_EQ(s.value(QStringLiteral("SELECT DEB_BankId FROM Debitors WHERE DEB_Id=") +
                          QString::number(w.SavedDebitorId())),
                  ubs);
    }
}
