// The three postal slips as the user meets them, hosted offscreen: variants and visibility,
// lookups on leaving a box, the checks in their order with their messages, the coding-line
// mode, and saving into a real payments row and loading it back.

#include "PostalSlipSupport.h"
#include "TestSlipHost.h"

#include "BoxGuard.h"
#include "JetRecordset.h"
#include "MHelp.h"
#include "ScopedMessageAnswers.h"
#include "ShownWindows.h"
#include "ctlPaybillBlue.h"
#include "ctlPaybillRed.h"
#include "ctlZA.h"
#include "frmBankList.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include <functional>
#include <memory>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace {

// An extra creditor for the coding-line cases: the participant of the test lines, and a
// creditor with a bank account but no bank row.
const char* kExtraCreditors = R"sql(
INSERT INTO Creditors (CRE_Id, CRE_ClientId, CRE_BankId, CRE_PostAccountNr, CRE_BankAccountNr,
                       CRE_Name, CRE_Address1, CRE_Address2, CRE_ZIP, CRE_City, CRE_Foreign) VALUES
    (7, 1, NULL, '01-162-8', '', 'Stadtwerke', 'Werkhof', '', 8000, 'Zürich', 0),
    (8, 1, NULL, '', 'OHNE-BANK-1', 'Rita Ohnebank', '', '', 6300, 'Zug', 0);
)sql";

// Kind-5 lines of the blue slip (participant 01-162-8): 12.50 and 1234.50.
const QString kBlueLine = QStringLiteral("0100000012505>210000000003139471430009017+ 010001628>");
// In both lines the ten digits after the leading 01 are the amount in cents, followed by a check
// digit: 0000001250 with 5 is 12.50, and 0000123450 with 8 is 1234.50.
const QString kBlueLineBig =
    QStringLiteral("0100001234508>210000000003139471430009017+ 010001628>");

// Puts one slip into a TestSlipHost and reaches its controls by object name. The tests create the
// PostalSession first, so that the slip has its database from the start and is gone before the
// session resets modGlobal. The defaults stand for a payment, not a template, from a postal debit
// account.
template <typename Slip> struct Hosted {
    explicit Hosted(bool debPost = true, int16_t mode = 0, bool ptm = false) : slip(new Slip) {
        host.host(slip, debPost, mode, ptm);
    }
    // EXPECT_TRUE is used because ASSERT_TRUE works only in functions returning void; the missing
    // name is printed with the failure.
    QLineEdit* box(const char* name) const {
        auto* b = slip->template findChild<QLineEdit*>(QString::fromLatin1(name));
        EXPECT_TRUE(b) << name;
        return b;
    }
    // The name is read as UTF-8 because the blue slip has names such as pctEinzahlungFür, whose
    // umlaut takes two bytes here and would become two wrong characters as Latin-1.
    QWidget* widget(const char* name) const {
        return slip->template findChild<QWidget*>(QString::fromUtf8(name));
    }
    // Types into a box that has the focus, as the user does.
    void type(const char* name, const QString& text) {
        QLineEdit* b = box(name);
        // The events are processed before the first key, so that whatever the slip does on
        // entering the box is finished when the typing starts.
        b->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        // With the old content selected, the first accepted key replaces it. An empty text sends
        // no key at all and leaves the content as it was, so a test that wants an empty box clears
        // it first.
        b->selectAll();
        QTest::keyClicks(b, text);
    }
    // Moves the focus to another control, which runs the box's leave handling.
    void leaveTo(QWidget* next) {
        // The leave handling may send the focus somewhere else, back into the box or on to an
        // empty field, so after this call next need not have the focus; the tests ask focusName
        // for the result.
        next->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
    }
    // The control with the focus; after a modal window the host's own focus (offscreen, no
    // window manager gives the activation back) and the host is activated again.
    QString focusName() {
        QWidget* w = QApplication::focusWidget();
        if (!w) {
            // QWidget::focusWidget gives the child that holds the focus within its window even
            // while the window is inactive, so the answer is taken here and the activation below
            // is for the keys and focus changes that follow.
            w = host.focusWidget();
            QApplication::setActiveWindow(&host);
            QApplication::processEvents();
        }
        // An empty name means that neither the application nor the host has a control with the
        // focus.
        return w ? w->objectName() : QString();
    }
    // Declared before slip, so it is already built when the constructor passes the slip to
    // host.host.
    TestSlipHost host;
    // Created with new and passed to the host; this pointer is for access and nothing in this
    // struct deletes it.
    Slip* slip;
};

// Keeps the order in which the messages were asked, so comparing the whole list checks number,
// order and wording at once.
QStringList shownTexts(const ScopedMessageAnswers& answers) {
    QStringList texts;
    for (const auto& r : answers.requests())
        texts << r.prompt;
    return texts;
}

// Fetches the wording in the language that PostalSession has set, so the tests name messages by
// number and a session must exist when this is called.
QString text(int16_t id) {
    return modResourceString::GetResText(id);
}

// A payments row open for AddNew inside a transaction, as the dialog hands it to the slip.
struct OpenPayment {
    // SavePayment is meant to be called between this constructor and commit: the transaction is
    // already open and the new row is waiting for its fields, so what the slip writes through the
    // same database on the way belongs to the same unit of work.
    explicit OpenPayment(PostalSession& s) : session(s) {
        // Type 2 is asked for here, unlike the default of PostalSession::open, since this
        // recordset has to take a new row.
        rs = s.open(QStringLiteral("SELECT * FROM Payments"), 2);
        s.db.BeginTrans();
        rs->AddNew();
    }
    // Finishes what the constructor began, in this order: write the row, find its id, close the
    // transaction. Without this call the row is not written by this struct.
    long commit() {
        rs->Update();
        // Moves to the row just written; the id read on the next line would otherwise not have to
        // be that of the new payment.
        rs->SetBookmark(rs->LastModified());
        const long id = long(rs->Value(QStringLiteral("PAY_Id")).toLong());
        session.db.CommitTrans();
        return id;
    }
    // A reference only, so the session has to live longer than the open payment.
    PostalSession& session;
    std::shared_ptr<JetRecordset> rs;
};

// Fetches a saved payment in the shape in which LoadPayment gets it. The inner join needs a
// creditor for the payment, while the left join keeps the payment of a creditor without a bank,
// whose BNKCRE columns are then null. The bank columns are renamed because a payment can be loaded
// with more than its own fields in one row.
std::shared_ptr<JetRecordset> paymentWithCreditor(PostalSession& s, long id) {
    auto rs = s.open(
        QStringLiteral(
            "SELECT Payments.*, Creditors.*, B.BNK_Name AS BNKCRE_Name, B.BNK_ClearingNr AS "
            "BNKCRE_ClearingNr, B.BNK_PostAccountNr AS BNKCRE_PostAccountNr, B.BNK_Address1 AS "
            "BNKCRE_Address1, B.BNK_Address2 AS BNKCRE_Address2, B.BNK_ZIP AS BNKCRE_ZIP, "
            "B.BNK_City "
            "AS BNKCRE_City FROM (Payments INNER JOIN Creditors ON PAY_CreditorId = CRE_Id) LEFT "
            "JOIN Banks AS B ON CRE_BankId = B.BNK_Id WHERE PAY_Id = %1")
            .arg(id));
    return rs;
}

// A debit-account row as the dialog's UserDebitors recordset shows it: a postal account.
std::shared_ptr<JetRecordset> payerRow(PostalSession& s) {
    // Selects literals without a table, so there is exactly one row whatever the fixture holds.
    // The null in USD_BankId makes it a postal account; the bank variant in the payer test has a 1
    // there.
    return s.open(
        QStringLiteral("SELECT 'Muster AG' AS USD_Name, 'Bahnhofstrasse 1' AS USD_Address1, '' AS "
                       "USD_Address2, 8001 AS USD_ZIP, 'Zürich' AS USD_City, NULL AS USD_BankId, "
                       "'80-12345-6' AS USD_AccountNr"));
}

} // namespace

// ---------------------------------------------------------------- red slip

TEST(RedSlipTest, BlocksAppearWithTheAccountsAndTheVariantsExcludeEachOther) {
    PostalSession s;
    Hosted<ctlPaybillRed> h;
    QWidget* picBNK = h.widget("picBNK");
    QWidget* picCRE = h.widget("picCRE");
    // A new slip starts with both blocks hidden and a zero amount, split into francs and two-digit
    // cents.
    EXPECT_FALSE(picBNK->isVisible());
    EXPECT_FALSE(picCRE->isVisible());
    EXPECT_EQ(h.box("txtPAY_AmountCHF")->text(), QStringLiteral("0"));
    EXPECT_EQ(h.box("txtAmountCents")->text(), QStringLiteral("00"));

    // One digit is enough: the bank block opens while typing, not on leaving the box, and the
    // clearing number with its list button disappears because a postal account excludes it.
    h.type("txtCRE_PostAccountNr", QStringLiteral("2"));
    EXPECT_TRUE(picBNK->isVisible());
    EXPECT_FALSE(h.box("txtBNK_ClearingNr")->isVisible());
    EXPECT_FALSE(h.widget("cmdDebBankList")->isVisible());
    h.box("txtCRE_PostAccountNr")->clear();
    // isVisibleTo looks at the hidden state between the box and the slip, so the answer does not
    // depend on whether the slip itself is on the screen.
    EXPECT_TRUE(h.box("txtBNK_ClearingNr")->isVisibleTo(h.slip));

    // Both numbers are set one after the other to show that the later one wins: the clearing
    // number empties and hides the postal account.
    h.box("txtCRE_PostAccountNr")->setText(QStringLiteral("85-4444-2"));
    h.box("txtBNK_ClearingNr")->setText(QStringLiteral("700"));
    EXPECT_EQ(h.box("txtCRE_PostAccountNr")->text(), QString());
    EXPECT_FALSE(h.box("txtCRE_PostAccountNr")->isVisibleTo(h.slip));

    // A bank account brings a second party into play, so its first character opens the beneficiary
    // block; a typed key also counts as an entry that the host has to know about.
    h.type("txtCRE_BankAccountNr", QStringLiteral("K"));
    EXPECT_TRUE(picCRE->isVisible());
    EXPECT_TRUE(h.host.DataEntered());
}

TEST(RedSlipTest, PayerBlockFromTheDebitAccountButNotForATemplate) {
    PostalSession s;
    // Runs once as a payment and once as a template with the same payer row: the template leaves
    // all three labels empty, since it is not tied to a debit account.
    for (const bool ptm : {false, true}) {
        Hosted<ctlPaybillRed> h(true, 0, ptm);
        auto payer = payerRow(s);
        h.slip->ShowDebitor(payer);
        const auto label = [&](const char* name) {
            return h.slip->findChild<QLabel*>(QString::fromLatin1(name))->text();
        };
        EXPECT_EQ(label("lblUSD_Name"), ptm ? QString() : QStringLiteral("Muster AG"));
        EXPECT_EQ(label("lblUSD_Location"), ptm ? QString() : QStringLiteral("8001 Zürich"));
        EXPECT_EQ(label("lblUSD_PostAccountNr"), ptm ? QString() : QStringLiteral("80-12345-6"));
    }
    // A bank debit account shows no postal account.
    Hosted<ctlPaybillRed> h;
    // Differs from payerRow in two points: USD_BankId is set, so the account number CH23 must not
    // appear as a postal account, and the ZIP is 0, which is left out so that the place reads
    // Zürich and not 0 Zürich.
    auto bank = s.open(QStringLiteral("SELECT 'Muster AG' AS USD_Name, '' AS USD_Address1, '' "
                                      "AS USD_Address2, 0 AS USD_ZIP, 'Zürich' AS USD_City, 1 AS "
                                      "USD_BankId, 'CH23' AS USD_AccountNr"));
    h.slip->ShowDebitor(bank);
    EXPECT_EQ(h.slip->findChild<QLabel*>(QStringLiteral("lblUSD_PostAccountNr"))->text(),
              QString());
    EXPECT_EQ(h.slip->findChild<QLabel*>(QStringLiteral("lblUSD_Location"))->text(),
              QStringLiteral("Zürich"));
}

TEST(RedSlipTest, ParkedBoxComesIntoViewOnlyWithTheFocusAndItsLabelShowsTheText) {
    PostalSession s;
    Hosted<ctlPaybillRed> h;
    QLineEdit* comm = h.box("txtPAY_Communication1");
    auto* label = h.slip->findChild<QLabel*>(QStringLiteral("lblPAY_Communication1"));
    ASSERT_TRUE(label);
    // At rest the box stands away from its label, which shows the text in its place; a different y
    // position is how the test recognises a parked box.
    EXPECT_NE(comm->y(), label->y());
    h.type("txtPAY_Communication1", QStringLiteral("Rechnung 17"));
    EXPECT_EQ(comm->y(), label->y());
    // Leaving parks the box again and copies its text to the label, so the user still sees what
    // was typed.
    h.leaveTo(h.box("txtPAY_AmountCHF"));
    EXPECT_NE(comm->y(), label->y());
    EXPECT_EQ(label->text(), QStringLiteral("Rechnung 17"));
    // The label lies where the user expects the box, so a click on it has to bring the focus to
    // the box.
    QTest::mouseClick(label, Qt::LeftButton);
    EXPECT_EQ(h.focusName(), QStringLiteral("txtPAY_Communication1"));
    // The boxes with checks and completions of their own come into view the same way.
    for (const char* name :
         {"txtCRE_PostAccountNr", "txtBNK_ClearingNr", "txtCRE_BankAccountNr", "txtBNK_Location"}) {
        // Both numbers are emptied before each round, because a filled one hides the box of the
        // other and a hidden box cannot take the focus.
        h.box("txtCRE_PostAccountNr")->clear();
        h.box("txtBNK_ClearingNr")->clear();
        QLineEdit* b = h.box(name);
        // The label has the name of its box with another prefix: txtBNK_Location without its first
        // three letters gives lblBNK_Location.
        auto* l = h.slip->findChild<QLabel*>(QStringLiteral("lbl") + b->objectName().mid(3));
        // Clearing the two numbers above can close the bank block, so it is opened by hand for the
        // boxes inside it.
        h.widget("picBNK")->show();
        b->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        EXPECT_EQ(b->y(), l->y()) << name;
        h.leaveTo(h.box("txtPAY_AmountCHF"));
        EXPECT_NE(b->y(), l->y()) << name;
    }
}

TEST(RedSlipTest, LeavingThePostalAccountLooksUpBankOrCreditor) {
    // The typed account, what the bank block and the two numbers show after leaving the box, and
    // where the focus ends.
    struct Case {
        const char* typed;
        const char* bankName;
        const char* clearing;
        const char* postAccount;
        const char* focusAfter;
    };
    const Case cases[] = {
        // A bank with a clearing number ends in the clearing variant; the focus stays put.
        {"801514", "Kantonalbank", "700", "", "txtPAY_AmountCHF"},
        // A bank without one keeps its postal account.
        {"30-1234-8", "Postbank Nord", "", "30-1234-8", "txtPAY_AmountCHF"},
        // A creditor without a bank account goes into the bank block.
        {"60987651", "Elektrizitätswerk", "", "60-98765-1", "txtPAY_AmountCHF"},
        // Nobody: nothing changes, the focus goes to the empty bank name.
        {"25-7000-6", "", "", "25-7000-6", "txtBNK_Name"},
    };
    // A new session and slip for each case, so that no lookup result or remembered position
    // carries over to the next one.
    for (const Case& c : cases) {
        PostalSession s;
        Hosted<ctlPaybillRed> h;
        h.box("txtCRE_Name")->setText(QStringLiteral("stale"));
        // The account may be typed with or without hyphens: 801514 is read as 80-151-4 and
        // 60987651 as 60-98765-1, with the last digit as check digit in both.
        h.type("txtCRE_PostAccountNr", QString::fromLatin1(c.typed));
        h.leaveTo(h.box("txtPAY_AmountCHF"));
        EXPECT_EQ(h.box("txtBNK_Name")->text(), QString::fromUtf8(c.bankName)) << c.typed;
        EXPECT_EQ(h.box("txtBNK_ClearingNr")->text(), QString::fromLatin1(c.clearing)) << c.typed;
        // For 80-151-4 this box ends up empty: the bank found has clearing number 700, and the two
        // numbers exclude each other. Postbank Nord has none in the fixture, so 30-1234-8 stays.
        EXPECT_EQ(h.box("txtCRE_PostAccountNr")->text(), QString::fromLatin1(c.postAccount))
            << c.typed;
        // The move to the amount box is respected when something was found; for the unknown
        // 25-7000-6 the slip overrides it and asks for the name instead.
        EXPECT_EQ(h.focusName(), QString::fromLatin1(c.focusAfter)) << c.typed;
    }
}

TEST(RedSlipTest, WrongPostalAccountKeepsTheUserInTheBoxAndCancelSkipsTheCheck) {
    PostalSession s;
    Hosted<ctlPaybillRed> h;
    {
        ScopedMessageAnswers answers;
        // The fixture bank has 80-151-4, so only the check digit is wrong here and the message
        // cannot come from a bad format.
        h.type("txtCRE_PostAccountNr", QStringLiteral("80-151-5"));
        h.leaveTo(h.box("txtPAY_AmountCHF"));
        ASSERT_EQ(answers.count(), 1);
        EXPECT_EQ(answers.last().prompt, text(1476));
        EXPECT_EQ(h.focusName(), QStringLiteral("txtCRE_PostAccountNr"));
    }
    // Starts counting anew after the block above has closed. The wrong number is still in the box,
    // yet moving to Cancel must bring no message, or the user could not give up the entry.
    ScopedMessageAnswers none;
    h.leaveTo(h.host.cmdCancel);
    EXPECT_EQ(none.count(), 0);
}

TEST(RedSlipTest, BankAccountOfAKnownCreditorFillsBothBlocksAndKeepsTypedBankData) {
    PostalSession s(modResourceString::LanguageGerman, QString::fromUtf8(kExtraCreditors));
    {
        Hosted<ctlPaybillRed> h;
        // Matches creditor 2 of client 1, whose bank is row 1, so the beneficiary block and the
        // bank block are filled from one lookup.
        h.type("txtCRE_BankAccountNr", QStringLiteral("CH93 0070 0110 0012 3456 7"));
        h.leaveTo(h.box("txtPAY_AmountCHF"));
        EXPECT_EQ(h.box("txtCRE_Name")->text(), QStringLiteral("Hans Muster"));
        EXPECT_EQ(h.box("txtCRE_Location")->text(), QStringLiteral("8000 Zürich"));
        EXPECT_EQ(h.box("txtBNK_Name")->text(), QStringLiteral("Kantonalbank"));
        EXPECT_EQ(h.box("txtBNK_ClearingNr")->text(), QStringLiteral("700"));
    }
    // A creditor without a bank row: the bank typed on the slip stays.
    Hosted<ctlPaybillRed> h;
    // The postal account and name are set before the creditor is looked up. Creditor 8 has no
    // bank, and its lookup must fill the beneficiary without emptying the bank block.
    h.box("txtCRE_PostAccountNr")->setText(QStringLiteral("30-1234-8"));
    h.box("txtBNK_Name")->setText(QStringLiteral("Postbank Nord"));
    h.type("txtCRE_BankAccountNr", QStringLiteral("OHNE-BANK-1"));
    h.leaveTo(h.box("txtPAY_AmountCHF"));
    EXPECT_EQ(h.box("txtCRE_Name")->text(), QStringLiteral("Rita Ohnebank"));
    EXPECT_EQ(h.box("txtCRE_PostAccountNr")->text(), QStringLiteral("30-1234-8"));
    EXPECT_EQ(h.box("txtBNK_Name")->text(), QStringLiteral("Postbank Nord"));
}

TEST(RedSlipTest, TheBeneficiarysIbanShowsInGroupsOfFourAndIsKeptWithoutThem) {
    PostalSession s(modResourceString::LanguageGerman,
                    QString::fromUtf8(kExtraCreditors) +
                        QStringLiteral("INSERT INTO Creditors (CRE_Id, CRE_ClientId, CRE_BankId, "
                                       "CRE_PostAccountNr, CRE_BankAccountNr, CRE_Name, "
                                       "CRE_Address1, CRE_Address2, CRE_ZIP, CRE_City, "
                                       "CRE_Foreign) VALUES (9, 1, 1, '', "
                                       "'CH9300762011623852957', 'Garage Zürichsee', "
                                       "'Seestrasse 5', '', 8800, 'Thalwil', 0);"));
    // The same 21 characters in two forms: five groups of four with the last character alone for
    // the screen, and one word for the table.
    const QString grouped = QStringLiteral("CH93 0076 2011 6238 5295 7");
    const QString stored = QStringLiteral("CH9300762011623852957");
    // Counted before the first save, so that the check at the end shows whether either round added
    // a creditor.
    const QString creditors = s.value(QStringLiteral("SELECT COUNT(*) FROM Creditors"));
    long id = 0;
    // Typed in groups or as one word: the known beneficiary is found and shown in groups.
    for (const QString& typed : {stored, grouped}) {
        // Names the spelling in the failure output, since both rounds run the same checks.
        SCOPED_TRACE(typed.toStdString());
        Hosted<ctlPaybillRed> h;
        h.type("txtCRE_BankAccountNr", typed);
        h.leaveTo(h.box("txtPAY_AmountCHF"));
        EXPECT_EQ(h.box("txtCRE_Name")->text(), QStringLiteral("Garage Zürichsee"));
        // The display form is the same for both spellings because the slip regroups the number
        // when the box is left.
        EXPECT_EQ(h.box("txtCRE_BankAccountNr")->text(), grouped);
        // The lookup filled name, place and bank; the amount is the one field that validation
        // still needs.
        h.box("txtPAY_AmountCHF")->setText(QStringLiteral("80"));
        ScopedMessageAnswers answers;
        ASSERT_TRUE(h.slip->ValidatePayment());
        OpenPayment open(s);
        ASSERT_TRUE(h.slip->SavePayment(open.rs));
        // Keeps the id of the last round, and the checks below look at that payment.
        id = open.commit();
    }
    // Saved to the creditor it found, whose number stays without blanks.
    EXPECT_EQ(s.value(QStringLiteral("SELECT COUNT(*) FROM Creditors")), creditors);
    // Creditor 9 is the row inserted by this test, so the save has reused it instead of writing a
    // new one.
    EXPECT_EQ(
        s.value(QStringLiteral("SELECT PAY_CreditorId FROM Payments WHERE PAY_Id = %1").arg(id)),
        QStringLiteral("9"));
    EXPECT_EQ(s.value(QStringLiteral("SELECT CRE_BankAccountNr FROM Creditors WHERE CRE_Id = 9")),
              stored);
    // Loading takes the opposite way: the plain number from the table is put into groups again for
    // the box.
    Hosted<ctlPaybillRed> shown(true, 1);
    auto row = paymentWithCreditor(s, id);
    shown.slip->LoadPayment(row);
    EXPECT_EQ(shown.box("txtCRE_BankAccountNr")->text(), grouped);
}

// Presses a button of the bank picker as it opens and returns when it was pressed and the
// picker has handed the focus back.
void answerBankPicker(const char* button, const std::function<void()>& open) {
    // Both flags are shared pointers held by value in the callback, so the callback and the waits
    // below work on the same state however the lambda is copied.
    auto pressed = std::make_shared<bool>(false);
    auto picker = std::make_shared<QPointer<QWidget>>();
    // Must be in place before open is called: the picker may run a loop of its own, and then the
    // click from this callback is what lets open return. Other windows are ignored, and so is a
    // second picker once the button was pressed.
    ShownWindows watch([button, pressed, picker](QWidget* window) {
        auto* shown = qobject_cast<frmBankList*>(window);
        if (!shown || *pressed)
            return;
        *picker = shown;
        // The picker is noted before this click, because the click may close or destroy it.
        shown->findChild<QPushButton*>(QString::fromLatin1(button))->click();
        *pressed = true;
    });
    // Remembered before the picker takes over as the active window, since this is where the focus
    // has to return to.
    QPointer<QWidget> opener = QApplication::activeWindow();
    open();
    // The 60000 milliseconds are an upper limit for a slow machine; the wait ends as soon as the
    // condition holds.
    EXPECT_TRUE(QTest::qWaitFor([pressed] { return *pressed; }, 60000))
        << "the bank picker did not open";
    // The picker has closed once it is hidden or gone. Without a window manager nothing gives
    // the focus back to the window that opened it, so the test does.
    EXPECT_TRUE(QTest::qWaitFor(
        [picker] {
            // QPointer turns null when the widget is deleted, so both a hidden and a destroyed
            // picker count as closed.
            QWidget* gone = picker->data();
            return !gone || !gone->isVisible();
        },
        60000))
        << "the bank picker did not close";
    QWidget* focus = QApplication::focusWidget();
    // Steps in only when the focus is not in the opener already, so a focus that the slip has set
    // there itself is left alone.
    if (opener && (!focus || focus->window() != opener)) {
        QApplication::setActiveWindow(opener);
        QApplication::processEvents();
    }
    // The next keys of a test go to the box with the focus, so the helper returns only after the
    // opener has it again or the time has run out.
    EXPECT_TRUE(QTest::qWaitFor(
        [opener] {
            QWidget* focus = QApplication::focusWidget();
            return !opener || (focus && focus->window() == opener);
        },
        60000))
        << "the focus did not come back from the bank picker";
}

TEST(RedSlipTest, BlankKeyOpensTheBankPickerWhoseListLaterLookupsSearch) {
    PostalSession s;
    Hosted<ctlPaybillRed> h;
    // The blank after 70 is a command and opens the picker. Cancel must leave the bank name empty
    // and bring the user back to the same box.
    answerBankPicker("cmdCancel", [&] { h.type("txtBNK_ClearingNr", QStringLiteral("70 ")); });
    EXPECT_EQ(h.box("txtBNK_Name")->text(), QString());
    EXPECT_EQ(h.focusName(), QStringLiteral("txtBNK_ClearingNr"));

    // Sends the blank alone, without the selection that type makes, so the 70 in the box is still
    // there when the picker opens; OK then takes over bank 700.
    answerBankPicker("cmdOK", [&] { QTest::keyClick(h.box("txtBNK_ClearingNr"), Qt::Key_Space); });
    EXPECT_EQ(h.box("txtBNK_ClearingNr")->text(), QStringLiteral("700"));
    EXPECT_EQ(h.box("txtBNK_Name")->text(), QStringLiteral("Kantonalbank"));
    EXPECT_EQ(h.focusName(), QStringLiteral("txtBNK_ClearingNr"));

    // The picker lists valid banks only: the invalid bank 999 is not found any more, while a
    // valid one still is.
    ASSERT_EQ(QApplication::focusWidget(), h.box("txtBNK_ClearingNr"));
    // Set without a key so that the picker stays closed. Leaving the box finds no bank for 999 in
    // the picker's list, and the name of the last bank found stays.
    h.box("txtBNK_ClearingNr")->setText(QStringLiteral("999"));
    h.leaveTo(h.box("txtPAY_AmountCHF"));
    EXPECT_EQ(h.box("txtBNK_Name")->text(), QStringLiteral("Kantonalbank"));
    // Bank 4000 was not chosen in the picker but is in its list, which shows that the lookup
    // searches the whole list and not just the chosen row.
    h.type("txtBNK_ClearingNr", QStringLiteral("4000"));
    h.leaveTo(h.box("txtPAY_AmountCHF"));
    EXPECT_EQ(h.box("txtBNK_Name")->text(), QStringLiteral("Rheinbank"));
    // Saving still finds it among all domestic banks: no second row for 999.
    h.box("txtBNK_Name")->setText(QStringLiteral("Alte Regionalbank"));
    h.box("txtBNK_Location")->setText(QStringLiteral("3011 Bern"));
    h.box("txtCRE_BankAccountNr")->setText(QStringLiteral("K-99"));
    h.box("txtCRE_Name")->setText(QStringLiteral("Y"));
    h.box("txtCRE_Location")->setText(QStringLiteral("6300 Zug"));
    h.box("txtPAY_AmountCHF")->setText(QStringLiteral("5"));
    ScopedMessageAnswers answers;
    ASSERT_TRUE(h.slip->ValidatePayment());
    OpenPayment open(s);
    ASSERT_TRUE(h.slip->SavePayment(open.rs));
    open.commit();
    EXPECT_EQ(s.count(QStringLiteral("SELECT COUNT(*) FROM Banks WHERE BNK_ClearingNr = '999'")),
              1);
}

TEST(RedSlipTest, AmountBoxesTakeDigitsAndNormaliseTheCents) {
    PostalSession s;
    Hosted<ctlPaybillRed> h;
    // keyClicks sends all keys to the franc box itself, even if the focus moves on the way. The
    // digits 1, 2 and 3 remain, the letter and the signs are dropped, and the focus ends in the
    // cents.
    h.type("txtPAY_AmountCHF", QStringLiteral("12a,3."));
    EXPECT_EQ(h.box("txtPAY_AmountCHF")->text(), QStringLiteral("123"));
    EXPECT_EQ(h.focusName(), QStringLiteral("txtAmountCents"));
    QApplication::processEvents();
    // Sent to whichever control has the focus, so this key reaches the cents box only if the jump
    // has worked.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("5"));
    EXPECT_EQ(h.box("txtAmountCents")->text(), QStringLiteral("5"));
    h.leaveTo(h.box("txtPAY_AmountCHF"));
    // A single digit counts as tens: .5 is fifty cents, not five. The zero is added on leaving and
    // not while the user may still type a second digit.
    EXPECT_EQ(h.box("txtAmountCents")->text(), QStringLiteral("50"));
    struct Case {
        const char* typed;
        const char* shown;
    };
    // An empty box becomes 00, two digits stay as typed, and in x9 the letter is refused, so that
    // the 9 alone becomes 90.
    for (const Case& c : {Case{"", "00"}, Case{"07", "07"}, Case{"x9", "90"}}) {
        // Needed for the first case above all: typing an empty text sends no key and would leave
        // the cents of the step before.
        h.box("txtAmountCents")->clear();
        h.type("txtAmountCents", QString::fromLatin1(c.typed));
        h.leaveTo(h.box("txtPAY_AmountCHF"));
        EXPECT_EQ(h.box("txtAmountCents")->text(), QString::fromLatin1(c.shown)) << c.typed;
    }
}

// The red slip's upper block holds the bank when a clearing number is given and the payee when a
// postal account is: a message names its name box for what it holds, and tells it from the
// beneficiary's.
TEST(RedSlipTest, TheUpperNameBoxIsNamedForWhatItHolds) {
    PostalSession s;
    Hosted<ctlPaybillRed> h;
    QLineEdit* upper = h.box("txtBNK_Name");
    // The expected names are German because the session starts in German by default.
    h.box("txtBNK_ClearingNr")->setText(QStringLiteral("700"));
    EXPECT_EQ(BoxGuard::BoxName(upper), QStringLiteral("Name der Bank"));
    EXPECT_EQ(BoxGuard::BoxName(h.box("txtCRE_Name")), QString::fromUtf8("Name des Begünstigten"));
    // The same box changes its name with the account, so the name has to be worked out when it is
    // asked for and cannot be fixed once for the box.
    h.box("txtCRE_PostAccountNr")->setText(QStringLiteral("80-151-4"));
    EXPECT_EQ(BoxGuard::BoxName(upper), QString::fromUtf8("Name des Begünstigten"));
    // Without a postal account the block is the bank's again, even though no clearing number was
    // typed after it.
    h.box("txtCRE_PostAccountNr")->clear();
    EXPECT_EQ(BoxGuard::BoxName(upper), QStringLiteral("Name der Bank"));
}

TEST(RedSlipTest, RefreshControlCutsBankTextsForABankDebitAccount) {
    PostalSession s;
    Hosted<ctlPaybillRed> h;
    // Five characters longer than the 30 that a bank debit account leaves room for, so a cut shows
    // in the length.
    const QString long35(35, u'B');
    h.box("txtBNK_Name")->setText(long35);
    h.box("txtCRE_BankAccountNr")->setText(long35);
    EXPECT_EQ(h.host.HelpContextID(), 1201);
    // The slip starts with a postal debit account, so setting it again must change neither the
    // text nor the help topic.
    h.host.setDebPost(true);
    EXPECT_EQ(h.box("txtBNK_Name")->text().size(), 35);
    // The change to a bank debit account reaches the slip through the host: the bank name shrinks
    // from 35 to 30 characters and the help topic goes from 1201 to 1200.
    h.host.setDebPost(false);
    EXPECT_EQ(h.box("txtBNK_Name")->text().size(), 30);
    // The account is never cut: what the DTA file cannot hold is refused at validation.
    EXPECT_EQ(h.box("txtCRE_BankAccountNr")->text().size(), 35);
    EXPECT_EQ(h.host.HelpContextID(), 1200);
}

TEST(RedSlipTest, ValidationReportsTheFirstBadFieldOfEachVariant) {
    // One row is one filled slip with the message it should stop at. The number that opens a label
    // is the variant: 11 has a postal account alone, 12 a bank account with a clearing number, 13
    // a postal account and a bank account.
    struct Case {
        const char* label;
        // Tells a template from a payment: the first two rows differ in this flag alone, and zero
        // francs stop the payment with 1722 while the template passes.
        bool ptm;
        const char* francs;
        const char* post;
        const char* bankAccount;
        const char* clearing;
        const char* bankName;
        const char* bankPlace;
        const char* creName;
        const char* crePlace;
        int16_t message; // 0: passes
        const char* focus;
    };
    // The row "12 blank creditor passes" means that two blanks get past the name check in variant
    // 12, so the empty place is the first complaint, 1734. The same blanks in variant 13 stop at
    // the name with 1735.
    const Case cases[] = {
        {"zero amount", false, "0", "85-4444-2", "", "", "X", "6300 Zug", "", "", 1722,
         "txtPAY_AmountCHF"},
        {"template zero", true, "0", "85-4444-2", "", "", "X", "6300 Zug", "", "", 0, ""},
        {"11 without name", false, "5", "85-4444-2", "", "", "", "6300 Zug", "", "", 1735,
         "txtBNK_Name"},
        {"11 without place", false, "5", "85-4444-2", "", "", "X", "", "", "", 1734,
         "txtBNK_Location"},
        {"13 without bank name", false, "5", "85-4444-2", "K", "", "", "6300 Zug", "Y", "6300 Zug",
         1725, "txtBNK_Name"},
        {"13 blank creditor", false, "5", "85-4444-2", "K", "", "X", "6300 Zug", "  ", "6300 Zug",
         1735, "txtCRE_Name"},
        {"13 without creditor place", false, "5", "85-4444-2", "K", "", "X", "6300 Zug", "Y", "",
         1734, "txtCRE_Location"},
        {"12 without bank account", false, "5", "", "", "700", "X", "6300 Zug", "Y", "6300 Zug",
         1726, "txtCRE_BankAccountNr"},
        {"12 without clearing", false, "5", "", "K", "", "X", "6300 Zug", "Y", "6300 Zug", 1869,
         "txtBNK_ClearingNr"},
        {"12 blank creditor passes", false, "5", "", "K", "4711", "X", "6300 Zug", "  ", "", 1734,
         "txtCRE_Location"},
        {"12 without bank place", false, "5", "", "K", "4711", "X", "", "Y", "6300 Zug", 1724,
         "txtBNK_Location"},
        {"12 complete", false, "5", "", "K", "4711", "X", "6300 Zug", "Y", "6300 Zug", 0, ""},
    };
    for (const Case& c : cases) {
        PostalSession s;
        Hosted<ctlPaybillRed> h(true, 0, c.ptm);
        h.box("txtPAY_AmountCHF")->setText(QString::fromLatin1(c.francs));
        // No row fills both the postal account and the clearing number, because setting the second
        // would empty the first.
        h.box("txtCRE_PostAccountNr")->setText(QString::fromLatin1(c.post));
        h.box("txtCRE_BankAccountNr")->setText(QString::fromLatin1(c.bankAccount));
        // An empty clearing number set after the postal account leaves that account alone;
        // otherwise the rows of variants 11 and 13 would lose it here.
        h.box("txtBNK_ClearingNr")->setText(QString::fromLatin1(c.clearing));
        h.box("txtBNK_Name")->setText(QString::fromLatin1(c.bankName));
        h.box("txtBNK_Location")->setText(QString::fromLatin1(c.bankPlace));
        h.box("txtCRE_Name")->setText(QString::fromLatin1(c.creName));
        h.box("txtCRE_Location")->setText(QString::fromLatin1(c.crePlace));
        ScopedMessageAnswers answers;
        const bool ok = h.slip->ValidatePayment();
        // Lets a focus change that was queued by the validation take place before the focus is
        // checked.
        QApplication::processEvents();
        EXPECT_EQ(ok, c.message == 0) << c.label;
        if (c.message) {
            // Exactly one message, since the validation stops at the first bad field; a slip with
            // several gaps must not show a row of windows.
            ASSERT_EQ(answers.count(), 1) << c.label;
            EXPECT_EQ(answers.last().title, text(1519)) << c.label;
            EXPECT_EQ(answers.last().prompt, text(c.message)) << c.label;
            EXPECT_EQ(h.focusName(), QString::fromLatin1(c.focus)) << c.label;
        } else {
            EXPECT_EQ(answers.count(), 0) << c.label;
        }
    }
}

TEST(RedSlipTest, ParticipantNumberAndWrongCheckDigitStopWithTheAccountMessageOnly) {
    PostalSession s;
    Hosted<ctlPaybillRed> h;
    h.box("txtPAY_AmountCHF")->setText(QStringLiteral("5"));
    // The digits are right, but 01-12345-3 is the number of an ESR participant and belongs on the
    // blue slip, so the red slip refuses it.
    h.box("txtCRE_PostAccountNr")->setText(QStringLiteral("01-12345-3"));
    ScopedMessageAnswers answers;
    EXPECT_FALSE(h.slip->ValidatePayment());
    // Name and place are empty as well, yet the account message stands alone: the validation ends
    // there.
    EXPECT_EQ(shownTexts(answers), QStringList{text(1476)});
}

TEST(RedSlipTest, BankDebitAccountDropsThePostalAccountWithWarning1748) {
    PostalSession s;
    // A bank debit account with an otherwise complete variant 13, so the postal account is the one
    // thing that does not fit.
    Hosted<ctlPaybillRed> h(false);
    h.box("txtPAY_AmountCHF")->setText(QStringLiteral("5"));
    h.box("txtCRE_PostAccountNr")->setText(QStringLiteral("30-1234-8"));
    h.box("txtCRE_BankAccountNr")->setText(QStringLiteral("K-1"));
    h.box("txtBNK_Name")->setText(QStringLiteral("Postbank Nord"));
    h.box("txtBNK_Location")->setText(QStringLiteral("3011 Bern"));
    h.box("txtCRE_Name")->setText(QStringLiteral("Y"));
    h.box("txtCRE_Location")->setText(QStringLiteral("6300 Zug"));
    ScopedMessageAnswers answers;
    // One call shows two messages: 1748 announces that the postal account is dropped, and what
    // remains is variant 12 without a clearing number, which gives 1869.
    EXPECT_FALSE(h.slip->ValidatePayment());
    QApplication::processEvents();
    EXPECT_EQ(shownTexts(answers), (QStringList{text(1748), text(1869)}));
    EXPECT_EQ(answers.requests().first().title, text(1430));
    EXPECT_TRUE(h.box("txtCRE_PostAccountNr")->text().isEmpty());
    EXPECT_EQ(h.focusName(), QStringLiteral("txtBNK_ClearingNr"));
    // With a clearing number the next save passes as variant 12.
    h.box("txtBNK_ClearingNr")->setText(QStringLiteral("4711"));
    EXPECT_TRUE(h.slip->ValidatePayment());
}

TEST(RedSlipTest, InvalidBankAsksQuestion1443AndOnlyYesGoesOn) {
    // Bank 999 is marked invalid in the fixture. The loop runs the same slip with both answers,
    // and the return value must follow the answer.
    for (int answer : {int(MQLGlobal::vbNo), int(MQLGlobal::vbYes)}) {
        PostalSession s;
        Hosted<ctlPaybillRed> h;
        h.box("txtPAY_AmountCHF")->setText(QStringLiteral("5"));
        h.box("txtCRE_BankAccountNr")->setText(QStringLiteral("K-9"));
        // Bank name and place are left out on purpose: the number is set without leaving its box,
        // so the validation has to fetch them itself before it can check them.
        h.box("txtBNK_ClearingNr")->setText(QStringLiteral("999"));
        h.box("txtCRE_Name")->setText(QStringLiteral("Y"));
        h.box("txtCRE_Location")->setText(QStringLiteral("6300 Zug"));
        // The answer is given in advance and used for the question that the validation asks.
        ScopedMessageAnswers answers({answer});
        EXPECT_EQ(h.slip->ValidatePayment(), answer == MQLGlobal::vbYes);
        ASSERT_EQ(answers.count(), 1);
        EXPECT_EQ(answers.last().prompt, text(1443));
        EXPECT_EQ(answers.last().title, text(1446));
        // The clearing number filled the bank block from the bank list.
        EXPECT_EQ(h.box("txtBNK_Name")->text(), QStringLiteral("Alte Regionalbank"));
    }
}

TEST(RedSlipTest, AnIbanSavedWithoutLeavingItsBoxIsStoredPlainInCapitals) {
    PostalSession s;
    // Capitals and no blanks; both spellings below have to end in this one form.
    const QString stored = QStringLiteral("CH4431999123000889012");
    // Typed in small letters and saved at once (Enter, the box never left): a new beneficiary
    // holds its IBAN in the one form, and the same IBAN typed again finds it.
    for (const char* typed : {"ch44 3199 9123 0008 8901 2", "ch4431999123000889012"}) {
        SCOPED_TRACE(typed);
        Hosted<ctlPaybillRed> h;
        h.box("txtPAY_AmountCHF")->setText(QStringLiteral("80"));
        // setText does not run the leave handling, so the change to the stored form has to happen
        // on the way through validation and saving.
        h.box("txtCRE_BankAccountNr")->setText(QString::fromLatin1(typed));
        h.box("txtBNK_ClearingNr")->setText(QStringLiteral("4711"));
        h.box("txtBNK_Name")->setText(QStringLiteral("Bank"));
        h.box("txtBNK_Location")->setText(QStringLiteral("3011 Bern"));
        h.box("txtCRE_Name")->setText(QStringLiteral("Eva"));
        h.box("txtCRE_Location")->setText(QStringLiteral("6300 Zug"));
        ScopedMessageAnswers answers;
        ASSERT_TRUE(h.slip->ValidatePayment());
        // Both rounds share one session, so the second one meets the creditor that the first one
        // has saved.
        OpenPayment open(s);
        ASSERT_TRUE(h.slip->SavePayment(open.rs));
        const long id = open.commit();
        EXPECT_EQ(s.value(QStringLiteral("SELECT CRE_BankAccountNr FROM Payments INNER JOIN "
                                         "Creditors ON PAY_CreditorId = CRE_Id WHERE PAY_Id = %1")
                              .arg(id)),
                  stored);
        // Still one row after the second round: the other spelling was recognised as the same
        // account and not saved as a second creditor.
        EXPECT_EQ(s.value(QStringLiteral("SELECT COUNT(*) FROM Creditors WHERE CRE_BankAccountNr "
                                         "= '%1'")
                              .arg(stored)),
                  QStringLiteral("1"));
    }
}

TEST(RedSlipTest, AZipAloneIsCompletedAndTheSaveStopsOnceWithoutMessage) {
    PostalSession s;
    Hosted<ctlPaybillRed> h;
    h.box("txtPAY_AmountCHF")->setText(QStringLiteral("5"));
    h.box("txtCRE_PostAccountNr")->setText(QStringLiteral("85-4444-2"));
    h.box("txtBNK_Name")->setText(QStringLiteral("Verein"));
    // The ZIP table has one place for 6300, so the slip can complete it without asking; 4051, for
    // example, has two rows.
    h.box("txtBNK_Location")->setText(QStringLiteral("6300"));
    ScopedMessageAnswers answers;
    // The validation has changed the slip, so it returns false once to let the user see the
    // completed place. There is no message because nothing is wrong.
    EXPECT_FALSE(h.slip->ValidatePayment());
    QApplication::processEvents();
    EXPECT_EQ(answers.count(), 0);
    EXPECT_EQ(h.box("txtBNK_Location")->text(), QStringLiteral("6300 Zug"));
    EXPECT_EQ(h.focusName(), QStringLiteral("txtBNK_Location"));
    // The same slip passes on the second call, since the place is complete and nothing is left to
    // fill in.
    EXPECT_TRUE(h.slip->ValidatePayment());
}

TEST(RedSlipTest, SavedPaymentLoadsBackIntoTheSameBoxes) {
    // One case for each variant; the last two digits of the sub-type are the variant: 211 postal
    // account, 212 clearing number, 213 postal account with a bank account.
    struct Case {
        const char* post;
        const char* bankAccount;
        const char* clearing;
        int subType;
    };
    const Case cases[] = {
        {"85-4444-2", "", "", 211}, {"", "K-12", "4711", 212}, {"30-1234-8", "K-13", "", 213}};
    for (const Case& c : cases) {
        PostalSession s;
        long id = 0;
        {
            Hosted<ctlPaybillRed> h;
            h.box("txtPAY_AmountCHF")->setText(QStringLiteral("1234"));
            // The leading zero matters: 1234 and 05 must become 1234.05 and come back as 05, not
            // as 5 or 50.
            h.box("txtAmountCents")->setText(QStringLiteral("05"));
            h.box("txtCRE_PostAccountNr")->setText(QString::fromLatin1(c.post));
            h.box("txtCRE_BankAccountNr")->setText(QString::fromLatin1(c.bankAccount));
            h.box("txtBNK_ClearingNr")->setText(QString::fromLatin1(c.clearing));
            h.box("txtBNK_Name")->setText(QStringLiteral("Bank oder Verein"));
            h.box("txtBNK_Location")->setText(QStringLiteral("3011 Bern"));
            // Without a bank account there is no separate beneficiary; the upper block names the
            // payee, so these two boxes stay empty.
            if (!QByteArray(c.bankAccount).isEmpty()) {
                h.box("txtCRE_Name")->setText(QStringLiteral("Eva"));
                h.box("txtCRE_Location")->setText(QStringLiteral("6300 Zug"));
            }
            // The blanks around the word are part of the text and have to survive both saving and
            // loading.
            h.box("txtPAY_Communication2")->setText(QStringLiteral("  Zweck "));
            ScopedMessageAnswers answers;
            ASSERT_TRUE(h.slip->ValidatePayment()) << c.subType;
            OpenPayment open(s);
            ASSERT_TRUE(h.slip->SavePayment(open.rs));
            id = open.commit();
        }
        // Joins the columns into one text so that a single comparison shows them all. Abs is there
        // because Jet stores a true value as -1.
        EXPECT_EQ(s.value(QStringLiteral("SELECT PAY_Type & '|' & PAY_SubType & '|' & "
                                         "PAY_AmountCHF & '|' & PAY_CurrencyCode & '|' & "
                                         "PAY_Communication2 & '|' & Abs(PAY_AmountInCHF) FROM "
                                         "Payments WHERE PAY_Id = %1")
                              .arg(id)),
                  QStringLiteral("6|%1|1234.05|CHF|  Zweck |1").arg(c.subType));
        Hosted<ctlPaybillRed> shown(true, 1);
        auto row = paymentWithCreditor(s, id);
        // Set to true first, because otherwise a false after loading would not prove that
        // LoadPayment has reset it.
        shown.host.SetDataEntered(true);
        shown.slip->LoadPayment(row);
        EXPECT_FALSE(shown.host.DataEntered());
        EXPECT_EQ(shown.box("txtPAY_AmountCHF")->text(), QStringLiteral("1234"));
        EXPECT_EQ(shown.box("txtAmountCents")->text(), QStringLiteral("05"));
        EXPECT_EQ(shown.box("txtCRE_PostAccountNr")->text(), QString::fromLatin1(c.post));
        EXPECT_EQ(shown.box("txtBNK_ClearingNr")->text(), QString::fromLatin1(c.clearing));
        EXPECT_EQ(shown.box("txtBNK_Name")->text(), QStringLiteral("Bank oder Verein"));
        EXPECT_EQ(shown.box("txtBNK_Location")->text(), QStringLiteral("3011 Bern"));
        EXPECT_EQ(shown.box("txtPAY_Communication2")->text(), QStringLiteral("  Zweck "));
        // The bank block has to open from loaded values too, although no key was pressed in this
        // slip.
        EXPECT_TRUE(shown.widget("picBNK")->isVisible());
    }
}

TEST(RedSlipTest, CodingLineModeEndsWithEnterOrTabAndRestoresTheTabStops) {
    // Both keys end the line, but they normally do other things in a dialog: Return presses the
    // default button and Tab moves the focus. The checks below show that both uses are switched
    // off while the line is read.
    for (const Qt::Key end : {Qt::Key_Return, Qt::Key_Tab}) {
        PostalSession s;
        Hosted<ctlPaybillRed> h;
        // Checking the box is the whole switch: it shows the line, moves the focus into it and
        // takes over the keys.
        h.host.chkOCR->setChecked(true);
        QLineEdit* line = h.box("txtCodeLine");
        EXPECT_TRUE(line->isVisible());
        EXPECT_EQ(h.focusName(), QStringLiteral("txtCodeLine"));
        // With Next as the default button, the Return that ends the line could also press Next.
        EXPECT_FALSE(h.host.cmdNext->isDefault());
        EXPECT_TRUE(h.host.dialogTabStopsOff());
        // The boxes of the slip and the tab stops of the dialog are taken out of the tab order, so
        // a Tab has no box to go to and can end the line.
        EXPECT_FALSE(h.box("txtPAY_AmountCHF")->focusPolicy() & Qt::TabFocus);
        // Nine digits without hyphens, 80 000151 4, which is the postal account 80-151-4 of bank
        // 1, so the lookup ends with clearing number 700.
        QTest::keyClicks(line, QStringLiteral("800001514>"));
        QTest::keyClick(line, end);
        QApplication::processEvents();
        // From here on the mode has to be undone completely: line hidden, box unchecked, Next the
        // default button and the tab stops back, or the dialog could no longer be used with the
        // keyboard.
        EXPECT_FALSE(line->isVisible());
        EXPECT_EQ(h.box("txtBNK_Name")->text(), QStringLiteral("Kantonalbank"));
        EXPECT_EQ(h.box("txtBNK_ClearingNr")->text(), QStringLiteral("700"));
        EXPECT_EQ(h.focusName(), QStringLiteral("txtPAY_AmountCHF"));
        EXPECT_FALSE(h.host.chkOCR->isChecked());
        EXPECT_TRUE(h.host.cmdNext->isDefault());
        EXPECT_FALSE(h.host.dialogTabStopsOff());
        EXPECT_TRUE(h.box("txtPAY_AmountCHF")->focusPolicy() & Qt::TabFocus);
    }
}

TEST(RedSlipTest, FailedCodingLineKeepsTheModeForOneLeave) {
    PostalSession s;
    Hosted<ctlPaybillRed> h;
    h.host.chkOCR->setChecked(true);
    QLineEdit* line = h.box("txtCodeLine");
    ScopedMessageAnswers answers;
    // A line of the blue slip, which the red slip cannot use, so it answers with 1472.
    QTest::keyClicks(line, QStringLiteral("0100000012505>210000000003139471430009017+ 010001628>"));
    QTest::keyClick(line, Qt::Key_Return);
    EXPECT_EQ(shownTexts(answers), QStringList{text(1472)});
    EXPECT_EQ(h.focusName(), QStringLiteral("txtCodeLine"));
    // The whole text is selected, so that a second reading replaces the failed one instead of
    // being added to it.
    EXPECT_EQ(line->selectedText(), line->text());
    // The first leave after a failure is forgiven and the mode stays on, so the user can read the
    // line again.
    h.leaveTo(h.host.txtDueDate);
    EXPECT_TRUE(h.host.chkOCR->isChecked());
    // The focus has to go back first, since a leave counts only for a box that had it.
    line->setFocus();
    QApplication::processEvents();
    // The second leave ends the mode as it would have ended without a failure.
    h.leaveTo(h.host.txtDueDate);
    EXPECT_FALSE(h.host.chkOCR->isChecked());
    EXPECT_FALSE(line->isVisible());
}

// ---------------------------------------------------------------- blue slip

TEST(BlueSlipTest, BlocksFollowTheParticipantAndTheReference) {
    PostalSession s;
    Hosted<ctlPaybillBlue> h;
    QWidget* creditor = h.widget("pctEinzahlungFür");
    QWidget* beneficiary = h.widget("pctZuGunstenVon");
    QLineEdit* reference = h.box("txtPAY_ReferenceNr");
    // A new slip shows just the participant: the creditor block and the reference wait for it, and
    // the beneficiary block waits for the reference.
    EXPECT_FALSE(creditor->isVisible());
    EXPECT_FALSE(reference->isVisible());
    EXPECT_FALSE(beneficiary->isVisible());
    // The first digit opens the creditor block and the reference together, before the number is
    // complete or known.
    h.type("txtCRE_PostAccountNr", QStringLiteral("1"));
    EXPECT_TRUE(creditor->isVisible());
    EXPECT_TRUE(reference->isVisible());
    // Set by code and not typed, so the block must follow the text of the box and not the keys.
    reference->setText(QStringLiteral("1"));
    EXPECT_TRUE(beneficiary->isVisible());
    reference->clear();
    EXPECT_FALSE(beneficiary->isVisible());
    // Taking away the participant hides both again, as in the new slip.
    h.box("txtCRE_PostAccountNr")->clear();
    EXPECT_FALSE(creditor->isVisible());
    EXPECT_FALSE(reference->isVisible());
}

TEST(BlueSlipTest, ParticipantIsShownInItsNormalFormAndFindsTheClientsCreditor) {
    struct Case {
        const char* typed;
        const char* shown;
        const char* name;
    };
    // The middle part loses its leading zeros: 01 012345 3 is shown as 01-12345-3, typed with or
    // without hyphens. A five-digit participant has no such parts and stays as it is.
    const Case cases[] = {{"010123453", "01-12345-3", "Versicherung AG"},
                          {"01-012345-3", "01-12345-3", "Versicherung AG"},
                          {"12347", "12347", ""}};
    for (const Case& c : cases) {
        PostalSession s;
        Hosted<ctlPaybillBlue> h;
        h.type("txtCRE_PostAccountNr", QString::fromLatin1(c.typed));
        h.leaveTo(h.box("txtPAY_AmountCHF"));
        EXPECT_EQ(h.box("txtCRE_PostAccountNr")->text(), QString::fromLatin1(c.shown)) << c.typed;
        // Creditors 3 and 4 share the participant 01-12345-3 but belong to different clients.
        // Versicherung AG is the one of client 1, the current client; 12347 belongs to nobody in
        // the fixture.
        EXPECT_EQ(h.box("txtCRE_Name")->text(), QString::fromUtf8(c.name)) << c.typed;
        // An unknown participant sends the user to the empty name.
        EXPECT_EQ(h.focusName(), QByteArray(c.name).isEmpty() ? QStringLiteral("txtCRE_Name")
                                                              : QStringLiteral("txtPAY_AmountCHF"));
    }
}

TEST(BlueSlipTest, ReferenceIsGroupedAndProposesRememberedLines) {
    // Two remembered references of creditor 3, stored without their check digit. They share the
    // first six digits and differ in the seventh.
    PostalSession s(modResourceString::LanguageGerman,
                    QStringLiteral("INSERT INTO Beneficiaries VALUES "
                                   "(3, '1234567000', 'Anna Erste', '8000 Zürich'), "
                                   "(3, '1234568000', 'Berta Zweite', '3011 Bern');"));
    Hosted<ctlPaybillBlue> h;
    // The creditor has to be known before the reference is left, since the remembered lines are
    // kept per creditor.
    h.type("txtCRE_PostAccountNr", QStringLiteral("010123453"));
    h.leaveTo(h.box("txtPAY_AmountCHF"));
    // Placed there to show that a proposal replaces lines that are already filled.
    h.box("txtPAY_Beneficiary1")->setText(QStringLiteral("getippt"));
    // 1234568111 and its check digit 8 (modulo 10 recursive), typed in the reader's groups.
    h.type("txtPAY_ReferenceNr", QStringLiteral("0 12345 68111 8"));
    h.leaveTo(h.box("txtPAY_AmountCHF"));
    // The leading zero goes and the digits are grouped in fives from the right, so 12345681118
    // becomes 1 23456 81118.
    EXPECT_EQ(h.box("txtPAY_ReferenceNr")->text(), QStringLiteral("1 23456 81118"));
    // The typed lines give way to the remembered ones with the longest common prefix.
    EXPECT_EQ(h.box("txtPAY_Beneficiary1")->text(), QStringLiteral("Berta Zweite"));
    EXPECT_EQ(h.box("txtPAY_Beneficiary2")->text(), QStringLiteral("3011 Bern"));
}

TEST(BlueSlipTest, NoCreditorForTheParticipantProposesNothing) {
    PostalSession s(modResourceString::LanguageGerman,
                    QStringLiteral("INSERT INTO Beneficiaries VALUES "
                                   "(3, '1234567000', 'Anna Erste', '8000 Zürich');"));
    Hosted<ctlPaybillBlue> h;
    // The last lookup stood on creditor 3; the participant shown now belongs to nobody.
    h.type("txtCRE_PostAccountNr", QStringLiteral("010123453"));
    h.leaveTo(h.box("txtPAY_AmountCHF"));
    // Set without leaving the box, so no new lookup runs and the creditor found before could still
    // be taken for the current one.
    h.box("txtCRE_PostAccountNr")->setText(QStringLiteral("01-200027-2"));
    // This is the remembered 1234567000 with its check digit 4, a full match. If the slip went by
    // the last lookup it would propose Anna Erste, so the empty line shows that it goes by the
    // participant on the screen.
    h.type("txtPAY_ReferenceNr", QStringLiteral("12345670004"));
    h.leaveTo(h.box("txtPAY_AmountCHF"));
    EXPECT_EQ(h.box("txtPAY_Beneficiary1")->text(), QString());
}

TEST(BlueSlipTest, UntouchedReferenceAsksQuestion1745First) {
    PostalSession s;
    Hosted<ctlPaybillBlue> h;
    // The amount is bad as well, which proves the order: the question about the reference comes
    // before the amount check.
    h.box("txtPAY_AmountCHF")->setText(QStringLiteral("0"));
    h.box("txtCRE_PostAccountNr")->setText(QStringLiteral("12347"));
    {
        // No sends the user to the reference and ends the validation, so 1722 for the amount is
        // not shown.
        ScopedMessageAnswers answers({MQLGlobal::vbNo});
        EXPECT_FALSE(h.slip->ValidatePayment());
        QApplication::processEvents();
        EXPECT_EQ(shownTexts(answers), QStringList{text(1745)});
        EXPECT_EQ(answers.last().title, text(1430));
        EXPECT_EQ(h.focusName(), QStringLiteral("txtPAY_ReferenceNr"));
    }
    // A refused key still counts as touching the reference: the next check is the amount.
    h.type("txtPAY_ReferenceNr", QStringLiteral("x"));
    EXPECT_EQ(h.box("txtPAY_ReferenceNr")->text(), QString());
    ScopedMessageAnswers answers;
    // The reference is still empty and the amount still zero, but the question is not asked again.
    EXPECT_FALSE(h.slip->ValidatePayment());
    EXPECT_EQ(shownTexts(answers), QStringList{text(1722)});
}

TEST(BlueSlipTest, ValidationOfTheCreditorPlaceInOrder) {
    struct Case {
        const char* name;
        const char* place;
        // Numbers and not texts, because this table is built before a session has set the
        // language; the loop looks the texts up.
        QStringList messages;
        bool passes;
        const char* placeAfter;
    };
    // The rows climb from nothing to a full place: Bern lacks the ZIP, 1111 is not in the ZIP
    // table, and 3011 alone is completed. That row stops once without a message, so the user sees
    // the place that was added.
    const Case cases[] = {
        {"", "3011 Bern", {QStringLiteral("1742")}, false, "3011 Bern"},
        {"X", "", {QStringLiteral("1741")}, false, ""},
        {"X", "Bern", {QStringLiteral("1747")}, false, "Bern"},
        {"X", "1111", {QStringLiteral("1741")}, false, "1111"},
        {"X", "3011", {}, false, "3011 Bern"},
        {"X", "3011 Bern", {}, true, "3011 Bern"},
    };
    for (const Case& c : cases) {
        PostalSession s;
        // The reference is set by code further down and not typed; in this mode the expected
        // messages do not include the question 1745.
        Hosted<ctlPaybillBlue> h(true, 1);
        h.box("txtPAY_AmountCHF")->setText(QStringLiteral("5"));
        h.box("txtCRE_PostAccountNr")->setText(QStringLiteral("12347"));
        h.box("txtPAY_ReferenceNr")->setText(QStringLiteral("42"));
        h.box("txtCRE_Address1")->setText(QStringLiteral("Weg 1"));
        h.box("txtCRE_Name")->setText(QString::fromLatin1(c.name));
        h.box("txtCRE_Location")->setText(QString::fromLatin1(c.place));
        ScopedMessageAnswers answers;
        EXPECT_EQ(h.slip->ValidatePayment(), c.passes) << c.place;
        QStringList expected;
        for (const QString& id : c.messages)
            expected << text(int16_t(id.toInt()));
        // An empty list is expected for two rows with different results: one passes, the other
        // stops silently.
        EXPECT_EQ(shownTexts(answers), expected) << c.place;
        EXPECT_EQ(h.box("txtCRE_Location")->text(), QString::fromLatin1(c.placeAfter)) << c.place;
    }
}

TEST(BlueSlipTest, TemplateAndPaymentDifferOnAmountAndReference) {
    struct Case {
        bool ptm;
        const char* reference;
        int16_t message; // 0: passes
    };
    // A template may have no amount and no reference, while a payment without a reference gets
    // 1478. The creditor is the same in all three rows, so the result depends on these fields
    // alone.
    const Case cases[] = {{true, "", 0}, {false, "", 1478}, {false, "42", 0}};
    for (const Case& c : cases) {
        PostalSession s;
        Hosted<ctlPaybillBlue> h(true, 1, c.ptm);
        h.box("txtPAY_AmountCHF")->setText(c.ptm ? QStringLiteral("0") : QStringLiteral("5"));
        h.box("txtCRE_PostAccountNr")->setText(QStringLiteral("12347"));
        h.box("txtPAY_ReferenceNr")->setText(QString::fromLatin1(c.reference));
        h.box("txtCRE_Name")->setText(QStringLiteral("X"));
        h.box("txtCRE_Location")->setText(QStringLiteral("3011 Bern"));
        ScopedMessageAnswers answers;
        EXPECT_EQ(h.slip->ValidatePayment(), c.message == 0) << c.reference << c.ptm;
        QApplication::processEvents();
        EXPECT_EQ(shownTexts(answers), c.message ? QStringList{text(c.message)} : QStringList());
        if (c.message) {
            EXPECT_EQ(h.focusName(), QStringLiteral("txtPAY_ReferenceNr"));
        }
    }
}

TEST(BlueSlipTest, SaveWritesCreditorMemoryAndPaymentAndLoadsBack) {
    // What is typed, how the participant is stored, the sub-type and the reference.
    struct Case {
        const char* participant;
        const char* stored;
        int subType;
        const char* reference;
    };
    // The nine-digit participant takes a long reference whose end, 1234 and 7, carries a valid
    // check digit, and gives 122. The five-digit one gives 121 and takes 4711, although the check
    // digit of 471 would be 4.
    const Case cases[] = {{"010123453", "01-12345-3", 122, "000000000000000000000012347"},
                          {"12347", "12347", 121, "4711"}};
    for (const Case& c : cases) {
        PostalSession s;
        long id = 0;
        // The first round creates what is missing and the second has to find it again; id keeps
        // the payment of the second round.
        for (int round = 0; round < 2; ++round) {
            Hosted<ctlPaybillBlue> h;
            h.type("txtCRE_PostAccountNr", QString::fromLatin1(c.participant));
            h.leaveTo(h.box("txtPAY_AmountCHF"));
            h.type("txtPAY_ReferenceNr", QString::fromLatin1(c.reference));
            h.leaveTo(h.box("txtPAY_AmountCHF"));
            h.box("txtPAY_AmountCHF")->setText(QStringLiteral("99"));
            h.box("txtAmountCents")->setText(QStringLiteral("90"));
            // Set in both cases because 12347 has no creditor in the fixture, so at least in the
            // first round no lookup fills the name.
            h.box("txtCRE_Name")->setText(QStringLiteral("Versicherung AG"));
            h.box("txtCRE_Location")->setText(QStringLiteral("3011 Bern"));
            h.box("txtPAY_Beneficiary1")->setText(QStringLiteral("Max Kunde"));
            ScopedMessageAnswers answers;
            ASSERT_TRUE(h.slip->ValidatePayment()) << c.participant;
            OpenPayment open(s);
            ASSERT_TRUE(h.slip->SavePayment(open.rs));
            id = open.commit();
        }
        EXPECT_EQ(s.value(QStringLiteral("SELECT PAY_Type & '|' & PAY_SubType & '|' & "
                                         "PAY_AmountCHF & '|' & CRE_PostAccountNr & '|' & "
                                         "PAY_Beneficiary1 FROM Payments INNER JOIN Creditors ON "
                                         "PAY_CreditorId = CRE_Id WHERE PAY_Id = %1")
                              .arg(id)),
                  QStringLiteral("2|%1|99.9|%2|Max Kunde").arg(c.subType).arg(c.stored));
        // Two saves of the same creditor and reference keep one memory row.
        EXPECT_EQ(s.count(QStringLiteral("SELECT COUNT(*) FROM Beneficiaries")), 1);
        Hosted<ctlPaybillBlue> shown(true, 1);
        auto row = paymentWithCreditor(s, id);
        shown.slip->LoadPayment(row);
        EXPECT_EQ(shown.box("txtCRE_PostAccountNr")->text(), QString::fromLatin1(c.stored));
        EXPECT_EQ(shown.box("txtPAY_AmountCHF")->text(), QStringLiteral("99"));
        // The final zero has to come back: 99.9 from the table is split into 99 and 90, not 9.
        EXPECT_EQ(shown.box("txtAmountCents")->text(), QStringLiteral("90"));
        EXPECT_EQ(shown.box("txtPAY_Beneficiary1")->text(), QStringLiteral("Max Kunde"));
        // Loading a reference opens the beneficiary block in the same way as entering one.
        EXPECT_TRUE(shown.widget("pctZuGunstenVon")->isVisible());
        EXPECT_FALSE(shown.host.DataEntered());
    }
}

TEST(BlueSlipTest, BankDebitAccountCutsTheFinalBeneficiaryLines) {
    PostalSession s;
    Hosted<ctlPaybillBlue> h;
    h.box("txtPAY_Beneficiary1")->setText(QString(30, u'N'));
    // Nothing is cut with a postal debit account; the 30 characters stay.
    EXPECT_EQ(h.box("txtPAY_Beneficiary1")->text().size(), 30);
    EXPECT_EQ(h.host.HelpContextID(), 1017);
    // The final beneficiary has less room with a bank debit account: the line is shortened to 20
    // characters at the change, and the help topic goes from 1017 to 1012.
    h.host.setDebPost(false);
    EXPECT_EQ(h.box("txtPAY_Beneficiary1")->text().size(), 20);
    EXPECT_EQ(h.host.HelpContextID(), 1012);
}

TEST(BlueSlipTest, CodingLineFillsParticipantReferenceAndAmount) {
    struct Case {
        QString line;
        const char* francs;
        const char* cents;
    };
    // The two lines differ only in the amount, so the second shows that francs of more than two
    // digits are split correctly from the cents.
    for (const Case& c : {Case{kBlueLine, "12", "50"}, Case{kBlueLineBig, "1234", "50"}}) {
        PostalSession s(modResourceString::LanguageGerman, QString::fromUtf8(kExtraCreditors));
        Hosted<ctlPaybillBlue> h;
        // Switched on first so that its being off at the end shows that the reading has done it: a
        // slip read from paper is a payment and not a template.
        h.host.chkPTM->setChecked(true);
        h.host.chkOCR->setChecked(true);
        QLineEdit* line = h.box("txtCodeLine");
        QTest::keyClicks(line, c.line);
        // Tab must end the line here too and not just leave it.
        QTest::keyClick(line, Qt::Key_Tab);
        QApplication::processEvents();
        // The digits 010001628 at the end of the line are 01 000162 8, which is shown as 01-162-8
        // and leads to the extra creditor 7.
        EXPECT_EQ(h.box("txtCRE_PostAccountNr")->text(), QStringLiteral("01-162-8"));
        // All 27 digits are kept, and groups of five from the right leave a first group of two.
        EXPECT_EQ(h.box("txtPAY_ReferenceNr")->text(),
                  QStringLiteral("21 00000 00003 13947 14300 09017"));
        EXPECT_EQ(h.box("txtPAY_AmountCHF")->text(), QString::fromLatin1(c.francs));
        EXPECT_EQ(h.box("txtAmountCents")->text(), QString::fromLatin1(c.cents));
        EXPECT_EQ(h.box("txtCRE_Name")->text(), QStringLiteral("Stadtwerke"));
        EXPECT_FALSE(h.host.chkPTM->isChecked());
        EXPECT_FALSE(h.host.chkOCR->isChecked());
        EXPECT_FALSE(line->isVisible());
        EXPECT_EQ(h.focusName(), QStringLiteral("txtPAY_AmountCHF"));
        // Read from the line, the reference needs no question.
        ScopedMessageAnswers answers;
        // Passes at once: participant, reference, amount and creditor all came from the line, and
        // a reference that was read counts as touched.
        EXPECT_TRUE(h.slip->ValidatePayment());
        EXPECT_EQ(answers.count(), 0);
    }
}

// ---------------------------------------------------------------- postal instruction

TEST(PostalInstructionTest, SubTypeAndFinalBeneficiaryFollowTheDebitAccount) {
    struct Case {
        // True for a postal debit account, false for a bank one.
        bool debPost;
        const char* beneficiary1;
        bool personal;
        const char* expected; // sub-type | beneficiary1 | personal delivery
    };
    // With a postal account the sub-type depends on the final beneficiary, 131 without and 132
    // with one. The last row fills both hidden fields of a bank debit account, and neither may
    // reach the payment: the text is stored empty and the flag as 0.
    const Case cases[] = {{true, "", true, "131||1"},
                          {true, "Frau End", false, "132|Frau End|0"},
                          {false, "Frau Versteckt", true, "231||0"}};
    for (const Case& c : cases) {
        PostalSession s;
        long id = 0;
        {
            Hosted<ctlZA> h(c.debPost);
            // Final beneficiary and personal delivery belong together and exist only with a postal
            // debit account.
            EXPECT_EQ(h.widget("picBeneficiary")->isVisible(), c.debPost);
            EXPECT_EQ(h.widget("chkPAY_PersonalDelivery")->isVisible(), c.debPost);
            EXPECT_EQ(h.host.HelpContextID(), c.debPost ? 1018 : 1013);
            h.box("txtPAY_AmountCHF")->setText(QStringLiteral("250"));
            h.box("txtCRE_Name")->setText(QStringLiteral("Gärtnerei Blum"));
            h.box("txtCRE_Address1")->setText(QStringLiteral("Blumenweg 3"));
            h.box("txtCRE_Location")->setText(QStringLiteral("6300 Zug"));
            // setText also works on a hidden box, which is how the last row gets a value that the
            // user cannot see.
            h.box("txtPAY_Beneficiary1")->setText(QString::fromUtf8(c.beneficiary1));
            h.slip->findChild<QCheckBox*>(QStringLiteral("chkPAY_PersonalDelivery"))
                ->setChecked(c.personal);
            ScopedMessageAnswers answers;
            ASSERT_TRUE(h.slip->ValidatePayment());
            // The validation also puts the amount into its final form with two decimals; this slip
            // has one box for francs and cents.
            EXPECT_EQ(h.box("txtPAY_AmountCHF")->text(), QStringLiteral("250.00"));
            OpenPayment open(s);
            ASSERT_TRUE(h.slip->SavePayment(open.rs));
            id = open.commit();
        }
        EXPECT_EQ(
            s.value(QStringLiteral("SELECT PAY_SubType & '|' & PAY_Beneficiary1 & '|' & "
                                   "Abs(PAY_PersonalDelivery) FROM Payments WHERE PAY_Id = %1")
                        .arg(id)),
            QString::fromUtf8(c.expected));
        // The fixture has a Gärtnerei Blum too, but for client 2. The 1 at the end shows that the
        // payment got a creditor of the current client and not the other client's row.
        EXPECT_EQ(s.value(QStringLiteral("SELECT PAY_Type & '|' & PAY_AmountCHF & '|' & "
                                         "CRE_ClientId FROM Payments INNER JOIN Creditors ON "
                                         "PAY_CreditorId = CRE_Id WHERE PAY_Id = %1")
                              .arg(id)),
                  QStringLiteral("3|250|1"));
    }
}

TEST(PostalInstructionTest, ValidationOrderWithPostalDebitAccount) {
    struct Case {
        const char* amount;
        const char* name;
        const char* place;
        const char* ben1;
        const char* ben2;
        int16_t message;
        const char* focus;
    };
    // Each row is right up to the field that should stop it. A second beneficiary line without a
    // first gives 1729, and an unknown ZIP in it 1728. A place without a ZIP, as in Unbekannt,
    // passes here, while the blue slip refuses Bern with 1747.
    const Case cases[] = {
        {"", "X", "6300 Zug", "", "", 1722, "txtPAY_AmountCHF"},
        {"5", " ", "6300 Zug", "", "", 1742, "txtCRE_Name"},
        {"5", "X", "1111", "", "", 1741, "txtCRE_Location"},
        {"5", "X", "6300 Zug", "", "3011 Bern", 1729, "txtPAY_Beneficiary1"},
        {"5", "X", "6300 Zug", "Frau End", "1111", 1728, "txtPAY_Beneficiary2"},
        {"5", "X", "Unbekannt", "Frau End", "", 0, ""},
    };
    for (const Case& c : cases) {
        PostalSession s;
        Hosted<ctlZA> h(true);
        h.box("txtPAY_AmountCHF")->setText(QString::fromLatin1(c.amount));
        h.box("txtCRE_Name")->setText(QString::fromLatin1(c.name));
        h.box("txtCRE_Location")->setText(QString::fromLatin1(c.place));
        h.box("txtPAY_Beneficiary1")->setText(QString::fromUtf8(c.ben1));
        h.box("txtPAY_Beneficiary2")->setText(QString::fromUtf8(c.ben2));
        ScopedMessageAnswers answers;
        // The place and the second beneficiary line are printed on failure, since together they
        // tell the rows apart best.
        EXPECT_EQ(h.slip->ValidatePayment(), c.message == 0) << c.place << c.ben2;
        QApplication::processEvents();
        EXPECT_EQ(shownTexts(answers), c.message ? QStringList{text(c.message)} : QStringList())
            << c.place << c.ben2;
        if (c.message) {
            EXPECT_EQ(h.focusName(), QString::fromLatin1(c.focus));
        }
    }
    // With a bank debit account the hidden final beneficiary is not checked.
    PostalSession s;
    Hosted<ctlZA> bank(false);
    bank.box("txtPAY_AmountCHF")->setText(QStringLiteral("5"));
    bank.box("txtCRE_Name")->setText(QStringLiteral("X"));
    bank.box("txtCRE_Location")->setText(QStringLiteral("6300 Zug"));
    // With a postal debit account this line would be refused, as it stands without a first line
    // and 1111 is no known ZIP.
    bank.box("txtPAY_Beneficiary2")->setText(QStringLiteral("1111"));
    EXPECT_TRUE(bank.slip->ValidatePayment());
}

TEST(PostalInstructionTest, TypingIsAnEntryAndClearKeepsTheDeliveryFlag) {
    PostalSession s;
    Hosted<ctlZA> h(true);
    EXPECT_FALSE(h.host.DataEntered());
    // Typed and not set, so the entry is reported through the same way as the user's.
    h.type("txtPAY_Communication3", QStringLiteral("a"));
    EXPECT_TRUE(h.host.DataEntered());
    auto* personal = h.slip->findChild<QCheckBox*>(QStringLiteral("chkPAY_PersonalDelivery"));
    // Checked before Clear, which has to empty the texts and the entry mark but leave this choice
    // as it is.
    personal->setChecked(true);
    h.slip->Clear();
    EXPECT_FALSE(h.host.DataEntered());
    EXPECT_TRUE(personal->isChecked());
    // An empty amount on this slip reads 0.00 in one box, where the red slip shows 0 and 00 in
    // two.
    EXPECT_EQ(h.box("txtPAY_AmountCHF")->text(), QStringLiteral("0.00"));
    EXPECT_EQ(h.box("txtPAY_Communication3")->text(), QString());
    // The amount key filter: every integer digit (the validation refuses an amount beyond the
    // limit in words), two decimals, no letters.
    h.box("txtPAY_AmountCHF")->clear();
    // The third decimal and the letter are refused at the end, while all ten digits before the
    // point are taken.
    h.type("txtPAY_AmountCHF", QStringLiteral("1234567890.123x"));
    EXPECT_EQ(h.box("txtPAY_AmountCHF")->text(), QStringLiteral("1234567890.12"));
}

// ---------------------------------------------------------------- help and screenshots

TEST(PostalSlipHelpTest, EveryHelpTopicHasAPageInFourLanguages) {
    // Created before the first page is asked for and kept to the end, since the pages are read
    // again inside the loop.
    TempHome home;
    // The topics that the slips report to their host, in pairs for a bank and a postal debit
    // account: 1200 and 1201 red, 1012 and 1017 blue, 1013 and 1018 postal instruction.
    for (long id : {1200L, 1201L, 1012L, 1017L, 1013L, 1018L}) {
        for (const char* file : {"Q9_D.HLP", "Q9_F.HLP", "Q9_I.HLP", "Q9_E.HLP"}) {
            const QString path = MHelp::HelpPagePath(QString::fromLatin1(file), id);
            // The path has to end in the number of the topic, so a general page given in its place
            // would not pass. ASSERT_TRUE ends the test here, since there would be no right file
            // to read.
            ASSERT_TRUE(path.endsWith(QStringLiteral("/%1.html").arg(id))) << file << " " << id;
            QFile page(path);
            ASSERT_TRUE(page.open(QIODevice::ReadOnly));
            // Checks the content as well: the page must name its own context number, so a page
            // saved under the wrong name is noticed.
            EXPECT_TRUE(page.readAll().contains(QByteArray("context ") + QByteArray::number(id)));
        }
    }
}

TEST(PostalSlipScreenshotTest, EmptyAndFilledSlipsInGermanAndFrench) {
    // The directory comes from the build as a macro and is created if it is not there. The test
    // checks that the pictures can be written; what they show is for a person to look at.
    const QString dir = QStringLiteral(QL_SCREENSHOT_DIR);
    QDir().mkpath(dir);
    for (int16_t language :
         {modResourceString::LanguageGerman, modResourceString::LanguageFrench}) {
        const QString lang = language == modResourceString::LanguageGerman ? QStringLiteral("de")
                                                                           : QStringLiteral("fr");
        // The language is set here, before the slips are created, so that their captions can be
        // built in it.
        PostalSession s(language, QString::fromUtf8(kExtraCreditors));
        {
            Hosted<ctlPaybillRed> h;
            EXPECT_TRUE(h.slip->grab().save(dir + QStringLiteral("/red_empty_%1.png").arg(lang)));
            // Set by code and not typed, so no lookup runs on leaving a box and the picture shows
            // just the texts given here.
            h.box("txtCRE_BankAccountNr")->setText(QStringLiteral("CH93 0070 0110 0012 3456 7"));
            h.box("txtBNK_ClearingNr")->setText(QStringLiteral("700"));
            h.box("txtBNK_Name")->setText(QStringLiteral("Kantonalbank"));
            h.box("txtBNK_Address1")->setText(QStringLiteral("Bahnhofstrasse 9"));
            h.box("txtBNK_Location")->setText(QStringLiteral("8001 Zürich"));
            h.box("txtCRE_Name")->setText(QStringLiteral("Hans Muster"));
            h.box("txtCRE_Address1")->setText(QStringLiteral("Seeweg 2"));
            h.box("txtCRE_Location")->setText(QStringLiteral("8000 Zürich"));
            h.box("txtPAY_AmountCHF")->setText(QStringLiteral("1234"));
            h.box("txtAmountCents")->setText(QStringLiteral("50"));
            h.box("txtPAY_Communication1")->setText(QStringLiteral("Rechnung 2026-117"));
            h.box("txtPAY_Communication2")->setText(QStringLiteral("Kunde 4711"));
            auto payer = payerRow(s);
            h.slip->ShowDebitor(payer);
            // Switches on the coding line so that it is in the picture together with the filled
            // slip.
            h.host.chkOCR->setChecked(true);
            // Lets the layout and visibility changes from the lines above take effect before the
            // slip is drawn into the picture.
            QApplication::processEvents();
            EXPECT_TRUE(h.slip->grab().save(dir + QStringLiteral("/red_filled_%1.png").arg(lang)));
        }
        {
            Hosted<ctlPaybillBlue> h;
            EXPECT_TRUE(h.slip->grab().save(dir + QStringLiteral("/blue_empty_%1.png").arg(lang)));
            // Filled first, because participant and reference open the blocks in which the
            // following boxes stand.
            h.box("txtCRE_PostAccountNr")->setText(QStringLiteral("01-162-8"));
            h.box("txtCRE_Name")->setText(QStringLiteral("Stadtwerke"));
            h.box("txtCRE_Address1")->setText(QStringLiteral("Werkhof"));
            h.box("txtCRE_Location")->setText(QStringLiteral("8000 Zürich"));
            h.box("txtPAY_ReferenceNr")
                ->setText(QStringLiteral("21 00000 00003 13947 14300 09017"));
            h.box("txtPAY_Beneficiary1")->setText(QStringLiteral("Max Kunde"));
            h.box("txtPAY_Beneficiary2")->setText(QStringLiteral("6300 Zug"));
            h.box("txtPAY_AmountCHF")->setText(QStringLiteral("12"));
            h.box("txtAmountCents")->setText(QStringLiteral("50"));
            // The payer comes from the debit account row and not from a box, so it has to be
            // passed in for the picture.
            auto payer = payerRow(s);
            h.slip->ShowDebitor(payer);
            QApplication::processEvents();
            EXPECT_TRUE(h.slip->grab().save(dir + QStringLiteral("/blue_filled_%1.png").arg(lang)));
        }
        {
            Hosted<ctlZA> h(true);
            EXPECT_TRUE(h.slip->grab().save(dir + QStringLiteral("/za_empty_%1.png").arg(lang)));
            h.box("txtPAY_AmountCHF")->setText(QStringLiteral("250.00"));
            h.box("txtCRE_Name")->setText(QStringLiteral("Gärtnerei Blum"));
            h.box("txtCRE_Address1")->setText(QStringLiteral("Blumenweg 3"));
            h.box("txtCRE_Location")->setText(QStringLiteral("6300 Zug"));
            h.box("txtPAY_Beneficiary1")->setText(QStringLiteral("Frau End"));
            h.box("txtPAY_Beneficiary2")->setText(QStringLiteral("3011 Bern"));
            h.box("txtPAY_Communication1")->setText(QStringLiteral("Rückzahlung Depot"));
            QApplication::processEvents();
            EXPECT_TRUE(h.slip->grab().save(dir + QStringLiteral("/za_filled_%1.png").arg(lang)));
            // The third picture uses the same filled slip with a bank debit account, where the
            // final beneficiary and the delivery box are hidden.
            h.host.setDebPost(false);
            QApplication::processEvents();
            EXPECT_TRUE(h.slip->grab().save(dir + QStringLiteral("/za_bank_%1.png").arg(lang)));
        }
    }
}
