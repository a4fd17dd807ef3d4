// The template picker beside the payment entry dialog, with the payment editing window as the
// program has it (it opens the picker's list): which templates each kind of debit account and
// slip kind sees, what Apply puts into the dialog and what the dialog then saves, the picker's
// life with the dialog's templates button, its position, and screenshots.

#include "DbResources.h"
#include "FPayFrame.h"
#include "FPaymentTemplates.h"
#include "JetDatabase.h"
#include "JetRecordset.h"
#include "ListGrid.h"
#include "PayEntryControl.h"
#include "ScopedLocaleOverride.h"
#include "ScopedMessageAnswers.h"
#include "SlipControls.h"
#include "SqliteStatement.h"
#include "TempHome.h"
#include "clsDatabase.h"
#include "clsGridView.h"
#include "frmEditPayments.h"
#include "modGlobal.h"
#include "modGlobalPayments.h"
#include "modGlobalWindows.h"
#include "modRegistryApp.h"
#include "modResourceString.h"

#include "BankSlips.h"
#include "PostalSlips.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using Recordset = std::shared_ptr<JetRecordset>;

// Templates of the demo client (creditors 1 to 7 of the demo data; debit accounts 1 postal,
// 2 bank; creditor 20 added): 1 blue, 3 red, 4 green and 7 payment order for postal accounts, 2
// domestic bank transfer for bank accounts, 5 with the sub-kind 200 of neither, 6 of another
// client.
const char* kRows = R"(
INSERT INTO UserDebitors (USD_DebitorId, USD_ClientId, USD_ContractId, USD_BankId, USD_AccountNr,
  USD_Description1, USD_Name, USD_ZIP, USD_City, USD_Right) SELECT DEB_Id, DEB_ClientId,
  DEB_ContractId, DEB_BankId, DEB_AccountNr, DEB_Description1, DEB_Name, DEB_ZIP, DEB_City, 3
  FROM Debitors WHERE DEB_ClientId = 1;
INSERT INTO Creditors (CRE_Id, CRE_ClientId, CRE_BankId, CRE_PostAccountNr, CRE_BankAccountNr,
  CRE_Name, CRE_Address1, CRE_Address2, CRE_ZIP, CRE_City, CRE_Foreign) VALUES
  (20, 1, NULL, '30-1234-8', '', 'Steuerverwaltung', '', 'Postgasse 68', 3011, 'Bern', 0);
INSERT INTO PmntTemplates (PTM_Id, PTM_ClientId, PTM_CreditorId, PTM_CountryCode, PTM_CurrencyCode,
  PTM_CurrencyCodeRecipient, PTM_Type, PTM_SubType, PTM_AmountCHF, PTM_AmountFC, PTM_AmountInCHF,
  PTM_ReferenceNr, PTM_Communication1, PTM_Communication2, PTM_Communication3,
  PTM_Communication4, PTM_Communication5, PTM_Beneficiary1, PTM_Beneficiary2,
  PTM_BookingTextId, PTM_SortCriteriaId, PTM_Salary, PTM_PersonalDelivery) VALUES
  (1, 1, 1, 'CH', 'CHF', 'CHF', 2, 102, 120, 0, -1, '', '', '', '', '', '', '', '', NULL, NULL, 0, 0),
  (2, 1, 5, 'CH', 'CHF', 'CHF', 7, 207, 1850, 0, -1, '', 'Leasing', '', '', '', '', '', '', 1, 2, 0, 0),
  (3, 1, 20, 'CH', 'CHF', 'CHF', 6, 106, 79.9, 0, -1, '', 'Rechnung 4711', 'Kunde 88', '', '', '',
   '', '', 3, 1, 0, 0),
  (4, 1, 3, 'CH', 'CHF', 'CHF', 1, 101, 10, 0, -1, '', '', '', '', '', '', '', '', NULL, NULL, 0, 0),
  (5, 1, 6, 'CH', 'CHF', 'CHF', 3, 200, 5, 0, -1, '', '', '', '', '', '', '', '', NULL, NULL, 0, 0),
  (6, 2, 20, 'CH', 'CHF', 'CHF', 6, 106, 7, 0, -1, '', '', '', '', '', '', '', '', NULL, NULL, 0, 0),
  (7, 1, 6, 'CH', 'CHF', 'CHF', 3, 103, 45.5, 0, -1, '', 'Geburtstag', '', '', '', '', '', '',
   1, 2, 0, 0);
)";

// Gives each test a fresh demo database, a session for client 1 in German and the loaded payment
// editing window. home is declared first and so destroyed last, after db, whose file lies in it. A
// fatal failure in SetUp skips the test body, but TearDown still runs.
class PaymentTemplates : public ::testing::Test {
protected:
    void SetUp() override {
        PostalSlips::RegisterPostalSlips();
        BankSlips::RegisterBankSlips();
        path = home.file(QStringLiteral("quillora.db"));
        QString error;
        ASSERT_TRUE(createDatabaseFile(path, DatabaseKind::Demo, &error)) << error.toStdString();
        ASSERT_TRUE(
            db.Initialize(path, QString(), QStringLiteral("admin"), QString(), true, false));
        ASSERT_TRUE(db.OpenDatabase(true, false, true));
        // The reset comes before the session values below are set, so that nothing from an earlier
        // test is left among them.
        modGlobal::ResetSession();
        modGlobal::SetDatabase(&db);
        modGlobal::SetCurrentClient(1, QStringLiteral("Muster AG"));
        modGlobal::SetCurrentUserIsAdministrator(true);
        modGlobal::SetClientCount(1);
        modRegistryApp::SetLanguageSetting(modResourceString::LanguageGerman);
        modResourceString::SetLanguage(modResourceString::LanguageGerman);
        modGlobal::BuildPaymentQuery();
        // The separators are fixed on top of the Swiss locale, so that expected amounts such as
        // 79.90 do not depend on the machine's settings.
        locale.setInfo(MLocale::LOCALE_STHOUSAND, QStringLiteral("'"));
        locale.setInfo(MLocale::LOCALE_SDECIMAL, QStringLiteral("."));
        // The script is cut at every semicolon, so no text inside kRows may contain one. The piece
        // after the last semicolon is just a line break, which SkipEmptyParts keeps; the trimmed
        // test drops it.
        for (const QString& statement : QString::fromUtf8(kRows).split(u';', Qt::SkipEmptyParts))
            if (!statement.trimmed().isEmpty())
                execSql(db.Database()->handle(), statement);
        // The payment editing window, which opens the picker's list.
        modGlobal::RegisterWorkWindow(modGlobal::MainWindowIndex, [] { return new QWidget; });
        // The factory loads the window before handing it over, so the payments list that
        // openDialog passes on is ready once ShowWorkWindow returns.
        modGlobal::RegisterWorkWindow(modGlobal::EditPaymentsIndex, [] {
            auto* w = new frmEditPayments;
            w->Load();
            return w;
        });
        ASSERT_TRUE(modGlobal::ShowWorkWindow(modGlobal::EditPaymentsIndex));
        // The cast gives null if the slot holds some other kind of window, and the assertion below
        // stops the test there. The window table keeps the window; this pointer is only borrowed
        // until TearDown resets the table.
        editing = qobject_cast<frmEditPayments*>(modGlobal::GetWorkWindow(1));
        ASSERT_NE(editing, nullptr);
    }
    void TearDown() override {
        for (const QString& id : {SlipControls::ProgIdPaybillRed, SlipControls::ProgIdPaybillBlue,
                                  SlipControls::ProgIdZA, SlipControls::ProgIdAUS,
                                  SlipControls::ProgIdBAC, SlipControls::ProgIdBANK})
            SlipControls::UnregisterSlipControl(id);
        // The windows go while db is still alive, since the fixture's members are destroyed only
        // after TearDown.
        modGlobal::ResetWindowTable();
        modGlobal::ResetSession();
    }

    // The ids of the listed templates in ascending order, so that expectations do not depend on
    // the grid's sort. The query delivers the template key under the name PAY_Id. Walking the rows
    // moves the picker's own recordset and leaves it on the last row, while the grid's current row
    // stays where it was.
    static QList<long> listed(FPaymentTemplates& picker) {
        QList<long> ids;
        Recordset& rs = picker.mdsPTM();
        ListGrid* grid = picker.grdsPTM();
        for (int row = 0; row < grid->Rows(); ++row) {
            rs->SetBookmark(grid->listModel()->bookmark(row));
            ids << long(rs->Value(QStringLiteral("PAY_Id")).toLong());
        }
        std::sort(ids.begin(), ids.end());
        return ids;
    }
    // The grid row of a template, or -1 when it is not listed. On success the recordset is left
    // standing on that row; otherwise it stays on the last row tried.
    static int rowOf(FPaymentTemplates& picker, long id) {
        Recordset& rs = picker.mdsPTM();
        ListGrid* grid = picker.grdsPTM();
        for (int row = 0; row < grid->Rows(); ++row) {
            rs->SetBookmark(grid->listModel()->bookmark(row));
            if (rs->Value(QStringLiteral("PAY_Id")).toLong() == id)
                return row;
        }
        return -1;
    }
    // The template of the grid's current row, 0 when there is none. The recordset is first set to
    // the grid's bookmark, because listed and rowOf may have left it on another row.
    static long currentId(FPaymentTemplates& picker) {
        Recordset& rs = picker.mdsPTM();
        const QByteArray mark = picker.grdsPTM()->Bookmark();
        if (!rs || mark.isEmpty())
            return 0;
        rs->SetBookmark(mark);
        return long(rs->Value(QStringLiteral("PAY_Id")).toLong());
    }
    // Makes a template current in the grid, as a user's selection would. The assertion leaves only
    // this helper, so after a failure the calling test goes on with the old current row.
    static void choose(FPaymentTemplates& picker, long id) {
        const int row = rowOf(picker, id);
        ASSERT_GE(row, 0) << id;
        picker.grdsPTM()->SetCurrentRow(row);
    }
    // The slip kind as decimal text from the picker's layout key, empty if nothing could be read.
    // The tests use it to see that a change of kind reached the stored layout and not just the
    // list.
    QString storedKind() {
        QString value;
        modRegistryApp::GetRegString(QStringLiteral("GridView\\FPaymentTemplates.grdsPTM"),
                                     QStringLiteral("FilterPAY_Type"), value);
        return value;
    }
    // A new payment in the entry dialog, as the editing window's Add opens it.
    void openDialog(FPayFrame& f) {
        // An empty recordset goes in here: the payment starts blank and takes its contents from a
        // template only when Apply is clicked.
        Recordset none;
        ASSERT_TRUE(f.Load(editing->mdsPayments(), 0, none, false));
        f.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    }
    QString value(const QString& sql) {
        Recordset rs;
        if (!db.OpenRecordset(rs, sql, 4) || rs->IsEOF())
            return QStringLiteral("<none>");
        const Variant v = rs->Value(0);
        return v.isNull() ? QStringLiteral("<null>") : v.toString();
    }

    TempHome home;
    QString path;
    clsDatabase db;
    ScopedLocaleOverride locale{QLocale(QLocale::German, QLocale::Switzerland)};
    frmEditPayments* editing = nullptr;
};

// A host that takes the picker's calls and nothing else.
class QuietHost : public QWidget, public PaymentTemplatesHost {
public:
    void LoadPayment(Recordset& rds, bool copy) override {
        ++loads;
        lastCopy = copy;
        // The id is read from the recordset during the call, so lastId is right only if the picker
        // has moved the recordset to the grid's current row before handing it over.
        lastId = rds ? long(rds->Value(QStringLiteral("PAY_Id")).toLong()) : 0;
    }
    void SetChkPTMValue(int v) override { ptm = v; }
    void ShowCodeline() override { ++codelines; }
    QWidget* HostWindow() override { return this; }
    int loads = 0;
    bool lastCopy = false;
    long lastId = 0;
    // Starts at -1, which is not a value the tests expect, so that a later 0 proves the call was
    // made.
    int ptm = -1;
    int codelines = 0;
};

TEST_F(PaymentTemplates, ListsTheTemplatesOfTheDebitAccountKindAndSlipKind) {
    // Declared before the picker and so destroyed after it; the picker holds a plain pointer to
    // its host.
    QuietHost host;
    FPaymentTemplates picker;
    picker.Execute(&host, true, QStringLiteral("6"));
    EXPECT_TRUE(picker.isVisible());
    EXPECT_TRUE(picker.chkFilter()->isChecked());
    EXPECT_EQ(storedKind(), QStringLiteral("6"));
    const struct {
        bool post;
        long kind;
        bool filterOn;
        QList<long> ids;
    } cases[] = {
        {true, 6, true, {3}},           // red slip: not the green one
        {true, 1, true, {4}},           // green slip
        {true, 1, false, {1, 3, 4, 7}}, // every postal kind; 200 never, other client never
        {false, 7, false, {2}},         // bank account: bank templates only
        {false, 7, true, {2}},          {false, 6, true, {}}, {true, 3, true, {7}},
    };
    // One picker goes through all cases, so the button's state carries over from one to the next.
    // With the button up and a postal account, the sub-kinds 101, 102, 103 and 106 are below 200
    // and give 1, 3, 4 and 7. For a bank account only 207 is above 200. Template 5, at exactly
    // 200, passes neither condition.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.post << ' ' << c.kind << ' ' << c.filterOn);
        picker.SetFilter(c.post, c.kind);
        // Checked before the button is touched. The fourth case arrives with the button still up
        // from the third, so this also shows that the kind is stored while it does not filter.
        EXPECT_EQ(storedKind(), QString::number(c.kind));
        // A click toggles the button, so it is made only when the carried-over state differs from
        // the one wanted.
        if (picker.chkFilter()->isChecked() != c.filterOn)
            picker.chkFilter()->click();
        EXPECT_EQ(picker.chkFilter()->isChecked(), c.filterOn);
        EXPECT_EQ(listed(picker), c.ids);
        EXPECT_EQ(picker.DebitAccountFilter(),
                  c.post ? QStringLiteral(" (PmntTemplates.PTM_SubType < 200) ")
                         : QStringLiteral(" (PmntTemplates.PTM_SubType > 200) "));
    }
    // The cells of one template.
    picker.SetFilter(true, 6);
    // Template 3 has kind 6, whose name is resource 1368. ZIP and city of creditor 20 share one
    // cell, and the stored 79.9 appears with two decimals.
    ListGridModel* model = picker.grdsPTM()->listModel();
    const int row = rowOf(picker, 3);
    EXPECT_EQ(model->index(row, 0).data().toString(), modResourceString::GetResText(1368));
    EXPECT_EQ(model->index(row, 1).data().toString(), QStringLiteral("Steuerverwaltung"));
    EXPECT_EQ(model->index(row, 2).data().toString(), QStringLiteral("3011 Bern"));
    EXPECT_EQ(model->index(row, 3).data().toString(), QStringLiteral("CHF"));
    EXPECT_EQ(model->index(row, 4).data().toString(), QStringLiteral("79.90"));
    EXPECT_EQ(model->index(row, 5).data().toString(), modResourceString::GetResText(1385));
    EXPECT_EQ(model->index(row, 8).data().toString(), QStringLiteral("30-1234-8"));
    // The filter survives the window in the layout key.
    picker.chkFilter()->click();
    picker.Unload();
    // The first picker is unloaded but not yet destroyed, so the state has to be in the store by
    // the end of Unload. The new one opens with kind 6 and still lists all four postal templates,
    // because the button comes up released.
    FPaymentTemplates again;
    again.Execute(&host, true, QStringLiteral("6"));
    EXPECT_FALSE(again.chkFilter()->isChecked()) << "the stored state, switched off before";
    EXPECT_EQ(listed(again), (QList<long>{1, 3, 4, 7}));
}

TEST_F(PaymentTemplates, ApplyHandsTheCurrentTemplateOverAndEmptyListsDoNothing) {
    QuietHost host;
    FPaymentTemplates picker;
    picker.Execute(&host, true, QStringLiteral("3"));
    // Template 7 is the only postal one of kind 3, so it is also row 0, which the double-click
    // below aims at.
    choose(picker, 7);
    picker.cmdApply()->click();
    EXPECT_EQ(host.loads, 1);
    EXPECT_TRUE(host.lastCopy);
    EXPECT_EQ(host.lastId, 7);
    EXPECT_EQ(host.ptm, 0) << "a payment from a template is not copied back unless asked";
    EXPECT_EQ(host.codelines, 1);
    EXPECT_TRUE(picker.isVisible()) << "the picker stays open for further templates";
    // A double-click applies too.
    const QRect r = picker.grdsPTM()->visualRect(picker.grdsPTM()->listModel()->index(0, 1));
    QTest::mouseClick(picker.grdsPTM()->viewport(), Qt::LeftButton, {}, r.center());
    QTest::mouseDClick(picker.grdsPTM()->viewport(), Qt::LeftButton, {}, r.center());
    // Exactly one more load for the click and double-click together: a single click only selects.
    EXPECT_EQ(host.loads, 2);
    // Nothing of the kind: Apply and header clicks do nothing.
    picker.SetFilter(false, 6);
    // The rest of the test means something only with an empty list. No template has both kind 6
    // and a sub-kind above 200.
    ASSERT_EQ(picker.grdsPTM()->Rows(), 0);
    picker.cmdApply()->click();
    // The header's signal is emitted directly, which saves working out mouse positions. Sorting an
    // empty list must not fail.
    emit picker.grdsPTM()->horizontalHeader()->sectionClicked(1);
    EXPECT_EQ(host.loads, 2);
}

TEST_F(PaymentTemplates, HeaderClickKeepsTheCurrentTemplate) {
    QuietHost host;
    FPaymentTemplates picker;
    picker.Execute(&host, true, QStringLiteral("3"));
    picker.chkFilter()->click(); // every postal template
    // Several rows are needed here: with a single one, the current template could not be lost by
    // sorting.
    ASSERT_EQ(listed(picker).size(), 4);
    choose(picker, 4);
    // Column 4 is clicked twice in a row to cover a repeated sort on the same column. Sorting may
    // move the template to another row, so it is compared by id and not by row.
    for (int column : {4, 4, 1, 0}) {
        emit picker.grdsPTM()->horizontalHeader()->sectionClicked(column);
        EXPECT_EQ(currentId(picker), 4) << column;
    }
}

TEST_F(PaymentTemplates, ApplyFillsTheEntryDialogAndTheSavedPaymentEqualsTheTemplate) {
    ScopedMessageAnswers answers;
    FPayFrame f;
    openDialog(f);
    ASSERT_TRUE(f.chkTemplates()->isVisible());
    // KindCode turns ESR into 2, and template 1 is the only postal one of that kind.
    f.SetPayType(QStringLiteral("ESR"));
    f.chkTemplates()->click();
    FPaymentTemplates* picker = f.mfrmTemplates();
    ASSERT_NE(picker, nullptr);
    EXPECT_TRUE(picker->isVisible());
    EXPECT_EQ(listed(*picker), (QList<long>{1})) << "postal account, blue slip";
    picker->chkFilter()->click(); // every kind of the postal account
    EXPECT_EQ(listed(*picker), (QList<long>{1, 3, 4, 7}));
    choose(*picker, 3);
    // This copy keeps the old recordset alive. A new one can therefore not reuse its address, and
    // the comparison after Apply truly shows that the picker reloaded.
    const Recordset before = picker->mdsPTM();
    const QString due = f.txtPAYDueDate()->text();
    // Ticked on purpose, so that finding it clear afterwards proves that Apply cleared it.
    f.chkPTM()->setChecked(true);
    picker->cmdApply()->click();
    // The dialog switched to the red slip without a question; the picker reloaded inside the
    // apply, kept its rows and the applied template.
    EXPECT_EQ(f.PayTypeTag(), QStringLiteral("ES"));
    EXPECT_NE(picker->mdsPTM(), before);
    EXPECT_EQ(listed(*picker), (QList<long>{1, 3, 4, 7}));
    EXPECT_EQ(currentId(*picker), 3);
    EXPECT_EQ(storedKind(), QStringLiteral("6"));
    // The two texts belong to BookingTextId 3 and SortCriteriaId 1 of template 3.
    EXPECT_EQ(f.cbosBookingText()->currentText(), QStringLiteral("Telefon"));
    EXPECT_EQ(f.cbosSortText()->currentText(), QStringLiteral("Büro"));
    EXPECT_FALSE(f.chkPTM()->isChecked());
    EXPECT_EQ(f.txtPAYDueDate()->text(), due) << "the dialog keeps its due date";
    EXPECT_EQ(f.cbosUSDAccountNr()->currentText(), QStringLiteral("80-12345-6"));
    // No message appeared during the whole apply, although it changed the slip kind.
    EXPECT_EQ(answers.count(), 0);

    // Saved with "Add to templates" ticked again, the payment becomes template 8 as the
    // program makes templates. A payment made from that template in turn equals it but for
    // key, UUID, state and dates.
    f.chkPTM()->setChecked(true);
    // The prompt is read only when a message was answered, since there is no last one in an empty
    // list.
    ASSERT_TRUE(f.SaveEntry()) << (answers.count() ? answers.last().prompt.toStdString() : "");
    const QString firstId = value(QStringLiteral("SELECT MAX(PAY_Id) FROM Payments"));
    // The fixture's highest template id is 7, so the copy gets 8.
    ASSERT_EQ(value(QStringLiteral("SELECT MAX(PTM_Id) FROM PmntTemplates")), QStringLiteral("8"));
    // The picker lists the new template without being reopened, as its kind filter is off and the
    // save has refreshed it.
    choose(*picker, 8);
    picker->cmdApply()->click();
    EXPECT_FALSE(f.chkPTM()->isChecked());
    ASSERT_TRUE(f.SaveEntry()) << (answers.count() ? answers.last().prompt.toStdString() : "");
    const QString payId = value(QStringLiteral("SELECT MAX(PAY_Id) FROM Payments"));
    // Guards the comparison below: without a second payment, the first would be compared with
    // itself.
    ASSERT_NE(payId, firstId);
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM PmntTemplates")), QStringLiteral("8"))
        << "no copy back into the templates";
    Recordset columns;
    ASSERT_TRUE(db.OpenRecordset(columns, QStringLiteral("SELECT * FROM PmntTemplates"), 4));
    QStringList compared;
    for (int i = 0; i < columns->FieldCount(); ++i) {
        // Cutting four characters takes off the PTM_ prefix, so the same name serves for the PAY_
        // column of Payments. The names come from the table itself, so a column added to
        // PmntTemplates joins the comparison and needs a counterpart in Payments, unless it is
        // skipped below.
        const QString name = columns->Fields(i).Name().mid(4);
        if (name == QLatin1String("Id") || name == QLatin1String("ClientId"))
            continue;
        compared << name;
        // The second payment is held against both template 8 and the first payment, so a field
        // lost on the way into the template or on the way out of it shows up.
        const QString made =
            value(QStringLiteral("SELECT PAY_%1 FROM Payments WHERE PAY_Id = %2").arg(name, payId));
        EXPECT_EQ(
            made,
            value(QStringLiteral("SELECT PTM_%1 FROM PmntTemplates WHERE PTM_Id = 8").arg(name)))
            << name.toStdString();
        EXPECT_EQ(
            made,
            value(
                QStringLiteral("SELECT PAY_%1 FROM Payments WHERE PAY_Id = %2").arg(name, firstId)))
            << name.toStdString();
    }
    // Keeps the loop from passing merely because it had few columns to compare.
    EXPECT_GE(compared.size(), 30);
    // The fields the red slip shows came from template 3.
    for (const char* name : {"CreditorId", "Type", "AmountCHF", "Communication1", "Communication2",
                             "BookingTextId", "SortCriteriaId"})
        EXPECT_EQ(value(QStringLiteral("SELECT PAY_%1 FROM Payments WHERE PAY_Id = %2")
                            .arg(QLatin1String(name), payId)),
                  value(QStringLiteral("SELECT PTM_%1 FROM PmntTemplates WHERE PTM_Id = 3")
                            .arg(QLatin1String(name))))
            << name;
    f.done(QDialog::Rejected);
}

TEST_F(PaymentTemplates, TheDialogDrivesThePickerAndThePickerItsButton) {
    ScopedMessageAnswers answers;
    {
        // The dialog lives in its own block, so that it is gone before the next one opens and
        // reads what this one stored.
        FPayFrame f;
        openDialog(f);
        f.SetPayType(QStringLiteral("ES"));
        f.chkTemplates()->click();
        // A guarded pointer, as closing may delete the picker: it then turns null instead of
        // dangling.
        QPointer<FPaymentTemplates> picker = f.mfrmTemplates();
        ASSERT_TRUE(picker);
        EXPECT_EQ(listed(*picker), (QList<long>{3}));
        // Another kind of slip narrows it to that kind.
        f.SetPayType(QStringLiteral("ZA"));
        EXPECT_EQ(listed(*picker), (QList<long>{7}));
        // The bank account: the bank templates.
        f.SetPayType(QStringLiteral("BANK"));
        f.cbosUSDAccountNr()->setCurrentIndex(
            f.cbosUSDAccountNr()->findData(QStringLiteral("CH2300700110012345678")));
        // In Qt, setCurrentIndex does not emit activated, which stands for a choice by the user,
        // so the test emits it to make the dialog react to the new account.
        emit f.cbosUSDAccountNr()->activated(f.cbosUSDAccountNr()->currentIndex());
        EXPECT_EQ(listed(*picker), (QList<long>{2}));
        // Closing the picker releases the button; pressing it makes a new picker.
        picker->cmdCancel()->click();
        // Gives queued events a chance to run before the button and the pointer are checked.
        QApplication::processEvents();
        EXPECT_FALSE(f.chkTemplates()->isChecked());
        EXPECT_EQ(f.mfrmTemplates(), nullptr);
        f.chkTemplates()->click();
        ASSERT_NE(f.mfrmTemplates(), nullptr);
        // If the old picker has already been deleted, the guarded pointer is null and this still
        // holds; if it lingers, the new one must be another object.
        EXPECT_NE(f.mfrmTemplates(), picker.data());
        // Releasing the button unloads the picker.
        picker = f.mfrmTemplates();
        f.chkTemplates()->click();
        QApplication::processEvents();
        // Either outcome will do: the picker may be deleted by now, or unloaded and still waiting
        // for deletion.
        EXPECT_TRUE(!picker || picker->IsUnloaded());
        EXPECT_EQ(f.mfrmTemplates(), nullptr);
        // Pressed at the close, the picker comes back with the next dialog.
        f.chkTemplates()->click();
        picker = f.mfrmTemplates();
        f.done(QDialog::Rejected);
        QApplication::processEvents();
        EXPECT_TRUE(!picker || picker->IsUnloaded()) << "the dialog's close unloads it";
    }
    qint32 visible = 0;
    modRegistryApp::GetRegLong(QStringLiteral("Options\\FPayFrame"),
                               QStringLiteral("TemplatesVisible"), visible);
    // The dialog stores true as -1. The variable starts at 0, so this value can only have come
    // from the store.
    EXPECT_EQ(visible, -1);
    FPayFrame next;
    openDialog(next);
    EXPECT_TRUE(next.chkTemplates()->isChecked());
    ASSERT_NE(next.mfrmTemplates(), nullptr);
    EXPECT_TRUE(next.mfrmTemplates()->isVisible());
    next.done(QDialog::Rejected);
}

TEST_F(PaymentTemplates, ADialogDroppedWithoutClosingTakesItsPickerAlong) {
    // Declared outside the block so that it can be checked after the dialog's destruction. No
    // events are processed in between: the picker must be gone at once, not merely scheduled for
    // deletion.
    QPointer<FPaymentTemplates> picker;
    {
        FPayFrame f;
        openDialog(f);
        f.chkTemplates()->click();
        picker = f.mfrmTemplates();
        ASSERT_TRUE(picker);
    }
    EXPECT_FALSE(picker);
}

TEST_F(PaymentTemplates, ASavedTemplateBecomesThePickersCurrentRow) {
    ScopedMessageAnswers answers;
    FPayFrame f;
    openDialog(f);
    f.SetPayType(QStringLiteral("ES"));
    f.chkTemplates()->click();
    FPaymentTemplates* picker = f.mfrmTemplates();
    ASSERT_NE(picker, nullptr);
    choose(*picker, 3);
    picker->cmdApply()->click();
    // This has to follow Apply, which clears the box; ticked earlier, the payment would be saved
    // without a new template.
    f.chkPTM()->setChecked(true); // this one goes into the templates again
    ASSERT_TRUE(f.SaveEntry()) << (answers.count() ? answers.last().prompt.toStdString() : "");
    const long made = value(QStringLiteral("SELECT MAX(PTM_Id) FROM PmntTemplates")).toLong();
    EXPECT_EQ(made, 8);
    // The kind filter is still on. The new template has kind 6 like the one it came from, so it
    // joins template 3 in the list, and the current row moves from 3 to 8.
    EXPECT_EQ(listed(*picker), (QList<long>{3, 8}));
    EXPECT_EQ(currentId(*picker), made);
    f.done(QDialog::Rejected);
}

TEST_F(PaymentTemplates, PositionIsSavedAndKeptOnTheScreen) {
    QuietHost host;
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    const struct {
        std::optional<qint32> left;
        std::optional<qint32> top;
        bool centred;
        QPoint expected;
    } cases[] = {
        {std::nullopt, std::nullopt, true, {}},
        {-20, 30, false, {0, 30}},
        {40, qint32(screen.height()), false, {40, 0}},
        {qint32(screen.width()) + 5, -1, false, {0, 0}},
        {15, 25, false, {15, 25}},
    };
    // The cases depend on their order: each picker stores its position on closing, so only the
    // first can meet an empty store. In the third, left 40 is kept, while a top equal to the
    // screen's height is not smaller than it and becomes 0.
    for (const auto& c : cases) {
        const QString key = QStringLiteral("Options\\FPaymentTemplates");
        // Nothing is stored before the first case.
        if (c.left)
            modRegistryApp::SetRegLong(key, QStringLiteral("Window Left"), *c.left);
        if (c.top)
            modRegistryApp::SetRegLong(key, QStringLiteral("Window Top"), *c.top);
        FPaymentTemplates picker;
        picker.Execute(&host, true, QStringLiteral("6"));
        // Integer division as in Placement, so an odd difference rounds the same way on both
        // sides.
        const QPoint expected = c.centred ? QPoint((screen.width() - picker.width()) / 2,
                                                   (screen.height() - picker.height()) / 2)
                                          : c.expected;
        EXPECT_EQ(picker.pos(), expected);
        // The move makes the position to be saved differ from the one loaded, so an old value left
        // in the store would not pass.
        picker.move(expected + QPoint(3, 4));
        picker.close();
        qint32 left = -1, top = -1;
        modRegistryApp::GetRegLong(key, QStringLiteral("Window Left"), left);
        modRegistryApp::GetRegLong(key, QStringLiteral("Window Top"), top);
        EXPECT_EQ(QPoint(left, top), expected + QPoint(3, 4));
    }
}

TEST_F(PaymentTemplates, ScreenshotsInGermanAndFrench) {
    QDir().mkpath(QStringLiteral(QL_SCREENSHOT_DIR));
    QuietHost host;
    const struct {
        int16_t language;
        const char* letter;
    } languages[] = {{modResourceString::LanguageGerman, "D"},
                     {modResourceString::LanguageFrench, "F"}};
    for (const auto& l : languages) {
        // Both the text language and the stored setting are switched before the picker is made, so
        // that it is built with the captions of that language.
        modResourceString::SetLanguage(l.language);
        modRegistryApp::SetLanguageSetting(l.language);
        FPaymentTemplates picker;
        picker.Execute(&host, true, QStringLiteral("6"));
        // The German round leaves the button released and that state is stored. The French picker
        // therefore opens with it up, and an unconditional click would press it again and shorten
        // the list in the picture.
        if (picker.chkFilter()->isChecked())
            picker.chkFilter()->click();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&picker));
        for (int c = 0; c < picker.grdsPTM()->Cols(); ++c)
            EXPECT_FALSE(picker.grdsPTM()->ColumnCaption(c).isEmpty()) << c;
        EXPECT_TRUE(picker.grab().save(QStringLiteral(QL_SCREENSHOT_DIR "/FPaymentTemplates%1.png")
                                           .arg(QLatin1String(l.letter))));
    }
    // The language is held outside the fixture and would otherwise stay French after this test.
    modResourceString::SetLanguage(modResourceString::LanguageGerman);
    modRegistryApp::SetLanguageSetting(modResourceString::LanguageGerman);
}

} // namespace
