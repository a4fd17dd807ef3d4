#include "FPayFrame.h"
#include "FrenchTypography.h"

#include "JetRecordset.h"
#include "MHelp.h"
#include "PayEntryControl.h"
#include "ScopedMessageAnswers.h"
#include "ShownWindows.h"
#include "SlipControls.h"
#include "TestDatabase.h"
#include "clsDatabase.h"
#include "modGlobal.h"
#include "modGlobalPayments.h"
#include "modGlobalSession.h"
#include "modRegistryApp.h"
#include "modResourceString.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest/QTest>

#include <QTableView>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {
// Looks the text up in the language set last, which is German after SetUp.
QString res(int16_t n) {
    return modResourceString::GetResText(n);
}

using Recordset = std::shared_ptr<JetRecordset>;

// A slip that records the dialog's calls and reports every change of its one box.
class StandInSlip : public PayEntryControl {
public:
    explicit StandInSlip(QWidget* parent, int16_t payType)
        : PayEntryControl(parent), type(payType) {
        resize(400, 200);
        box = new QLineEdit(this);
        box->setObjectName("txtPAY_Amount");
        // textEdited follows typing only, not setText or clear. Clear and LoadPayment can
        // therefore change the box without raising the flag, while a test that fills the box must
        // emit the signal itself.
        connect(box, &QLineEdit::textEdited, this, [this] { Host()->SetDataEntered(true); });
    }
    void Execute(Recordset&, int16_t& mode, Recordset&, bool& ptm) override {
        // The flag is written as a number, so a new payment gives "Execute(0,0)", the text the
        // kind switch test searches for.
        calls << QStringLiteral("Execute(%1,%2)").arg(mode).arg(ptm);
    }
    void RefreshControl(bool& post) override {
        calls << QStringLiteral("RefreshControl(%1)").arg(post);
    }
    void Clear() override {
        calls << "Clear";
        box->clear();
        // The host's flag is lowered after the box is emptied, since the dialog learns of entries
        // through this flag alone.
        Host()->SetDataEntered(false);
    }
    void LoadPayment(Recordset& rs) override {
        calls << "LoadPayment";
        box->setText(rs->Value("PAY_AmountCHF").toString());
        Host()->SetDataEntered(false);
    }
    // An empty box is the one invalid entry, which lets a test choose whether a save can go ahead.
    bool ValidatePayment() override { return !box->text().isEmpty(); }
    bool SavePayment(Recordset& row) override {
        row->SetValue("PAY_Type", int64_t(type));
        // Type 2 gives 21 here. PaymentSave::SaveEntry keeps the last two digits and puts 100 or
        // 200 before them, so the row ends up with 121 or 221.
        row->SetValue("PAY_subType", int64_t(type * 10 + 1));
        row->SetValue("PAY_AmountCHF", Variant(Currency::fromUnits(box->text().toLongLong())));
        return true;
    }
    void ShowDebitor(Recordset&) override { calls << "ShowDebitor"; }
    void ShowCodeline(bool on) override { calls << QStringLiteral("ShowCodeline(%1)").arg(on); }

    int16_t type;
    QLineEdit* box = nullptr;
    // Kept in call order, because a test checks which call came before which.
    QStringList calls;
};

class FPayFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const SlipControls::SlipKind& kind : SlipControls::Kinds()) {
            // The factory outlives this loop, so it captures a copy of the number and not the
            // loop's reference.
            const int16_t type = kind.PayType;
            SlipControls::RegisterSlipControl(
                kind.ProgId, [type](QWidget* parent) { return new StandInSlip(parent, type); });
        }
        // GoogleTest reports the exception as a fatal failure of SetUp, so the test body does not
        // run without a database.
        if (!db.Initialize(data.path(), QString(), "admin", QString(), true, false) ||
            !db.OpenDatabase(true, false, true))
            throw std::runtime_error("database not opened");
        // Session state is global and could carry over from an earlier test, so it is reset before
        // this test's database and client are set.
        modGlobal::ResetSession();
        modGlobal::forgetDebitAccounts();
        modGlobal::SetDatabase(&db);
        modGlobal::SetCurrentClient(1, "Muster AG");
        modResourceString::SetLanguage(modResourceString::LanguageGerman);
        ASSERT_TRUE(modGlobal::RebuildUserDebitors(0));
        // The join supplies USD_AccountNr beside the payment's own columns. The order by PAY_Id is
        // relied on: MoveFirst must reach payment 1 and the next row payment 2.
        ASSERT_TRUE(db.OpenRecordset(payments,
                                     "SELECT Payments.*, UserDebitors.USD_AccountNr FROM Payments "
                                     "INNER JOIN UserDebitors ON PAY_DebitorId = USD_DebitorId "
                                     "ORDER BY PAY_Id",
                                     2));
    }
    // The slip registrations and the session outlive the fixture object, so both are undone here.
    void TearDown() override {
        for (const SlipControls::SlipKind& kind : SlipControls::Kinds())
            SlipControls::UnregisterSlipControl(kind.ProgId);
        modGlobal::ResetSession();
    }
    // Gives null when no slip is hosted. Ask again after a change of kind, because the dialog then
    // hosts a new control.
    StandInSlip* slip(FPayFrame& f) { return dynamic_cast<StandInSlip*>(f.PayEntry()); }
    // Returns the first field of the first row, so it also serves to read an id or a type. A
    // failed query or an empty result gives -1, which no row count can be.
    long count(const QString& sql) {
        Recordset r;
        if (!db.OpenRecordset(r, sql, 4) || r->IsEOF())
            return -1;
        return long(r->Value(0).toLong());
    }

    // The members are destroyed in reverse order: the recordset first, then the database, and the
    // fixture data under them last.
    TestDatabase data{TestDatabase::basicFixture()};
    clsDatabase db;
    Recordset payments;
};

TEST_F(FPayFrameTest, ModesShowTheirTitleAndButtons) {
    const struct {
        int16_t mode;
        bool ptm;
        QString title;
        bool ok, next, clear, help, toolbar;
        QString cancel;
    } cases[] = {
        {0, false, res(206), true, true, true, true, true, res(11)},
        {0, true, res(209), true, true, true, true, true, res(11)},
        {1, false, res(207), true, false, false, true, false, res(11)},
        {2, false, res(208), false, false, false, false, false, res(12)},
        {4, false, res(208), false, false, false, false, false, res(12)},
    };
    for (const auto& c : cases) {
        // The trace number joins both values: mode 0 with the template flag shows as 1, mode 1
        // without it as 10.
        SCOPED_TRACE(c.mode * 10 + c.ptm);
        payments->MoveFirst(); // payment 1: a bank cheque of the bank account
        FPayFrame f;
        Recordset templates;
        ScopedMessageAnswers answers;
        ASSERT_TRUE(f.Load(payments, c.mode, templates, c.ptm));
        // Only the start is compared; the name of the slip kind follows the dash.
        EXPECT_TRUE(f.windowTitle().startsWith(c.title + " - ")) << f.windowTitle().toStdString();
        // The dialog is never shown in this test, so isVisible would be false throughout;
        // isVisibleTo tells whether the button would appear with the dialog.
        EXPECT_EQ(f.cmdOk()->isVisibleTo(&f), c.ok);
        EXPECT_EQ(f.cmdNext()->isVisibleTo(&f), c.next);
        EXPECT_EQ(f.cmdClear()->isVisibleTo(&f), c.clear);
        EXPECT_EQ(f.cmdHelp()->isVisibleTo(&f), c.help);
        EXPECT_EQ(f.fraToolbar()->isVisibleTo(&f), c.toolbar);
        EXPECT_EQ(f.cmdCancel()->text(), c.cancel);
        // Modes 2 and 4 only display a payment: the slip and the account list are locked, and the
        // closing button becomes the default.
        const bool view = c.mode == 2 || c.mode == 4;
        EXPECT_EQ(f.cmdCancel()->isDefault(), view);
        EXPECT_EQ(f.PayEntry()->Enabled(), !view);
        EXPECT_EQ(f.cbosUSDAccountNr()->isEnabled(), !view);
        if (c.mode != 0) {
            // the stored kind is hosted and shows the row
            EXPECT_EQ(f.PayTypeTag(), "BAC");
            EXPECT_TRUE(slip(f)->calls.contains("LoadPayment"));
            // The toolbar's left edge lies at or beyond the dialog's width, so the window ends
            // before the toolbar begins.
            EXPECT_LT(f.width(), f.fraToolbar()->x() + 1);
        }
    }
}

TEST_F(FPayFrameTest, KindSwitchAsksBeforeDroppingEntries) {
    FPayFrame f;
    Recordset none;
    ScopedMessageAnswers answers;
    ASSERT_TRUE(f.Load(payments, 0, none, false));
    const long before = count("SELECT COUNT(*) FROM Payments");
    ASSERT_EQ(f.PayTypeTag(), "ESR");
    StandInSlip* first = slip(f);
    first->box->setText("125");
    emit first->box->textEdited("125");
    ASSERT_TRUE(f.DataEntered());

    // Cancel: the blue slip stays with its entry and its button is pressed again.
    answers.queue(MQLGlobal::vbCancel);
    f.optPayType("ZA")->click();
    ASSERT_EQ(answers.count(), 1);
    EXPECT_EQ(answers.last().prompt, res(1559));
    EXPECT_EQ(answers.last().title, res(1430));
    EXPECT_EQ(f.PayTypeTag(), "ESR");
    // The pointer is compared, not just the kind: a rebuilt control would have lost the entry.
    EXPECT_EQ(slip(f), first);
    EXPECT_EQ(first->box->text(), "125");
    EXPECT_TRUE(f.optPayType("ESR")->isChecked());

    // No: the new kind comes with a fresh control, in the order the slips rely on.
    answers.queue(MQLGlobal::vbNo);
    f.optPayType("ES")->click();
    EXPECT_EQ(f.PayTypeTag(), "ES");
    // The control has been replaced, so first is not used from here on.
    ASSERT_NE(slip(f), nullptr);
    EXPECT_TRUE(slip(f)->box->text().isEmpty());
    EXPECT_FALSE(f.DataEntered());
    const QStringList calls = slip(f)->calls;
    ASSERT_GE(calls.size(), 3);
    EXPECT_EQ(calls.indexOf("ShowDebitor") < calls.indexOf("Execute(0,0)"), true);
    // "RefreshControl" has 14 characters; the cut drops the argument, which does not matter here.
    EXPECT_EQ(calls.last().left(14), "RefreshControl");
    EXPECT_TRUE(f.windowTitle().endsWith(" - " + res(1380)));
    EXPECT_EQ(count("SELECT COUNT(*) FROM Payments"), before); // nothing saved on No
}

TEST_F(FPayFrameTest, KindSwitchWithYesSavesFirst) {
    FPayFrame f;
    Recordset none;
    ScopedMessageAnswers answers;
    ASSERT_TRUE(f.Load(payments, 0, none, false));
    const long before = count("SELECT COUNT(*) FROM Payments");
    // Filling the box alone leaves the dialog unaware of an entry, and the switch would then ask
    // nothing; the signal on the next line marks the entry.
    slip(f)->box->setText("40");
    emit slip(f)->box->textEdited("40");
    answers.queue(MQLGlobal::vbYes);
    f.optPayType("ZA")->click();
    EXPECT_EQ(f.PayTypeTag(), "ZA");
    EXPECT_EQ(count("SELECT COUNT(*) FROM Payments"), before + 1);
    // With descending ids the first row is the payment just saved, so this reads the type written
    // by the slip that was hosted before the switch.
    EXPECT_EQ(count("SELECT PAY_Type FROM Payments ORDER BY PAY_Id DESC"), 2);
    // The result is already 1 while the dialog is still open: one save is enough, whatever
    // follows.
    EXPECT_EQ(f.Result(), 1);
}

TEST_F(FPayFrameTest, PostalAccountOffersNoBankOnlyKinds) {
    // The last kind was a bank cheque and the last account a postal one.
    ASSERT_TRUE(modRegistryApp::SetRegString("Options\\FPayFrame", "LastPayType", "BAC"));
    Recordset debitors;
    ASSERT_TRUE(
        db.OpenRecordset(debitors, "SELECT * FROM UserDebitors WHERE USD_DebitorId = 1", 4));
    // Makes postal account 1 the preset one. It conflicts with the remembered cheque kind, and the
    // dialog must then fall back to "ESR".
    modGlobal::RememberDebitAccount(debitors);
    FPayFrame f;
    Recordset none;
    ScopedMessageAnswers answers;
    ASSERT_TRUE(f.Load(payments, 0, none, false));
    f.show();
    EXPECT_EQ(f.PayTypeTag(), "ESR");
    EXPECT_FALSE(f.optPayType("BAC")->isEnabled());
    EXPECT_FALSE(f.chkPAY_Salary()->isVisibleTo(&f));
    EXPECT_EQ(f.lblUSDAccountNr()->text(), res(197) + " (" + res(1385) + "):");
    // The account list's columns show their texts whole, an IBAN too.
    auto* accounts = static_cast<QTableView*>(f.cbosUSDAccountNr()->view());
    // The comparison is strict, so a column exactly as wide as its text fails: the cell needs some
    // room around it.
    for (int row = 0; row < accounts->model()->rowCount(); ++row) {
        for (int column = 0; column < 3; ++column) {
            const QString shown = accounts->model()->index(row, column).data().toString();
            EXPECT_GT(accounts->columnWidth(column), accounts->fontMetrics().horizontalAdvance(shown))
                << shown.toStdString();
        }
    }
    // A bank account offers the cheque again, and a bank cheque stays hosted with it.
    f.cbosUSDAccountNr()->setCurrentIndex(f.cbosUSDAccountNr()->findData("CH2300700110012345678"));
    // setCurrentIndex from code does not emit activated, so the step that a user's choice would
    // trigger is called by hand.
    f.SelectDebitAccount(f.cbosUSDAccountNrText());
    EXPECT_TRUE(f.optPayType("BAC")->isEnabled());
    f.optPayType("BAC")->click();
    // Choosing a bank account again must not push the cheque out, since that kind is allowed with
    // it.
    f.SelectDebitAccount(f.cbosUSDAccountNrText());
    EXPECT_EQ(f.PayTypeTag(), "BAC");
    f.optPayType("BANK")->click();
    EXPECT_TRUE(f.chkPAY_Salary()->isVisibleTo(&f));
    // Nothing was typed, so none of the changes of kind had a reason to ask.
    EXPECT_EQ(answers.count(), 0);
    f.done(0);
}

TEST_F(FPayFrameTest, PlacementIsKeptOnTheScreen) {
    const struct {
        std::optional<qint32> stored;
        int expected;
    } cases[] = {{std::nullopt, 200}, {-5, 0}, {1000, 0}, {1200, 0}, {999, 999}, {0, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(FPayFrame::PlacementOf(c.stored, 1000, 600), c.expected)
            << (c.stored ? *c.stored : -99999);

    // One value outside the screen and one inside: the left edge must be corrected to 0 while the
    // top stays at 40.
    ASSERT_TRUE(modRegistryApp::SetRegLong("Options\\FPayFrame", "Window Left", -5));
    ASSERT_TRUE(modRegistryApp::SetRegLong("Options\\FPayFrame", "Window Top", 40));
    {
        FPayFrame f;
        Recordset none;
        ScopedMessageAnswers answers;
        ASSERT_TRUE(f.Load(payments, 0, none, false));
        EXPECT_EQ(f.x(), 0);
        EXPECT_EQ(f.y(), 40);
        f.optPayType("ZA")->click();
        // A position other than the loaded one, so the check below can tell a stored value from a
        // leftover.
        f.move(30, 50);
        f.done(0);
    }
    // Starts at a value the dialog cannot have stored here, so a read that changes nothing cannot
    // pass for 30.
    qint32 left = -1;
    QString last;
    ASSERT_TRUE(modRegistryApp::GetRegLong("Options\\FPayFrame", "Window Left", left));
    ASSERT_TRUE(modRegistryApp::GetRegString("Options\\FPayFrame", "LastPayType", last));
    EXPECT_EQ(left, 30);
    EXPECT_EQ(last, "ZA");
}

TEST_F(FPayFrameTest, NoDebitAccountStopsTheLoad) {
    ASSERT_TRUE(db.Execute("DELETE FROM UserDebitors"));
    FPayFrame f;
    Recordset none;
    ScopedMessageAnswers answers;
    EXPECT_FALSE(f.Load(payments, 0, none, false));
    ASSERT_EQ(answers.count(), 1);
    EXPECT_EQ(answers.last().title, "Internal Error");
    EXPECT_EQ(answers.last().prompt, "No Authorisations for Debitors.");
    // Load gave up before it hosted a slip, so callers cannot count on a control after a false
    // result.
    EXPECT_EQ(f.PayEntry(), nullptr);
}

TEST_F(FPayFrameTest, NewAndNextClearTheSlip) {
    FPayFrame f;
    Recordset none;
    ScopedMessageAnswers answers;
    ASSERT_TRUE(f.Load(payments, 0, none, false));
    const long before = count("SELECT COUNT(*) FROM Payments");
    // The pointer stays good for the whole test: clearing and "next" empty the same control,
    // unlike a change of kind, which replaces it.
    StandInSlip* s = slip(f);
    s->box->setText("70");
    emit s->box->textEdited("70");
    f.cbosBookingText()->setEditText("Miete");

    // Two answers in turn: Cancel keeps the entry, No drops it together with the booking text and
    // saves nothing.
    answers.queue(MQLGlobal::vbCancel);
    f.cmdClear()->click();
    EXPECT_EQ(s->box->text(), "70");
    answers.queue(MQLGlobal::vbNo);
    f.cmdClear()->click();
    EXPECT_EQ(s->box->text(), "");
    EXPECT_EQ(f.cbosBookingText()->currentText(), "");
    EXPECT_EQ(count("SELECT COUNT(*) FROM Payments"), before);

    s->box->setText("80");
    emit s->box->textEdited("80");
    f.cmdNext()->click();
    EXPECT_EQ(count("SELECT COUNT(*) FROM Payments"), before + 1);
    EXPECT_EQ(s->box->text(), "");
    EXPECT_FALSE(f.DataEntered());
    // Still the two questions from the clear button: "next" saves without asking.
    EXPECT_EQ(answers.count(), 2);
}

TEST_F(FPayFrameTest, TabStopsSwitchOffAndBack) {
    FPayFrame f;
    Recordset none;
    ScopedMessageAnswers answers;
    ASSERT_TRUE(f.Load(payments, 0, none, false));
    // The tab stops are switched through the host interface, the way a slip reaches the dialog.
    PayEntryHost& host = f;
    host.SetDialogTabStops(false);
    // A focus policy is a set of flags; only the Tab bit is tested, so a control may still take
    // focus by click.
    EXPECT_FALSE(f.cmdOk()->focusPolicy() & Qt::TabFocus);
    EXPECT_FALSE(f.txtPAYDueDate()->focusPolicy() & Qt::TabFocus);
    EXPECT_TRUE(slip(f)->box->focusPolicy() & Qt::TabFocus); // the slip's own stay
    host.SetDialogTabStops(true);
    EXPECT_TRUE(f.cmdOk()->focusPolicy() & Qt::TabFocus);
    EXPECT_TRUE(f.txtPAYDueDate()->focusPolicy() & Qt::TabFocus);
}

// Every caption of the dialog fits its control in each language; the window is written out
// for review with the debit-account list open.
TEST_F(FPayFrameTest, CaptionsFitInEveryLanguage) {
    // Saving an image does not create directories, so the path must exist first.
    QDir().mkpath(QL_SCREENSHOT_DIR);
    const struct {
        int16_t language;
        const char* file;
    } cases[] = {{modResourceString::LanguageGerman, "FPayFrame_new_de.png"},
                 {modResourceString::LanguageFrench, "FPayFrame_new_fr.png"},
                 {modResourceString::LanguageItalian, "FPayFrame_new_it.png"},
                 {modResourceString::LanguageEnglish, "FPayFrame_new_en.png"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // Set before the dialog is built, so that its captions are made in this language.
        modResourceString::SetLanguage(c.language);
        FPayFrame f;
        Recordset none;
        ScopedMessageAnswers answers;
        ASSERT_TRUE(f.Load(payments, 0, none, false));
        f.show();
        f.optPayType("BANK")->click(); // shows the salary flag as well
        f.cbosUSDAccountNr()->setCurrentIndex(
            f.cbosUSDAccountNr()->findData("CH2300700110012345678"));
        f.SelectDebitAccount(f.cbosUSDAccountNrText());
        for (QWidget* w : f.findChildren<QWidget*>()) {
            if (!w->isVisibleTo(&f) || f.PayEntry()->isAncestorOf(w))
                continue;
            // the caption's own width against the room the control gives it
            if (auto* label = qobject_cast<QLabel*>(w)) {
                EXPECT_LE(w->sizeHint().width(), w->width()) << w->objectName().toStdString();
                // Captions composed here follow French typography as the table's texts do.
                if (c.language == modResourceString::LanguageFrench)
                    EXPECT_TRUE(frenchtypography::Faults(label->text()).isEmpty())
                        << w->objectName().toStdString() << ": " << label->text().toStdString();
            } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
                // A check box also needs room for its indicator, so it is given more than a plain
                // button.
                const int box = qobject_cast<QCheckBox*>(w) ? 24 : 6;
                // The ampersand marks the shortcut letter and is not drawn, so it must not count
                // towards the width.
                EXPECT_LE(b->fontMetrics().horizontalAdvance(b->text().remove('&')) + box,
                          b->width())
                    << w->objectName().toStdString();
            }
        }
        QComboBox* account = f.cbosUSDAccountNr();
        // The bank account chosen above is measured with 30 pixels to spare beside its text.
        EXPECT_LE(account->fontMetrics().horizontalAdvance(account->currentText()) + 30,
                  account->width());
        EXPECT_TRUE(f.grab().save(QString(QL_SCREENSHOT_DIR) + "/" + c.file));
        f.done(0);
    }
    // The language is global, so German is put back for whatever runs next in the process.
    modResourceString::SetLanguage(modResourceString::LanguageGerman);
}

TEST_F(FPayFrameTest, HelpFollowsTheHostedSlip) {
    FPayFrame f;
    Recordset none;
    ScopedMessageAnswers answers;
    ASSERT_TRUE(f.Load(payments, 0, none, false));
    // The button reports the dialog's topic. After the slip sets 1201 the same button reports that
    // number, so it follows the dialog and holds no fixed topic of its own.
    EXPECT_EQ(MHelp::HelpContextOf(f.cmdOk()), 20800);
    EXPECT_FALSE(MHelp::HelpPagePath(MHelp::GetHelpFile(7, QString(), 0, false), 20800).isEmpty());
    PayEntryHost& host = f;
    host.SetHelpContextID(1201); // a slip's topic for a postal account
    EXPECT_EQ(f.HelpContextID(), 1201);
    EXPECT_EQ(MHelp::HelpContextOf(f.cmdOk()), 1201);
}

// Execute waits for the dialog in every mode; the caller stays disabled while a new-mode
// dialog is open and is enabled again afterwards.
TEST_F(FPayFrameTest, ExecuteReturnsWhenTheDialogCloses) {
    const struct {
        int16_t mode;
        bool save;
        // 1 means that something was saved, 2 that the dialog was closed without a save.
        int result;
    } cases[] = {{0, false, 2}, {0, true, 1}, {2, false, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode * 10 + c.save);
        QWidget caller;
        caller.show();
        // The caller is the parent and would delete the dialog with itself; the explicit delete at
        // the end of the round comes first and takes it out of the caller's children.
        auto* f = new FPayFrame(&caller);
        bool callerDisabled = false;
        ScopedMessageAnswers answers;
        // Execute does not return until the dialog closes, so the closing click has to come from a
        // callback that runs when a window is shown. Windows other than the dialog are ignored.
        ShownWindows shown([&](QWidget* window) {
            if (window != f)
                return;
            callerDisabled = !caller.isEnabled();
            if (c.save) {
                auto* s = dynamic_cast<StandInSlip*>(f->PayEntry());
                // No textEdited is emitted: OK must save even if the dialog was never told of an
                // entry.
                s->box->setText("15");
                f->cmdOk()->click();
            } else {
                f->cmdCancel()->click();
            }
        });
        payments->MoveFirst();
        Recordset none;
        EXPECT_EQ(f->Execute(payments, c.mode, none, false), c.result);
        // Only the new mode locks the caller; the flag was taken while the dialog was open.
        EXPECT_EQ(callerDisabled, c.mode == 0);
        EXPECT_TRUE(caller.isEnabled());
        EXPECT_FALSE(f->isVisible());
        delete f;
    }
}

TEST_F(FPayFrameTest, AnIbanIsShownInGroupsOfFourAndChoosingItFindsTheAccount) {
    // Reads the id of the account and not a count; -1 would mean that the fixture lacks it.
    long bankAccount = count("SELECT USD_DebitorId FROM UserDebitors WHERE "
                             "USD_AccountNr = 'CH2300700110012345678'");
    ASSERT_GT(bankAccount, 0);
    FPayFrame f;
    Recordset none;
    ScopedMessageAnswers answers;
    ASSERT_TRUE(f.Load(payments, 0, none, false));
    f.show();
    QComboBox* box = f.cbosUSDAccountNr();
    QStringList shown;
    for (int row = 0; row < box->count(); ++row)
        shown << box->itemText(row);
    // The 21 characters give five groups of four and a single one at the end. The postal number is
    // no IBAN and keeps its own form.
    EXPECT_TRUE(shown.contains("CH23 0070 0110 0123 4567 8")) << shown.join(" | ").toStdString();
    EXPECT_TRUE(shown.contains("80-12345-6")) << shown.join(" | ").toStdString();
    // The user picks the grouped line: the program's own handler finds the account.
    const int row = int(shown.indexOf("CH23 0070 0110 0123 4567 8"));
    box->setCurrentIndex(row);
    emit box->activated(row);
    EXPECT_EQ(answers.count(), 0);
    EXPECT_EQ(f.DebitAccountId(), bankAccount);
    // False for a bank account, true for a postal one.
    EXPECT_FALSE(f.DebPost().toBool());
    // The slips and everything stored see the number as it is kept.
    EXPECT_EQ(f.cbosUSDAccountNrText(), "CH2300700110012345678");
    // A payment of that account, after one of another account, shows its line again.
    box->setCurrentIndex(int(shown.indexOf("80-12345-6")));
    payments->MoveFirst();
    // Stops at the first payment of the bank account, or at the end, which the assertion below
    // catches before the row is used.
    while (!payments->IsEOF() &&
           payments->Value("USD_AccountNr").toString() != "CH2300700110012345678")
        payments->MoveNext();
    ASSERT_FALSE(payments->IsEOF());
    // With false the row is loaded as a payment and brings its own account along; with true, as a
    // template copy, the dialog keeps the account it has.
    f.LoadPayment(payments, false);
    EXPECT_EQ(box->currentText(), "CH23 0070 0110 0123 4567 8");
    EXPECT_EQ(f.cbosUSDAccountNrText(), "CH2300700110012345678");
    f.done(0);
}

TEST_F(FPayFrameTest, UnknownAccountTextKeepsTheAccount) {
    FPayFrame f;
    Recordset none;
    ScopedMessageAnswers answers;
    ASSERT_TRUE(f.Load(payments, 0, none, false));
    f.SelectDebitAccount("80-12345-6");
    ASSERT_EQ(f.DebitAccountId(), 1);
    // An unknown number brings a message and changes nothing: the id and the postal flag must both
    // still be those of account 1.
    f.SelectDebitAccount("99-99999-9");
    ASSERT_EQ(answers.count(), 1);
    EXPECT_EQ(answers.last().prompt, "Wrong AccountNr.");
    EXPECT_EQ(answers.last().title, "Internal Error");
    EXPECT_EQ(f.DebitAccountId(), 1);
    EXPECT_TRUE(f.DebPost().toBool());
}

TEST_F(FPayFrameTest, TemplateModeChoosesTheAccountKindOnly) {
    Recordset templates;
    ASSERT_TRUE(db.OpenRecordset(templates, "SELECT * FROM PmntTemplates", 2));
    FPayFrame f;
    ScopedMessageAnswers answers;
    ASSERT_TRUE(f.Load(payments, 0, templates, true));
    EXPECT_FALSE(f.txtPAYDueDate()->isVisibleTo(&f));
    EXPECT_FALSE(f.chkPTM()->isVisibleTo(&f));
    // The list holds two kinds of account here instead of the accounts themselves; the second
    // entry is the postal kind.
    ASSERT_EQ(f.cbosUSDAccountNr()->count(), 2);
    EXPECT_EQ(f.cbosUSDAccountNr()->currentText(), res(1053));
    f.cbosUSDAccountNr()->setCurrentIndex(1);
    f.SelectDebitAccount(f.cbosUSDAccountNr()->currentText());
    EXPECT_TRUE(f.DebPost().toBool());
    EXPECT_FALSE(f.optPayType("BAC")->isEnabled());
    // No single account belongs to a template, so the id stays 0.
    EXPECT_EQ(f.DebitAccountId(), 0);
    EXPECT_EQ(answers.count(), 0);
}

TEST_F(FPayFrameTest, TemplateCopyKeepsAccountAndDueDate) {
    FPayFrame f;
    Recordset none;
    ScopedMessageAnswers answers;
    ASSERT_TRUE(f.Load(payments, 0, none, false));
    // The account and date are set first, so that the copy has something it could wrongly
    // overwrite.
    f.SelectDebitAccount("80-12345-6");
    f.txtPAYDueDate()->setText("01.02.2030");
    // payment 2 (postal instruction of the postal account) as if it were a template
    payments->MoveFirst();
    payments->MoveNext();
    ASSERT_EQ(payments->Value("PAY_Id").toLong(), 2);
    f.LoadPayment(payments, true);
    EXPECT_EQ(f.PayTypeTag(), "ZA");
    EXPECT_EQ(f.cbosUSDAccountNr()->currentText(), "80-12345-6");
    EXPECT_EQ(f.txtPAYDueDate()->text(), "01.02.2030");
    EXPECT_TRUE(slip(f)->calls.contains("LoadPayment"));
    // Values that come from a template do not count as typed, so a later change of kind would not
    // ask about them.
    EXPECT_FALSE(f.DataEntered());
}

// Leaving the due date checks it, except towards the calendar, "Neu", "Schliessen" and "Hilfe".
TEST_F(FPayFrameTest, LeavingThePastDueDateIsRefused) {
    FPayFrame f;
    Recordset none;
    ScopedMessageAnswers answers;
    ASSERT_TRUE(f.Load(payments, 0, none, false));
    f.show();
    QApplication::setActiveWindow(&f);
    // Focus changes reach the widgets only while their window is active, so the test waits for
    // that before it moves the focus.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    const QString past = "01.01.2001";
    const struct {
        QWidget* to;
        int messages;
    } cases[] = {{f.cmdCancel(), 0}, {f.cmdClear(), 0}, {f.cbosBookingText(), 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.to->objectName().toStdString());
        // The field gets the focus before the text, so that the next setFocus really leaves a
        // field with a past date in it.
        f.txtPAYDueDate()->setFocus();
        f.txtPAYDueDate()->setText(past);
        const int before = answers.count();
        c.to->setFocus();
        // The answers add up over the cases, so only the difference belongs to this one.
        EXPECT_EQ(answers.count() - before, c.messages);
        if (c.messages) {
            EXPECT_EQ(answers.last().prompt, res(1474));
            // Once the dialog is active again after the message.
            EXPECT_TRUE(QTest::qWaitFor([&] { return f.txtPAYDueDate()->hasFocus(); }));
        }
    }
    f.done(0);
}

} // namespace
