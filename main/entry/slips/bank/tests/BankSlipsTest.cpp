// The bank cheque, the domestic bank transfer and the entry side of the foreign payment slip,
// driven through their members and boxes on a real database; screenshots of the filled slips.

#include "SlipSession.h"

#include "BankSlips.h"
#include "PayEntryHost.h"
#include "ScopedMessageAnswers.h"
#include "ShownWindows.h"
#include "SlipControls.h"
#include "ctlAUS.h"
#include "ctlBAC.h"
#include "ctlBANK.h"
#include "frmBankList.h"
#include "modBankSlips.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest/QTest>

#include <functional>

#include <gtest/gtest.h>

namespace {

// Sets the text directly instead of sending key presses, so nothing that filters keys in the box
// takes part; the clearing number test uses QTest::keyClicks for that. The box isn't left either:
// a test that needs the focus-out handling calls leave() afterwards. A failed ASSERT_NE ends this
// helper but not the test that called it.
void type(QWidget& slip, const char* box, const QString& value) {
    auto* b = slip.findChild<QLineEdit*>(QLatin1String(box));
    ASSERT_NE(b, nullptr) << box;
    b->setText(value);
}
// The box must exist under this object name, because the result of findChild is used without a
// check.
QString text(QWidget& slip, const char* box) {
    return slip.findChild<QLineEdit*>(QLatin1String(box))->text();
}
// The user leaves the box: its focus-out handling runs.
void leave(QWidget& slip, const char* box) {
    // sendEvent handles the event before it returns and doesn't take ownership, so the event can
    // live on the stack and the boxes can be read on the next line. The slip need not be shown or
    // hold the focus.
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(slip.findChild<QLineEdit*>(QLatin1String(box)), &out);
}

// Shows the slip, measures its captions, saves the picture and hides it again. The slip should be
// completely filled before the call.
void screenshot(QWidget& slip, const QString& name) {
    // mkpath also succeeds when the directory is already there, so the order in which pictures are
    // written doesn't matter.
    QDir().mkpath(QStringLiteral(QL_SCREENSHOT_DIR));
    // The label widths are final and isVisible() is true only once the slip is shown and the
    // pending layout events have run. Measured earlier, the captions would be skipped or compared
    // with provisional widths.
    slip.show();
    QApplication::processEvents();
    // Every caption shows whole.
    for (QLabel* label : slip.findChildren<QLabel*>()) {
        // A label that wraps can use further lines, so the width of its text on one line says
        // nothing about whether it fits.
        if (label->isVisible() && !label->text().isEmpty() && !label->wordWrap()) {
            // EXPECT rather than ASSERT, so one run lists all captions that are too narrow and the
            // picture is still saved to look at.
            EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width())
                << name.toStdString() << " " << label->objectName().toStdString() << ": "
                << label->text().toStdString();
        }
    }
    // The directory and the slash are joined as string literals at compile time, so
    // QL_SCREENSHOT_DIR has to be a literal too.
    EXPECT_TRUE(slip.grab().save(QStringLiteral(QL_SCREENSHOT_DIR "/") + name));
    slip.hide();
}

// Builds a cheque slip without a host. The kind of debit account, which a dialog would supply
// through PayEntryHost, is therefore set on the slip itself, and this comes before execute and
// refresh.
std::unique_ptr<ctlBAC> newCheque(bool isTemplate = false) {
    auto slip = std::make_unique<ctlBAC>();
    slip->SetStandaloneDebPost(false);
    execute(*slip, isTemplate);
    refresh(*slip, false);
    return slip;
}

// Follows the same steps as newCheque, for a debit from a bank account. Tests that need a stored
// payment call load() on the result.
std::unique_ptr<ctlBANK> newTransfer(bool isTemplate = false) {
    auto slip = std::make_unique<ctlBANK>();
    slip->SetStandaloneDebPost(false);
    execute(*slip, isTemplate);
    refresh(*slip, false);
    return slip;
}

// The account number must be set before execute and refresh, because the slip takes its default
// currency from it: CH4700230000123456789 gives EUR, 80-12345-6 gives CHF. The postal flag goes to
// both the slip and refresh, and the two have to agree.
std::unique_ptr<ctlAUS> newForeign(bool postal, const QString& account) {
    auto slip = std::make_unique<ctlAUS>();
    slip->SetStandaloneDebPost(postal);
    slip->SetStandaloneAccountNr(account);
    execute(*slip, false);
    refresh(*slip, postal);
    return slip;
}

} // namespace

// ---- Bank cheque ----

TEST(ChequeSlipTest, AmountColumnsFollowTheCurrency) {
    // Raw amounts count ten-thousandths, so 10.03 is 100300. SEK is rounded to steps of 0.05: 1.12
    // is 22.4 steps, which gives 22 and 1.10, while 1.13 is 22.6 steps, which gives 23 and 1.15.
    // CHF 10.03 is no multiple of 0.05 and still stays as typed.
    const struct {
        const char* currency;
        const char* typed;
        const char* shown;
        const char* stored;
        // Decides which of the two amount columns is filled; the other one is expected to be zero.
        bool inChf;
        int64_t chfRaw, fcRaw;
    } cases[] = {
        // CHF is only formatted, though its table step is 0.05; "chf" counts as CHF.
        {"CHF", "10.03", "10.03", "CHF", true, 100300, 0},
        {"chf", "10.03", "10.03", "CHF", true, 100300, 0},
        {"SEK", "1.12", "1.10", "SEK", false, 0, 11000},
        {"sek", "1.13", "1.15", "SEK", false, 0, 11500},
        {"EUR", "2500.5", "2'500.50", "EUR", false, 0, 25005000},
    };
    for (const auto& c : cases) {
        // A session per case keeps creditors and payments saved by one currency out of the next.
        // It is declared before the slips, so it is destroyed after them.
        SlipSession s;
        auto slip = newCheque();
        // setEditText writes into the editable part of the box without choosing a list entry,
        // which is how a lower-case "chf" or "sek" can get in.
        slip->currencyBox()->setEditText(QLatin1String(c.currency));
        type(*slip, "txtPAY_Amount", QLatin1String(c.typed));
        type(*slip, "txtCRE_Name", QStringLiteral("Paul Frei"));
        type(*slip, "txtCRE_Location", QStringLiteral("Chur"));
        // Answers message boxes while it is in scope and records them, so a test can ask how many
        // came and what the last one said.
        ScopedMessageAnswers answers;
        // The amount box was not left before this call, so the formatted or rounded text expected
        // on the next line has to be there without any focus-out.
        ASSERT_TRUE(slip->ValidatePayment()) << c.currency;
        EXPECT_EQ(text(*slip, "txtPAY_Amount"), QLatin1String(c.shown)) << c.currency;
        // The payment goes through three steps: save() writes the slip into the new record,
        // store() puts it in the database and gives its id, and paymentRow() reads it back
        // together with the creditor's columns.
        auto pay = s.newPayment(2);
        ASSERT_TRUE(save(*slip, pay));
        auto row = s.paymentRow(s.store(*pay));
        EXPECT_EQ(row->Value(QStringLiteral("PAY_CurrencyCode")).toString(),
                  QLatin1String(c.stored));
        EXPECT_EQ(row->Value(QStringLiteral("PAY_AmountInCHF")).toBool(), c.inChf) << c.currency;
        EXPECT_EQ(row->Value(QStringLiteral("PAY_AmountCHF")).toCurrency(),
                  Currency::fromRaw(c.chfRaw));
        EXPECT_EQ(row->Value(QStringLiteral("PAY_AmountFC")).toCurrency(),
                  Currency::fromRaw(c.fcRaw));
        // The sub type is the same for all five cases, so it doesn't depend on the currency.
        EXPECT_EQ(row->Value(QStringLiteral("PAY_SubType")).toLong(), 251);
        // "Chur" was typed without a postcode, so the number is stored as 0 and the whole text
        // becomes the city.
        EXPECT_EQ(row->Value(QStringLiteral("CRE_ZIP")).toLong(), 0);
        EXPECT_EQ(row->Value(QStringLiteral("CRE_City")).toString(), QStringLiteral("Chur"));

        // Shown again as stored.
        auto shown = newCheque();
        // Loaded into a second slip, so that nothing left over from typing in the first can make
        // the comparison pass.
        load(*shown, row);
        EXPECT_EQ(shown->currencyBox()->currentText(), QLatin1String(c.stored));
        EXPECT_EQ(text(*shown, "txtPAY_Amount"), QLatin1String(c.shown));
        // Boxes filled by load() don't count as the user's input. If they did, merely opening a
        // payment would mark it as changed.
        EXPECT_FALSE(shown->DataEnteredValue());
    }
}

TEST(ChequeSlipTest, LeavingTheAmountRoundsAForeignAmountToItsStep) {
    SlipSession s;
    auto slip = newCheque();
    slip->currencyBox()->setEditText(QStringLiteral("SEK"));
    // 1.12 is 22.4 steps of 0.05 and goes down to 22 steps, which is 1.10.
    type(*slip, "txtPAY_Amount", QStringLiteral("1.12"));
    leave(*slip, "txtPAY_Amount");
    EXPECT_EQ(text(*slip, "txtPAY_Amount"), QStringLiteral("1.10"));
    // An emptied box doesn't stay blank: leaving it writes a zero amount with two decimals.
    type(*slip, "txtPAY_Amount", QString());
    leave(*slip, "txtPAY_Amount");
    EXPECT_EQ(text(*slip, "txtPAY_Amount"), QStringLiteral("0.00"));
}

TEST(ChequeSlipTest, ChecksInOrderAndUnknownCurrencies) {
    SlipSession s;
    // The first case leaves name and place empty as well and still expects the amount's message,
    // which proves that the amount is checked first. The 0.001 EUR is not zero as typed but counts
    // as zero at the currency's precision. Two blanks count as no name here, unlike on the bank
    // transfer.
    const struct {
        const char* what;
        bool isTemplate;
        const char* currency;
        const char* amount;
        const char* name;
        const char* location;
        int16_t message; // 0 passes
    } cases[] = {
        {"zero amount before the name", false, "CHF", "", "", "", 1722},
        {"zero amount in a foreign currency", false, "EUR", "0.001", "Paul", "Chur", 1722},
        {"a template may be zero", true, "CHF", "0", "Paul", "Chur", 0},
        {"name", false, "CHF", "5", "  ", "Chur", 1742},
        {"place without city", false, "CHF", "5", "Paul", "", 1741},
        {"unknown currency", false, "XYZ", "5", "Paul", "Chur", modBankSlips::MsgUnknownCurrency},
        {"no currency", false, "", "5", "Paul", "Chur", modBankSlips::MsgUnknownCurrency},
    };
    for (const auto& c : cases) {
        // A new slip per case, because ValidatePayment may change boxes and the template flag is
        // fixed when the slip is built.
        auto slip = newCheque(c.isTemplate);
        slip->currencyBox()->setEditText(QLatin1String(c.currency));
        type(*slip, "txtPAY_Amount", QLatin1String(c.amount));
        type(*slip, "txtCRE_Name", QLatin1String(c.name));
        type(*slip, "txtCRE_Location", QLatin1String(c.location));
        ScopedMessageAnswers answers;
        // ValidatePayment returns true exactly for the cases without a message number.
        EXPECT_EQ(slip->ValidatePayment(), c.message == 0) << c.what;
        if (c.message == 0) {
            EXPECT_EQ(answers.count(), 0) << c.what;
            continue;
        }
        // One message, not several: checking stops at the first failure. ASSERT is needed because
        // last() below relies on a recorded message.
        ASSERT_EQ(answers.count(), 1) << c.what;
        QString expected = modResourceString::GetResText(c.message);
        // The text for an unknown currency carries a %1 for the code. In texts without that
        // placeholder the replacement changes nothing, so all cases can share these lines.
        expected.replace(QLatin1String("%1"), QLatin1String(c.currency));
        EXPECT_EQ(answers.last().prompt, expected) << c.what;
    }
}

TEST(ChequeSlipTest, PlaceCompletedFromTheZipStopsTheFirstSave) {
    SlipSession s;
    auto slip = newCheque();
    type(*slip, "txtPAY_Amount", QStringLiteral("5"));
    type(*slip, "txtCRE_Name", QStringLiteral("Paul"));
    type(*slip, "txtCRE_Location", QStringLiteral("8800"));
    ScopedMessageAnswers answers;
    // The first call turns "8800" into "8800 Thalwil" and returns false without a message, so the
    // payment isn't saved with a place the user hasn't seen. The second call finds the place
    // complete and passes. A caller must therefore not take false to mean that a message was
    // shown.
    EXPECT_FALSE(slip->ValidatePayment());
    EXPECT_EQ(answers.count(), 0);
    EXPECT_EQ(text(*slip, "txtCRE_Location"), QStringLiteral("8800 Thalwil"));
    EXPECT_TRUE(slip->ValidatePayment());
}

TEST(ChequeSlipTest, PayeeMatchesOnTheWholeAddressIncludingTheSecondLine) {
    // Creditor 3 of the test data is Anna Weber, Dorfstrasse 3, 8143 Stallikon, with no second
    // address line. The two cases differ in that line alone.
    const struct {
        const char* what;
        const char* address2;
        bool sameRow;
    } cases[] = {
        {"same address", "", true},
        {"a second line makes another payee", "Hinterhaus", false},
    };
    for (const auto& c : cases) {
        SlipSession s;
        // The slip's boxes are filled without ValidatePayment; finding or adding the creditor is
        // part of saving.
        auto slip = newCheque();
        type(*slip, "txtPAY_Amount", QStringLiteral("5"));
        type(*slip, "txtCRE_Name", QStringLiteral("Anna Weber"));
        type(*slip, "txtCRE_Address1", QStringLiteral("Dorfstrasse 3"));
        type(*slip, "txtCRE_Address2", QLatin1String(c.address2));
        type(*slip, "txtCRE_Location", QStringLiteral("8143 Stallikon"));
        // Counted before save(), since a creditor that isn't found is added during the save or the
        // store.
        const long before = s.count(QStringLiteral("SELECT COUNT(*) FROM Creditors"));
        auto pay = s.newPayment(2);
        ASSERT_TRUE(save(*slip, pay));
        const long id = s.store(*pay);
        // count() returns the number in the first column of the result, so it also serves to read
        // an id.
        const long creditor =
            s.count(QStringLiteral("SELECT PAY_CreditorId FROM Payments WHERE PAY_Id = ") +
                    QString::number(id));
        // Compares two truth values: the payment must point to row 3 when the address is the same
        // and to another row when it isn't.
        EXPECT_EQ(creditor == 3, c.sameRow) << c.what;
        EXPECT_EQ(s.count(QStringLiteral("SELECT COUNT(*) FROM Creditors")),
                  before + (c.sameRow ? 0 : 1))
            << c.what;
        // Row 3 keeps its empty second line in both cases: "Hinterhaus" went into the new row and
        // was not written over the existing one.
        EXPECT_EQ(s.value(QStringLiteral("SELECT CRE_Address2 FROM Creditors WHERE CRE_Id = 3"))
                      .toString(),
                  QString());
    }
    // A stored second line is never emptied by a payee typed without one.
    SlipSession s(modResourceString::LanguageGerman,
                  QStringLiteral("UPDATE Creditors SET CRE_Address2 = 'Hinterhaus' WHERE "
                                 "CRE_Id = 3;"));
    // The same payee as in row 3, but typed without the "Hinterhaus" that the extra statement has
    // put there. No amount is needed, because save() is called here without ValidatePayment.
    auto slip = newCheque();
    type(*slip, "txtCRE_Name", QStringLiteral("Anna Weber"));
    type(*slip, "txtCRE_Address1", QStringLiteral("Dorfstrasse 3"));
    type(*slip, "txtCRE_Location", QStringLiteral("8143 Stallikon"));
    auto pay = s.newPayment(2);
    ASSERT_TRUE(save(*slip, pay));
    s.store(*pay);
    EXPECT_EQ(
        s.value(QStringLiteral("SELECT CRE_Address2 FROM Creditors WHERE CRE_Id = 3")).toString(),
        QStringLiteral("Hinterhaus"));
}

// ---- Domestic bank transfer ----

TEST(BankTransferSlipTest, ClearingNumberLookupFillsTheBankOnlyWhenChanged) {
    SlipSession s;
    auto slip = newTransfer();
    // Typing alone looks nothing up; name and place arrive when the box is left.
    type(*slip, "txtBNK_ClearingNr", QStringLiteral("230"));
    leave(*slip, "txtBNK_ClearingNr");
    EXPECT_EQ(text(*slip, "txtBNK_Name"), QStringLiteral("UBS Switzerland AG"));
    EXPECT_EQ(text(*slip, "txtBNK_Location"), QStringLiteral("8001 Zürich"));
    // Unchanged: no second lookup over what the user typed.
    type(*slip, "txtBNK_Name", QStringLiteral("Eigene Angabe"));
    // The number is still 230, the one already looked up, so leaving the box again must not
    // replace the name typed by hand. Without that comparison, merely tabbing through the box
    // would undo the user's text.
    leave(*slip, "txtBNK_ClearingNr");
    EXPECT_EQ(text(*slip, "txtBNK_Name"), QStringLiteral("Eigene Angabe"));
    // An unknown number leaves the bank block as typed.
    type(*slip, "txtBNK_ClearingNr", QStringLiteral("12345"));
    // Here the number has changed, so the previous check doesn't stop the lookup; it finds no bank
    // and must not empty the name.
    leave(*slip, "txtBNK_ClearingNr");
    EXPECT_EQ(text(*slip, "txtBNK_Name"), QStringLiteral("Eigene Angabe"));
}

TEST(BankTransferSlipTest, BankPickerFillsTheBank) {
    SlipSession s;
    auto slip = newTransfer();
    // Just the beginning of a clearing number. The picker's OK is expected to bring the complete
    // 700 with the bank's name and address.
    type(*slip, "txtBNK_ClearingNr", QStringLiteral("70"));
    // The picker answered as it shows: OK, then Cancel.
    const char* button = "cmdOK";
    // The handler is in place before the picker opens, because it has to press the button while
    // the picker is showing. It captures button by reference, so assigning "cmdCancel" further
    // down changes what this same handler presses.
    ShownWindows picker([&](QWidget* window) {
        // Other windows may be reported too; the cast lets them pass untouched.
        if (auto* list = qobject_cast<frmBankList*>(window))
            list->findChild<QPushButton*>(QLatin1String(button))->click();
    });
    // The boxes are read straight after the click, so the picker must have been answered and
    // closed by the time click() returns.
    slip->findChild<QPushButton*>(QStringLiteral("cmdDebBankList"))->click();
    EXPECT_EQ(text(*slip, "txtBNK_ClearingNr"), QStringLiteral("700"));
    EXPECT_EQ(text(*slip, "txtBNK_Name"), QStringLiteral("Zürcher Kantonalbank"));
    EXPECT_EQ(text(*slip, "txtBNK_Address1"), QStringLiteral("Bahnhofstrasse 9"));

    // Cancelled: nothing changes.
    type(*slip, "txtBNK_Name", QStringLiteral("Getippt"));
    button = "cmdCancel";
    // Opens the picker directly instead of through the button; the same handler now presses
    // Cancel.
    slip->ShowBankList();
    EXPECT_EQ(text(*slip, "txtBNK_Name"), QStringLiteral("Getippt"));
}

TEST(BankTransferSlipTest, BeneficiaryFoundByBankAccount) {
    SlipSession s;
    auto slip = newTransfer();
    // Fills the name first to show that a beneficiary found by account replaces what was typed
    // there.
    type(*slip, "txtCRE_Name", QStringLiteral("Überschrieben"));
    // The blanks before and after the number must not prevent the match.
    type(*slip, "txtCRE_BankAccountNr", QStringLiteral(" CH9300762011623852957 "));
    leave(*slip, "txtCRE_BankAccountNr");
    EXPECT_EQ(text(*slip, "txtCRE_Name"), QStringLiteral("Garage Zürichsee"));
    EXPECT_EQ(text(*slip, "txtCRE_Location"), QStringLiteral("8800 Thalwil"));
    // The bank boxes were never typed into: they are filled from the bank that the found
    // beneficiary is linked to.
    EXPECT_EQ(text(*slip, "txtBNK_ClearingNr"), QStringLiteral("700"));
    EXPECT_EQ(text(*slip, "txtBNK_Name"), QStringLiteral("Zürcher Kantonalbank"));

    // A foreign beneficiary with that account is not found.
    auto other = newTransfer();
    type(*other, "txtCRE_BankAccountNr", QStringLiteral("DE89370400440532013000"));
    // The lookup on this slip is limited to domestic beneficiaries, so the name box stays empty
    // even though the account number is stored.
    leave(*other, "txtCRE_BankAccountNr");
    EXPECT_EQ(text(*other, "txtCRE_Name"), QString());
}

TEST(BankTransferSlipTest, TheBeneficiarysIbanShowsInGroupsOfFourAndIsKeptWithoutThem) {
    SlipSession s;
    // The same number in its two forms: groups of four for the box, no blanks for the database.
    // Both the search and the save must bring the typed text into the second form.
    const QString grouped = QStringLiteral("CH93 0076 2011 6238 5295 7");
    const QString stored = QStringLiteral("CH9300762011623852957");
    // Typed as printed on an invoice, in groups or lower case: the known beneficiary is found.
    for (const QString& typed : {grouped, QStringLiteral("ch93 0076 2011 6238 5295 7"), stored}) {
        // Names the spelling in any failure below, since all three run through the same checks.
        SCOPED_TRACE(typed.toStdString());
        auto slip = newTransfer();
        type(*slip, "txtCRE_BankAccountNr", typed);
        leave(*slip, "txtCRE_BankAccountNr");
        EXPECT_EQ(text(*slip, "txtCRE_Name"), QStringLiteral("Garage Zürichsee"));
        // Even the number typed without blanks is shown in groups after the box is left.
        EXPECT_EQ(text(*slip, "txtCRE_BankAccountNr"), grouped);
    }
    // Saved: the creditor it found, its number stored without the blanks.
    const long creditors = s.count(QStringLiteral("SELECT COUNT(*) FROM Creditors"));
    auto slip = newTransfer();
    type(*slip, "txtPAY_AmountCHF", QStringLiteral("80.00"));
    // The grouped text is what the box holds at the time of saving, so removing the blanks is up
    // to save().
    type(*slip, "txtCRE_BankAccountNr", grouped);
    leave(*slip, "txtCRE_BankAccountNr");
    auto pay = s.newPayment(2);
    ASSERT_TRUE(save(*slip, pay));
    const long id = s.store(*pay);
    // No creditor was added: the grouped number led to the existing row 2. Comparing the text with
    // its blanks would have missed it and created a duplicate.
    EXPECT_EQ(s.count(QStringLiteral("SELECT COUNT(*) FROM Creditors")), creditors);
    auto row = s.paymentRow(id);
    EXPECT_EQ(row->Value(QStringLiteral("PAY_CreditorId")).toLong(), 2);
    EXPECT_EQ(row->Value(QStringLiteral("CRE_BankAccountNr")).toString(), stored);
    // Opened again: in groups.
    auto again = newTransfer();
    // The row holds the number without blanks, so the groups seen here are made while loading.
    load(*again, row);
    EXPECT_EQ(text(*again, "txtCRE_BankAccountNr"), grouped);
    // What is no IBAN stays as typed.
    auto other = newTransfer();
    // Starts with digits instead of a country code, so it isn't treated as an IBAN, and its blank
    // and dots are left alone.
    type(*other, "txtCRE_BankAccountNr", QStringLiteral("16 8.123.456.7"));
    leave(*other, "txtCRE_BankAccountNr");
    EXPECT_EQ(text(*other, "txtCRE_BankAccountNr"), QStringLiteral("16 8.123.456.7"));
}

TEST(BankTransferSlipTest, AnIbanSavedWithoutLeavingItsBoxIsStoredPlainInCapitals) {
    SlipSession s;
    const QString stored = QStringLiteral("CH9300762011623852957");
    // The creditor column has three meanings: a positive number is the id that must be found, 0
    // means a new row, and -1 means the row added by the last case marked 0. The order of the
    // cases therefore matters, and they share one session.
    const struct {
        const char16_t* typed;
        const char* stored;
        long creditor; // 0: a new one
    } cases[] = {
        // the fixture's beneficiary, typed in small letters: found, its number kept
        {u"ch93 0076 2011 6238 5295 7", "CH9300762011623852957", 2},
        {u"ch9300762011623852957", "CH9300762011623852957", 2},
        // pasted from a document: no-break, narrow no-break or figure spaces between the groups
        {u"CH93\u00A00076\u00A02011\u00A06238\u00A05295\u00A07", "CH9300762011623852957", 2},
        {u"CH93\u202F0076\u202F2011\u202F6238\u202F5295\u202F7", "CH9300762011623852957", 2},
        {u"CH93\u20070076\u20072011\u20076238\u20075295\u20077", "CH9300762011623852957", 2},
        // an unknown one: added in the plain form
        {u"ch44 3199 9123 0008 8901 2", "CH4431999123000889012", 0},
        {u"Ch4431999123000889012", "CH4431999123000889012", -1},
        // a bank's own account number keeps its groups, set apart by plain blanks
        {u"16\u202F8.123.456.7", "16 8.123.456.7", 0},
        {u"16 8.123.456.7", "16 8.123.456.7", -1},
    };
    // Carries the id from a case marked 0 to the following case marked -1. The account starting
    // with CH44 is added first and must be found again in its other spelling; then the account
    // starting with 16 takes over this variable.
    long added = 0;
    for (const auto& c : cases) {
        const QString typed = QString::fromUtf16(c.typed);
        SCOPED_TRACE(typed.toStdString());
        // Taken anew in each round, because earlier cases may have added a creditor.
        const long creditors = s.count(QStringLiteral("SELECT COUNT(*) FROM Creditors"));
        auto slip = newTransfer();
        type(*slip, "txtPAY_AmountCHF", QStringLiteral("80.00"));
        // The box is deliberately not left, so the grouping done on focus-out never runs and
        // save() has to deal with the text exactly as typed.
        type(*slip, "txtCRE_BankAccountNr", typed);
        // The fixture's beneficiary and bank as they are stored.
        type(*slip, "txtCRE_Name", QStringLiteral("Garage Zürichsee"));
        type(*slip, "txtCRE_Address1", QStringLiteral("Seestrasse 5"));
        type(*slip, "txtCRE_Location", QStringLiteral("8800 Thalwil"));
        // The bank is given exactly as stored, so the account number is the one thing that varies
        // between the cases.
        type(*slip, "txtBNK_ClearingNr", QStringLiteral("700"));
        type(*slip, "txtBNK_Name", QStringLiteral("Zürcher Kantonalbank"));
        type(*slip, "txtBNK_Address1", QStringLiteral("Bahnhofstrasse 9"));
        type(*slip, "txtBNK_Location", QStringLiteral("8001 Zürich"));
        auto pay = s.newPayment(2);
        ASSERT_TRUE(save(*slip, pay));
        auto row = s.paymentRow(s.store(*pay));
        const long creditor = long(row->Value(QStringLiteral("PAY_CreditorId")).toLong());
        if (c.creditor > 0)
            EXPECT_EQ(creditor, c.creditor);
        else if (c.creditor == 0)
            added = creditor;
        else
            EXPECT_EQ(creditor, added) << "found again, not added twice";
        // The count grows by one for cases marked 0 and stays the same for the others. Small
        // letters or special blanks that were not evened out would show up here as an extra row.
        EXPECT_EQ(s.count(QStringLiteral("SELECT COUNT(*) FROM Creditors")),
                  creditors + (c.creditor == 0 ? 1 : 0));
        // Reads the creditor's own row and not the joined payment, so the stored form is checked
        // where later lookups will search.
        EXPECT_EQ(s.value(QStringLiteral("SELECT CRE_BankAccountNr FROM Creditors WHERE CRE_Id = "
                                         "%1")
                              .arg(creditor))
                      .toString(),
                  QString::fromLatin1(c.stored));
    }
    // After all the spellings, the known beneficiary's number is still plain and in capitals.
    EXPECT_EQ(s.value(QStringLiteral("SELECT CRE_BankAccountNr FROM Creditors WHERE CRE_Id = 2"))
                  .toString(),
              stored);
}

TEST(BankTransferSlipTest, ChecksRunInOrder) {
    SlipSession s;
    // The cases fill the slip further and further, so each message shows which check comes next.
    // With the bank name given but no clearing number, 1869 still appears; 4711 is unknown and
    // fails without a bank name but passes with one. A single blank passes as a name, so that case
    // goes on to the missing place and 1734, whereas an empty name gives 1735.
    const struct {
        const char* what;
        const char* amount;
        const char* account;
        const char* clearing;
        const char* bankName;
        const char* name;
        const char* location;
        const char* bankLocation;
        int16_t message;
    } cases[] = {
        {"amount first", "0.00", "", "", "", "", "", "", 1722},
        {"account", "10", "", "", "", "", "", "", 1723},
        {"clearing number even with a bank name", "10", "CH1", "", "Bank", "A", "Chur", "Chur",
         1869},
        {"unknown clearing number without a bank name", "10", "CH1", "4711", "", "A", "Chur",
         "Chur", 1725},
        {"a blank name passes the name check", "10", "CH1", "4711", "Bank", " ", "", "Chur", 1734},
        {"empty name", "10", "CH1", "4711", "Bank", "", "Chur", "Chur", 1735},
        {"bank place", "10", "CH1", "4711", "Bank", "A", "Chur", "", 1724},
        {"all given", "10", "CH1", "4711", "Bank", "A", "Chur", "Chur", 0},
    };
    for (const auto& c : cases) {
        // Starts from an empty slip each time, so a box filled by an earlier case or by a lookup
        // can't hide a missing value.
        auto slip = newTransfer();
        type(*slip, "txtPAY_AmountCHF", QLatin1String(c.amount));
        type(*slip, "txtCRE_BankAccountNr", QLatin1String(c.account));
        type(*slip, "txtBNK_ClearingNr", QLatin1String(c.clearing));
        type(*slip, "txtBNK_Name", QLatin1String(c.bankName));
        type(*slip, "txtCRE_Name", QLatin1String(c.name));
        type(*slip, "txtCRE_Location", QLatin1String(c.location));
        type(*slip, "txtBNK_Location", QLatin1String(c.bankLocation));
        ScopedMessageAnswers answers;
        EXPECT_EQ(slip->ValidatePayment(), c.message == 0) << c.what;
        // The last case must pass without any message at all, which is checked in the else branch.
        if (c.message) {
            ASSERT_EQ(answers.count(), 1) << c.what;
            EXPECT_EQ(answers.last().prompt, modResourceString::GetResText(c.message)) << c.what;
        } else {
            EXPECT_EQ(answers.count(), 0) << c.what;
        }
    }
}

TEST(BankTransferSlipTest, KnownAccountWithABankWithoutClearingNumberNeedsOne) {
    // Takes the clearing number away from bank 1, the one linked to the beneficiary with this
    // account.
    SlipSession s(modResourceString::LanguageGerman,
                  QStringLiteral("UPDATE Banks SET BNK_ClearingNr = '' WHERE BNK_Id = 1;"));
    auto slip = newTransfer();
    type(*slip, "txtPAY_AmountCHF", QStringLiteral("10"));
    // The box isn't left, so ValidatePayment itself has to look up the account. The beneficiary's
    // name appears during the check.
    type(*slip, "txtCRE_BankAccountNr", QStringLiteral("CH9300762011623852957"));
    ScopedMessageAnswers answers;
    EXPECT_FALSE(slip->ValidatePayment());
    // The lookup has filled the slip although the check fails. Its bank brought no clearing
    // number, so the message for a missing one follows.
    EXPECT_EQ(text(*slip, "txtCRE_Name"), QStringLiteral("Garage Zürichsee"));
    ASSERT_EQ(answers.count(), 1);
    EXPECT_EQ(answers.last().prompt, modResourceString::GetResText(1869));
}

TEST(BankTransferSlipTest, InvalidBankIsAskedAndAfterThePickerNotAddedTwice) {
    // Both answers run on a fresh session, since the yes branch saves a creditor.
    for (const int answer : {MQLGlobal::vbNo, MQLGlobal::vbYes}) {
        SlipSession s;
        auto slip = newTransfer();
        // A choice in the picker swaps the lookup list for the valid banks only.
        {
            ShownWindows picker([](QWidget* window) {
                if (auto* list = qobject_cast<frmBankList*>(window))
                    list->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
            });
            // Gives the picker a number to start from. The block ends straight afterwards, so the
            // handler is gone before the rest of the slip is filled.
            type(*slip, "txtBNK_ClearingNr", QStringLiteral("230"));
            slip->ShowBankList();
        }
        type(*slip, "txtPAY_AmountCHF", QStringLiteral("10"));
        type(*slip, "txtCRE_BankAccountNr", QStringLiteral("CH5604835012345678009"));
        type(*slip, "txtCRE_Name", QStringLiteral("Neu"));
        type(*slip, "txtCRE_Location", QStringLiteral("Chur"));
        // This bank is stored but marked invalid, so it is missing from the list of valid banks
        // that the picker left behind.
        type(*slip, "txtBNK_ClearingNr", QStringLiteral("999"));
        type(*slip, "txtBNK_Name", QStringLiteral("Alte Regionalbank"));
        // What the picker's choice left in the address box is not the bank's.
        type(*slip, "txtBNK_Address1", QString());
        type(*slip, "txtBNK_Location", QStringLiteral("3000 Bern"));
        // The prepared answer goes to the question whether to use the invalid bank. Yes lets the
        // check pass, No stops it.
        ScopedMessageAnswers answers({answer});
        EXPECT_EQ(slip->ValidatePayment(), answer == MQLGlobal::vbYes);
        ASSERT_EQ(answers.count(), 1);
        EXPECT_EQ(answers.last().title, modResourceString::GetResText(1446));
        EXPECT_EQ(answers.last().prompt, modResourceString::GetResText(1443));
        // After No there is nothing to save.
        if (answer != MQLGlobal::vbYes)
            continue;
        // Counted after the check and before the save, so the comparison below covers what saving
        // does.
        const long banks = s.count(QStringLiteral("SELECT COUNT(*) FROM Banks"));
        auto pay = s.newPayment(2);
        ASSERT_TRUE(save(*slip, pay));
        s.store(*pay);
        EXPECT_EQ(s.count(QStringLiteral("SELECT COUNT(*) FROM Banks")), banks);
        // The new beneficiary must be linked to the existing bank 4. A search in the shortened
        // list alone would not find it and would add the bank a second time.
        EXPECT_EQ(s.count(QStringLiteral("SELECT CRE_BankId FROM Creditors WHERE "
                                         "CRE_BankAccountNr = 'CH5604835012345678009'")),
                  4);
    }
}

TEST(BankTransferSlipTest, SaveKeepsTheBanksPostalAccountAndAddsUnknownBanks) {
    SlipSession s;
    auto slip = newTransfer();
    // The apostrophe separates thousands and has to be accepted on input; the amount is stored as
    // 12345000 ten-thousandths.
    type(*slip, "txtPAY_AmountCHF", QStringLiteral("1'234.50"));
    type(*slip, "txtCRE_BankAccountNr", QStringLiteral("CH9300762011623852957"));
    type(*slip, "txtCRE_Name", QStringLiteral("Garage Zürichsee AG"));
    type(*slip, "txtCRE_Location", QStringLiteral("8800 Thalwil"));
    // The number belongs to bank 1, but the name typed next differs from the stored one. That
    // combination neither renames bank 1 nor loses its postal account.
    type(*slip, "txtBNK_ClearingNr", QStringLiteral("700"));
    type(*slip, "txtBNK_Name", QStringLiteral("ZKB"));
    type(*slip, "txtBNK_Location", QStringLiteral("8001 Zürich"));
    type(*slip, "txtPAY_Communication1", QStringLiteral("Rechnung 12"));
    auto pay = s.newPayment(2);
    ASSERT_TRUE(save(*slip, pay));
    auto row = s.paymentRow(s.store(*pay));
    EXPECT_EQ(row->Value(QStringLiteral("PAY_Type")).toLong(), 7);
    // The last two digits are the slip's variant: 271 ends in 71, the variant that names the bank
    // by clearing number.
    EXPECT_EQ(row->Value(QStringLiteral("PAY_SubType")).toLong(), 271);
    // Another name than the one other payments have: a row of its own, theirs as it was.
    const long creditor = long(row->Value(QStringLiteral("PAY_CreditorId")).toLong());
    // Row 2 has the same account number but the name without "AG". Changing it would alter the
    // payments that already point to it.
    EXPECT_NE(creditor, 2);
    EXPECT_EQ(row->Value(QStringLiteral("PAY_AmountCHF")).toCurrency(),
              Currency::fromRaw(12345000));
    EXPECT_TRUE(row->Value(QStringLiteral("PAY_AmountInCHF")).toBool());
    EXPECT_EQ(row->Value(QStringLiteral("CRE_Name")).toString(),
              QStringLiteral("Garage Zürichsee AG"));
    EXPECT_EQ(s.value(QStringLiteral("SELECT CRE_Name FROM Creditors WHERE CRE_Id = 2")).toString(),
              QStringLiteral("Garage Zürichsee"));
    // The bank list keeps its row; the bank typed as "ZKB" is a row of its own that keeps the
    // bank's postal account.
    EXPECT_EQ(s.value(QStringLiteral("SELECT BNK_Name FROM Banks WHERE BNK_Id = 1")).toString(),
              QStringLiteral("Zürcher Kantonalbank"));
    // The tail of three queries: placed after a SELECT with one column, it reads that column from
    // the bank linked to the new creditor.
    const QString bank =
        QStringLiteral(" FROM Banks INNER JOIN Creditors ON CRE_BankId = BNK_Id WHERE CRE_Id = ") +
        QString::number(creditor);
    EXPECT_EQ(s.value(QStringLiteral("SELECT BNK_Name") + bank).toString(), QStringLiteral("ZKB"));
    EXPECT_EQ(s.value(QStringLiteral("SELECT BNK_ClearingNr") + bank).toString(),
              QStringLiteral("700"));
    // The postal account isn't typed on this slip. It is carried over from the listed bank with
    // the same clearing number.
    EXPECT_EQ(s.value(QStringLiteral("SELECT BNK_PostAccountNr") + bank).toString(),
              QStringLiteral("80-151-4"));
    EXPECT_EQ(
        s.value(QStringLiteral("SELECT BNK_PostAccountNr FROM Banks WHERE BNK_Id = 1")).toString(),
        QStringLiteral("80-151-4"));

    // The same slip is used again with only the bank changed. Nothing is stored under 8390, so
    // exactly one bank must be added.
    type(*slip, "txtBNK_ClearingNr", QStringLiteral("8390"));
    type(*slip, "txtBNK_Name", QStringLiteral("Neue Bank"));
    const long banks = s.count(QStringLiteral("SELECT COUNT(*) FROM Banks"));
    auto second = s.newPayment(2);
    ASSERT_TRUE(save(*slip, second));
    s.store(*second);
    EXPECT_EQ(s.count(QStringLiteral("SELECT COUNT(*) FROM Banks")), banks + 1);
    // With no listed bank to take a postal account from, the column stays NULL and isn't filled
    // with an empty text.
    EXPECT_TRUE(s.value(QStringLiteral("SELECT BNK_PostAccountNr FROM Banks WHERE "
                                       "BNK_ClearingNr = '8390'"))
                    .isNull());
}

TEST(BankTransferSlipTest, SwiftVariantIsShownAndKeptThroughASave) {
    // Sub type 172 ends in 72, which makes this a transfer that names its bank by SWIFT code. The
    // -1 is the true value of a Jet yes/no column.
    SlipSession s(modResourceString::LanguageGerman,
                  QStringLiteral("INSERT INTO Payments (PAY_Id, PAY_DebitorId, PAY_CreditorId, "
                                 "PAY_CurrencyCode, PAY_Type, PAY_SubType, PAY_State, "
                                 "PAY_AmountCHF, PAY_AmountInCHF) VALUES (50, 1, 2, 'CHF', 7, "
                                 "172, 1, 75, -1);"));
    auto slip = newTransfer();
    load(*slip, s.paymentRow(50));
    EXPECT_EQ(slip->variant(), 72);
    // The clearing number box is used for both variants. Here it holds the SWIFT code of bank 1,
    // and the label next to it changes accordingly.
    EXPECT_EQ(text(*slip, "txtBNK_ClearingNr"), QStringLiteral("ZKBKCHZZ80A"));
    EXPECT_EQ(slip->findChild<QLabel*>(QStringLiteral("lblBNK_ClearingNr"))->text(),
              QStringLiteral("SWIFT:"));
    EXPECT_EQ(text(*slip, "txtBNK_Name"), QStringLiteral("Zürcher Kantonalbank"));
    EXPECT_FALSE(slip->DataEnteredValue());

    ScopedMessageAnswers answers;
    ASSERT_TRUE(slip->ValidatePayment());
    const long banks = s.count(QStringLiteral("SELECT COUNT(*) FROM Banks"));
    // This payment already exists, so it is opened as a record and saved between Edit and Update
    // instead of going through newPayment and store.
    auto pay = s.open(QStringLiteral("SELECT * FROM Payments WHERE PAY_Id = 50;"));
    pay->Edit();
    ASSERT_TRUE(save(*slip, pay));
    pay->Update();
    // The remainder keeps the two digits of the variant, 172 % 100 = 72, and leaves the hundreds
    // open.
    EXPECT_EQ(s.count(QStringLiteral("SELECT PAY_SubType FROM Payments WHERE PAY_Id = 50")) % 100,
              72);
    // The code in the box must be matched against the SWIFT column. Taken for a clearing number,
    // it would lead to a new bank or overwrite the 700 of bank 1, which the next check rules out.
    EXPECT_EQ(s.count(QStringLiteral("SELECT COUNT(*) FROM Banks")), banks);
    EXPECT_EQ(
        s.value(QStringLiteral("SELECT BNK_ClearingNr FROM Banks WHERE BNK_Id = 1")).toString(),
        QStringLiteral("700"));
    EXPECT_EQ(s.count(QStringLiteral("SELECT CRE_BankId FROM Creditors WHERE CRE_Id = 2")), 1);

    // A new entry names its bank by clearing number.
    slip->Clear();
    EXPECT_EQ(slip->variant(), 71);
    EXPECT_EQ(slip->findChild<QLabel*>(QStringLiteral("lblBNK_ClearingNr"))->text(),
              modResourceString::GetResText(49));
}

// A bank of the bank list whose name is longer than its box is shown from its beginning, as the
// name is read: after the lookup by clearing number and when the payment is opened again.
TEST(BankTransferSlipTest, ALongBankNameIsShownFromItsBeginning) {
    const QString longName = QString::fromUtf8("Crédit Agricole Financements (Suisse) SA");
    // The name is inserted between single quotes in the statement, so it must not contain an
    // apostrophe.
    SlipSession s(modResourceString::LanguageGerman,
                  QStringLiteral("INSERT INTO Banks (BNK_Id, BNK_ClearingNr, BNK_PostAccountNr, "
                                 "BNK_Name, BNK_Address1, BNK_Address2, BNK_ZIP, BNK_City, "
                                 "BNK_SWIFT, BNK_Foreign, BNK_Invalid) VALUES (30, '8243', '', "
                                 "'%1', 'Rue du Rhône 67', '', 1207, 'Genève', 'AGRICHGXXXX', 0, "
                                 "0);")
                      .arg(longName));
    auto slip = newTransfer();
    slip->show();
    QLineEdit* name = slip->findChild<QLineEdit*>(QStringLiteral("txtBNK_Name"));
    type(*slip, "txtBNK_ClearingNr", QStringLiteral("8243"));
    leave(*slip, "txtBNK_ClearingNr");
    EXPECT_EQ(name->text(), longName);
    // QLineEdit::setText leaves the cursor at the end, and a text wider than the box then shows
    // its tail. Position 0 brings the beginning into view.
    EXPECT_EQ(name->cursorPosition(), 0);
    type(*slip, "txtPAY_AmountCHF", QStringLiteral("80.00"));
    type(*slip, "txtCRE_BankAccountNr", QStringLiteral("CH9300762011623852957"));
    type(*slip, "txtCRE_Name", QStringLiteral("Garage Zürichsee"));
    type(*slip, "txtCRE_Location", QStringLiteral("8800 Thalwil"));
    auto pay = s.newPayment(2);
    ASSERT_TRUE(save(*slip, pay));
    auto again = newTransfer();
    again->show();
    load(*again, s.paymentRow(s.store(*pay)));
    // The pointer must be fetched again, since it still refers to the box of the first slip.
    name = again->findChild<QLineEdit*>(QStringLiteral("txtBNK_Name"));
    EXPECT_EQ(name->text(), longName);
    EXPECT_EQ(name->cursorPosition(), 0);
}

TEST(BankTransferSlipTest, RefreshKeepsLongerTextsAndSetsTheHelpTopic) {
    SlipSession s;
    auto slip = newTransfer();
    // Starts as a debit from a postal account; the second refresh changes to a bank account while
    // the box already holds text.
    refresh(*slip, true);
    // The 35 characters must all survive the change, so a limit set during refresh must not cut
    // what is already entered.
    const QString account(35, u'1');
    type(*slip, "txtCRE_BankAccountNr", account);
    refresh(*slip, false);
    EXPECT_EQ(text(*slip, "txtCRE_BankAccountNr"), account);
    EXPECT_EQ(slip->HelpContextValue(), 1009);
    slip->Clear();
    // Clear puts the amount back to zero, and the slip no longer counts as filled in.
    EXPECT_EQ(text(*slip, "txtPAY_AmountCHF"), QStringLiteral("0.00"));
    EXPECT_FALSE(slip->DataEnteredValue());
}

// ---- Foreign payment: entry side ----

TEST(ForeignSlipTest, DefaultCurrencyIsTheChosenAccountsOwn) {
    SlipSession s;
    // The currency comes from the chosen account and not from its kind: the two bank accounts
    // differ in currency but share one help topic. The postal account has a topic of its own.
    const struct {
        bool postal;
        const char* account;
        const char* currency;
        long help;
    } cases[] = {
        {true, "80-12345-6", "CHF", 1019},
        {false, "CH4700230000123456789", "EUR", 1014},
        {false, "CH2300700110012345678", "CHF", 1014},
    };
    for (const auto& c : cases) {
        auto slip = newForeign(c.postal, QLatin1String(c.account));
        EXPECT_EQ(slip->combo(QStringLiteral("cbosCurrency"))->currentText(),
                  QLatin1String(c.currency))
            << c.account;
        EXPECT_EQ(slip->HelpContextValue(), c.help);
        EXPECT_EQ(text(*slip, "txtPAY_Amount"), QStringLiteral("0.00"));
    }
}

TEST(ForeignSlipTest, ListsFollowServiceCountryAndAccountCurrency) {
    SlipSession s;
    auto slip = newForeign(true, QStringLiteral("80-12345-6"));
    // The kind of a new postal payment before any service is chosen. Choosing C gives 142 and B
    // gives 141 further down.
    EXPECT_EQ(slip->subType(), 143);
    EXPECT_TRUE(slip->combo(QStringLiteral("cbosCurrencyRecipient"))->isEnabled());
    EXPECT_TRUE(slip->listCodes(QStringLiteral("cbosCountry")).contains(QStringLiteral("DE")));
    // Switzerland isn't offered, since this slip is for payments abroad.
    EXPECT_FALSE(slip->listCodes(QStringLiteral("cbosCountry")).contains(QStringLiteral("CH")));

    slip->ChooseCountry(QStringLiteral("DE"));
    QStringList amount = slip->listCodes(QStringLiteral("cbosCurrency"));
    // Sorted because the test is about which currencies are offered and not about their order.
    amount.sort();
    EXPECT_EQ(amount, (QStringList{"CHF", "EUR", "USD"}));
    QStringList recipient = slip->listCodes(QStringLiteral("cbosCurrencyRecipient"));
    recipient.sort();
    // CHF is missing here: for Germany it can be the currency of the amount but not the one paid
    // out.
    EXPECT_EQ(recipient, (QStringList{"EUR", "USD"}));

    // A foreign amount currency is paid out in that currency.
    slip->ChooseCurrency(QStringLiteral("EUR"));
    auto* box = slip->combo(QStringLiteral("cbosCurrencyRecipient"));
    EXPECT_EQ(box->currentText(), QStringLiteral("EUR"));
    EXPECT_FALSE(box->isEnabled());
    // Going back to CHF opens the choice again but keeps the EUR set before, instead of emptying
    // the box.
    slip->ChooseCurrency(QStringLiteral("CHF"));
    EXPECT_TRUE(box->isEnabled());
    EXPECT_EQ(box->currentText(), QStringLiteral("EUR"));

    // Cash empties the account and the bank block; the country stays when offered.
    type(*slip, "txtCRE_AccountNr", QStringLiteral("DE1"));
    type(*slip, "txtBNK_Name", QStringLiteral("Bank"));
    // Cash needs neither an account nor a bank, so values typed for the previous service must not
    // stay behind and be saved with it.
    slip->ChooseService(u'C');
    EXPECT_EQ(slip->subType(), 142);
    EXPECT_EQ(text(*slip, "txtCRE_AccountNr"), QString());
    EXPECT_EQ(text(*slip, "txtBNK_Name"), QString());
    EXPECT_EQ(slip->countryCode(), QStringLiteral("DE"));
    // The list depends on the service as well as the country: the same Germany offered EUR and USD
    // before.
    EXPECT_EQ(slip->listCodes(QStringLiteral("cbosCurrencyRecipient")), QStringList{"EUR"});
    slip->ChooseService(u'B');
    EXPECT_EQ(slip->subType(), 141);
}

TEST(ForeignSlipTest, BankAccountOffersEveryCurrencyAndTheSwiftBox) {
    SlipSession s;
    auto slip = newForeign(false, QStringLiteral("CH4700230000123456789"));
    EXPECT_EQ(slip->subType(), 241);
    // A lower bound instead of the exact number, so changes to the currency table don't break the
    // test. For a postal account and Germany the list had three entries.
    EXPECT_GT(slip->listCodes(QStringLiteral("cbosCurrency")).size(), 100);
    auto* label = slip->findChild<QLabel*>(QStringLiteral("lblBNK_Name"));
    // Ticking the box changes the kind of payment from 241 to 244 and the caption of the bank
    // block with it.
    slip->SetSwift(true);
    EXPECT_EQ(slip->subType(), 244);
    EXPECT_EQ(label->text(), modResourceString::GetResText(26));
    type(*slip, "txtBNK_SWIFT", QStringLiteral("COBADEFF"));
    slip->SetSwift(false);
    EXPECT_EQ(slip->subType(), 241);
    EXPECT_EQ(label->text(), modResourceString::GetResText(25));
    // Unticking keeps the code in its box, so switching to and fro loses no input.
    EXPECT_EQ(text(*slip, "txtBNK_SWIFT"), QStringLiteral("COBADEFF"));

    // The stored beneficiary and its bank come with the account number.
    type(*slip, "txtCRE_AccountNr", QStringLiteral("DE02100100100006820101"));
    leave(*slip, "txtCRE_AccountNr");
    EXPECT_EQ(text(*slip, "txtCRE_Name"), QStringLiteral("Hans Bauer"));
    EXPECT_EQ(text(*slip, "txtBNK_ClearingNr"), QStringLiteral("37040044"));

    // Back to a postal account: the SWIFT box is unticked, the service decides the kind.
    slip->SetSwift(true);
    // Kind and number of the account are set first; refresh then works from both. This is the
    // order newForeign uses too.
    slip->SetStandaloneDebPost(true);
    slip->SetStandaloneAccountNr(QStringLiteral("80-12345-6"));
    refresh(*slip, true);
    EXPECT_FALSE(slip->findChild<QCheckBox*>(QStringLiteral("chkSWIFT"))->isChecked());
    EXPECT_EQ(slip->subType(), 143);
}

// ---- Screenshots of the filled slips ----

TEST(BankSlipScreenshots, FilledSlipsInGermanAndFrench) {
    for (const int16_t language :
         {modResourceString::LanguageGerman, modResourceString::LanguageFrench}) {
        // The session sets the language, so it must exist before the slips that take their
        // captions from it.
        SlipSession s(language);
        // The letter becomes part of the file names, otherwise the French pictures would replace
        // the German ones.
        const QString suffix = modResourceString::LanguageLetter(language);

        auto foreign = newForeign(true, QStringLiteral("80-12345-6"));
        // Service, country and currency are chosen in this order because the lists of countries
        // and currencies follow from the earlier choices.
        foreign->ChooseService(u'B');
        foreign->ChooseCountry(QStringLiteral("DE"));
        foreign->ChooseCurrency(QStringLiteral("EUR"));
        type(*foreign, "txtPAY_Amount", QStringLiteral("1'250.00"));
        type(*foreign, "txtCRE_AccountNr", QStringLiteral("DE02100100100006820101"));
        type(*foreign, "txtCRE_Name", QStringLiteral("Hans Bauer"));
        type(*foreign, "txtCRE_Address1", QStringLiteral("Ring 2"));
        type(*foreign, "txtCRE_Location", QStringLiteral("10115 Berlin"));
        type(*foreign, "txtBNK_ClearingNr", QStringLiteral("37040044"));
        type(*foreign, "txtBNK_Name", QStringLiteral("Commerzbank"));
        type(*foreign, "txtBNK_Address1", QStringLiteral("Kaiserplatz"));
        type(*foreign, "txtBNK_Location", QStringLiteral("60311 Frankfurt"));
        type(*foreign, "txtPAY_Communication1", QStringLiteral("Rechnung 2024-117"));
        screenshot(*foreign, QStringLiteral("ctlAUS_postal_%1.png").arg(suffix));
        auto foreignBank = newForeign(false, QStringLiteral("CH4700230000123456789"));
        foreignBank->SetSwift(true);
        type(*foreignBank, "txtPAY_Amount", QStringLiteral("980.00"));
        type(*foreignBank, "txtCRE_AccountNr", QStringLiteral("FR7630006000011234567890189"));
        // Runs the lookup for the account before the name is typed, so anything it fills in is
        // replaced by the values that follow.
        leave(*foreignBank, "txtCRE_AccountNr");
        type(*foreignBank, "txtCRE_Name", QStringLiteral("Jean Blanc"));
        type(*foreignBank, "txtCRE_Location", QStringLiteral("Lyon"));
        type(*foreignBank, "txtBNK_SWIFT", QStringLiteral("BDLYFRPP"));
        type(*foreignBank, "txtPAY_Instruction1", QStringLiteral("OUR"));
        screenshot(*foreignBank, QStringLiteral("ctlAUS_bank_%1.png").arg(suffix));

        auto cheque = newCheque();
        cheque->currencyBox()->setEditText(QStringLiteral("EUR"));
        type(*cheque, "txtPAY_Amount", QStringLiteral("320.50"));
        type(*cheque, "txtCRE_Name", QStringLiteral("Paul Frei"));
        type(*cheque, "txtCRE_Address1", QStringLiteral("Quaderstrasse 7"));
        type(*cheque, "txtCRE_Location", QStringLiteral("7000 Chur"));
        type(*cheque, "txtPAY_Communication1", QStringLiteral("Honorar März"));
        type(*cheque, "txtPAY_Instruction1", QStringLiteral("Check per Post an Begünstigten"));
        screenshot(*cheque, QStringLiteral("ctlBAC_%1.png").arg(suffix));

        auto transfer = newTransfer();
        type(*transfer, "txtPAY_AmountCHF", QStringLiteral("1'234.50"));
        type(*transfer, "txtCRE_BankAccountNr", QStringLiteral("CH9300762011623852957"));
        // Name, place and bank are not typed: leaving the box fills them from the stored
        // beneficiary, so the picture shows a complete slip.
        leave(*transfer, "txtCRE_BankAccountNr");
        type(*transfer, "txtPAY_Communication1", QStringLiteral("Service Fahrzeug"));
        screenshot(*transfer, QStringLiteral("ctlBANK_%1.png").arg(suffix));
    }
}

// ---- Created by ProgID and talking to the dialog through its host ----

namespace {

// The dialog's side as the slips see it: records what they set.
class RecordingHost : public PayEntryHost {
public:
    // A test sets this and account before the slip runs; the slip reads them through DebPost and
    // cbosUSDAccountNrText.
    bool postal = false;
    QString account;
    // Written by the slip and also returned to it, so the test sets it to a known value before
    // watching for a change.
    bool dataEntered = true;
    long help = 0;
    void SetDataEntered(bool v) override { dataEntered = v; }
    bool DataEntered() const override { return dataEntered; }
    Variant DebPost() const override { return Variant(postal); }
    // Reports that no code line was recognised. Like the other fixed answers in this class, it
    // gives the slips a neutral dialog to talk to.
    bool AnalyzeCodeLine(const QString&, int, QLineEdit*, QLineEdit*,
                         CodeLineThirdTarget) override {
        return false;
    }
    bool CheckFormatReferenceNr(QLineEdit*, QLineEdit*) override { return false; }
    void SetHelpContextID(long v) override { help = v; }
    long HelpContextID() const override { return help; }
    int chkOCRValue() const override { return 0; }
    void SetChkOCRValue(int) override {}
    void SetChkPTMValue(int) override {}
    QString cbosUSDAccountNrText() const override { return account; }
    void SetCmdNextDefault(bool) override {}
    void SetDialogTabStops(bool) override {}
    QString ActiveControlName() const override { return QString(); }
    // Database and client come from the global state, so the slips work on the same data as the
    // test's session.
    clsDatabase* Database() const override { return modGlobal::Database(); }
    long CurrentClientId() const override { return modGlobal::CurrentClientId(); }
    long DebitAccountId() const override { return 0; }
    int16_t PayMode() const override { return 0; }
    std::shared_ptr<JetRecordset> UserDebitors() const override { return nullptr; }
};

} // namespace

TEST(BankSlipRegistrationTest, SlipsAreCreatedByProgIdAndReportToTheirHost) {
    SlipSession s;
    // Must run before CreateSlipControl, which finds the classes by the ProgIDs registered here.
    BankSlips::RegisterBankSlips();
    // The foreign slip appears twice because its help topic depends on the kind of debit account.
    const struct {
        QString progId;
        const char* className;
        bool postal;
        long help;
    } cases[] = {
        {SlipControls::ProgIdAUS, "ctlAUS", true, 1019},
        {SlipControls::ProgIdAUS, "ctlAUS", false, 1014},
        {SlipControls::ProgIdBAC, "ctlBAC", false, 1015},
        {SlipControls::ProgIdBANK, "ctlBANK", true, 1009},
    };
    for (const auto& c : cases) {
        QWidget dialog;
        RecordingHost host;
        host.postal = c.postal;
        host.account =
            c.postal ? QStringLiteral("80-12345-6") : QStringLiteral("CH4700230000123456789");
        PayEntryControl* slip = SlipControls::CreateSlipControl(c.progId, &dialog);
        ASSERT_NE(slip, nullptr);
        EXPECT_STREQ(slip->metaObject()->className(), c.className);
        // All slips get the same object name, so the dialog can find the current one without
        // knowing its class.
        EXPECT_EQ(slip->objectName(), QStringLiteral("ctlPayEntry"));
        // The host is set before execute and refresh, because the slip asks it for the debit
        // account and reports the help topic to it.
        slip->SetHost(&host);
        execute(*slip);
        refresh(*slip, c.postal);
        EXPECT_EQ(host.help, c.help) << c.className;
        // A help page exists for the topic in every language.
        for (const char* lang : {"de", "fr", "it", "en"})
            EXPECT_TRUE(QFile::exists(
                QStringLiteral(":/help/%1/%2.html").arg(QLatin1String(lang)).arg(c.help)));
        // Typing reports to the dialog; Clear takes it back.
        host.dataEntered = false;
        // Setting the text is enough: the report follows from the change itself and needs no key
        // press or focus-out.
        slip->findChild<QLineEdit*>(QStringLiteral("txtCRE_Name"))->setText(QStringLiteral("X"));
        EXPECT_TRUE(host.dataEntered) << c.className;
        slip->Clear();
        EXPECT_FALSE(host.dataEntered) << c.className;
    }
    // The foreign slip takes the debit account from the dialog: the EUR bank account.
    QWidget dialog;
    RecordingHost host;
    host.account = QStringLiteral("CH4700230000123456789");
    PayEntryControl* slip = SlipControls::CreateSlipControl(SlipControls::ProgIdAUS, &dialog);
    slip->SetHost(&host);
    execute(*slip);
    refresh(*slip, false);
    // EUR is the currency of this account, so the number must have reached the slip through the
    // host; no standalone value is set here.
    EXPECT_EQ(slip->findChild<QComboBox*>(QStringLiteral("cbosCurrency"))->currentText(),
              QStringLiteral("EUR"));
}

TEST(BankTransferSlipTest, ClearingNumberBoxTakesDigitsOnly) {
    SlipSession s;
    auto slip = newTransfer();
    auto* box = slip->findChild<QLineEdit*>(QStringLiteral("txtBNK_ClearingNr"));
    // Real key presses, since setText would get round the filter. From "7a-0.0" the letter, the
    // dash and the point are dropped, which leaves 7, 0 and 0.
    QTest::keyClicks(box, QStringLiteral("7a-0.0"));
    EXPECT_EQ(box->text(), QStringLiteral("700"));
    // Editing keys must pass although they aren't digits.
    QTest::keyClick(box, Qt::Key_Backspace);
    EXPECT_EQ(box->text(), QStringLiteral("70"));
}

TEST(ForeignSlipTest, TemplateAndViewModesKeepTheirChoices) {
    SlipSession s;
    // A template: every currency for the amount, the payment currency stays free.
    auto slip = std::make_unique<ctlAUS>();
    // Assembled by hand because newForeign always passes false for the template flag.
    slip->SetStandaloneDebPost(true);
    slip->SetStandaloneAccountNr(QStringLiteral("80-12345-6"));
    execute(*slip, true);
    refresh(*slip, true);
    slip->ChooseCountry(QStringLiteral("DE"));
    // Without the template flag, the same account and country offer three currencies.
    EXPECT_GT(slip->listCodes(QStringLiteral("cbosCurrency")).size(), 100);
    slip->ChooseCurrency(QStringLiteral("USD"));
    // On an ordinary payment a foreign amount currency locks this box, as the test of the lists
    // shows for EUR.
    EXPECT_TRUE(slip->combo(QStringLiteral("cbosCurrencyRecipient"))->isEnabled());

    // Viewing a stored payment: choosing the account changes no currency.
    auto view = std::make_unique<ctlAUS>();
    view->SetStandaloneDebPost(false);
    view->SetStandaloneAccountNr(QStringLiteral("CH4700230000123456789"));
    execute(*view, false, 2);
    // Set between execute and refresh, and different from the account's own EUR. If refresh
    // applied the default while viewing, the stored GBP would be replaced by EUR.
    view->combo(QStringLiteral("cbosCurrency"))->setEditText(QStringLiteral("GBP"));
    refresh(*view, false);
    EXPECT_EQ(view->combo(QStringLiteral("cbosCurrency"))->currentText(), QStringLiteral("GBP"));
}

// Every slip box that names a bank by its BIC takes only a code of a BIC's shape: four letters
// for the bank, two for the country, two letters or digits for the place and optionally three
// for the branch. A code of another shape would become a bank row.
TEST(BankSlipBICTest, EveryBoxTakingABICRefusesACodeOfAnotherShape) {
    // Adds a French beneficiary with a postal payment 40 to it, and payment 50, a transfer whose
    // sub type 172 puts the SWIFT code into the clearing box.
    const QString stored =
        QStringLiteral("INSERT INTO Creditors (CRE_Id, CRE_ClientId, CRE_BankId, "
                       "CRE_BankAccountNr, CRE_Name, CRE_City, CRE_Foreign) VALUES "
                       "(30, 1, 11, 'FR7630006000011234567890189', 'Jean Blanc', 'Lyon', -1);"
                       "INSERT INTO Payments (PAY_Id, PAY_DebitorId, PAY_CreditorId, "
                       "PAY_CountryCode, PAY_CurrencyCode, PAY_CurrencyCodeRecipient, PAY_Type, "
                       "PAY_SubType, PAY_State, PAY_AmountCHF, PAY_AmountFC, PAY_AmountInCHF) "
                       "VALUES (40, 1, 30, 'FR', 'EUR', 'EUR', 4, 144, 1, 0, 250, 0);"
                       "INSERT INTO Payments (PAY_Id, PAY_DebitorId, PAY_CreditorId, "
                       "PAY_CurrencyCode, PAY_Type, PAY_SubType, PAY_State, PAY_AmountCHF, "
                       "PAY_AmountInCHF) VALUES (50, 1, 2, 'CHF', 7, 172, 1, 75, -1);");
    const struct {
        const char* name;
        const char* box;
        // A function instead of a ready slip, because a new one is built on the new session of
        // each case. The lambdas name the return type so that pointers to different slip classes
        // convert to the common base.
        std::function<std::unique_ptr<BankSlipBase>(SlipSession&)> open;
    } slips[] = {
        {"foreign payment from a bank account, SWIFT box", "txtBNK_SWIFT",
         [](SlipSession&) -> std::unique_ptr<BankSlipBase> {
             auto slip = newForeign(false, QStringLiteral("CH4700230000123456789"));
             slip->SetSwift(true);
             // The remaining boxes are filled so that the code alone decides between passing and
             // being refused.
             type(*slip, "txtPAY_Amount", QStringLiteral("100"));
             type(*slip, "txtCRE_AccountNr", QStringLiteral("NL91ABNA0417164300"));
             type(*slip, "txtCRE_Name", QStringLiteral("Neue Firma"));
             type(*slip, "txtCRE_Location", QStringLiteral("London"));
             return slip;
         }},
        {"foreign payment from a postal account, code in the clearing box", "txtBNK_ClearingNr",
         [](SlipSession& s) -> std::unique_ptr<BankSlipBase> {
             auto slip = newForeign(true, QStringLiteral("80-12345-6"));
             // Loading payment 40 brings its kind 144, under which the clearing box takes a BIC.
             load(*slip, s.paymentRow(40));
             type(*slip, "txtBNK_Name", QStringLiteral("Banque de Lyon"));
             type(*slip, "txtBNK_Location", QStringLiteral("Lyon"));
             return slip;
         }},
        {"bank transfer to a bank named by its code", "txtBNK_ClearingNr",
         [](SlipSession& s) -> std::unique_ptr<BankSlipBase> {
             auto slip = newTransfer();
             // Payment 50 switches the slip to variant 72; a new transfer would expect a clearing
             // number in this box.
             load(*slip, s.paymentRow(50));
             return slip;
         }},
    };
    // DEUTDE2H passes because the place may contain a digit: DEUT, DE, 2H. DEUT1EFF has a digit in
    // the country and DEU1DEFF one in the bank part. DEUTDE and BNPAFR end before the place, and
    // DEUTDEFF5 has nine characters although a branch needs three.
    const struct {
        const char* code;
        bool taken;
    } cases[] = {
        {"DEUTDEFF", true},  {"BNPAFRPPXXX", true}, {"DEUTDE2H", true},
        {"DEUT1EFF", false}, {"DEUTDE", false},     {"BNPA1RPPXXX", false},
        {"BNPAFR", false},   {"DEUTDEFF5", false},  {"DEU1DEFF", false},
    };
    for (const auto& slipRow : slips) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(slipRow.name) + ": " + c.code);
            SlipSession s(modResourceString::LanguageGerman, stored);
            auto slip = slipRow.open(s);
            // Entered through setText, so a code with letters reaches the check whatever keys the
            // box would accept.
            type(*slip, slipRow.box, QString::fromLatin1(c.code));
            // Taken once the slip is filled, so a difference later can only come from
            // ValidatePayment.
            const long banks = s.count(QStringLiteral("SELECT COUNT(*) FROM Banks"));
            ScopedMessageAnswers answers;
            EXPECT_EQ(slip->ValidatePayment(), c.taken);
            if (c.taken) {
                EXPECT_EQ(answers.count(), 0)
                    << (answers.count() ? answers.last().prompt.toStdString() : std::string());
                continue;
            }
            EXPECT_EQ(answers.count(), 1);
            // last() needs a recorded message. Going on with the next case instead of asserting
            // keeps the remaining combinations running.
            if (answers.count() != 1)
                continue;
            const QString prompt = answers.last().prompt;
            // The slips don't all use the same text for a refused code, so either of the two is
            // accepted.
            EXPECT_TRUE(prompt == modResourceString::GetResText(1727) ||
                        prompt == modResourceString::GetResText(22169))
                << prompt.toStdString();
            // A refused code must not leave a bank behind in the list.
            EXPECT_EQ(s.count(QStringLiteral("SELECT COUNT(*) FROM Banks")), banks);
        }
    }
}
