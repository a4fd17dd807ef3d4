/*
 * Sets up payments list tests in two steps. A ListFixture comes first, because it puts the
 * database, client and language into the global session that PaymentsWindow::open relies on. The
 * window's load() then runs the payments query with the controller's current sort and filter texts
 * and hands the recordset to the grid. The window keeps that same recordset, so a grid row can be
 * turned into a payment id through its bookmark. The fixture resets the session when it goes, so a
 * window should not outlive it.
 */
#pragma once
// A payments list window as the list windows build one, over the program's payments query:
// the grid with its column table, its controller bound to a layout key, OK and Cancel buttons.
// The fixture makes a database of the basic fixture plus generated payments, opens it
// through the program's database object and makes client 1 current with its debit accounts.

#include "JetRecordset.h"
#include "ListGrid.h"
#include "ScopedLocaleOverride.h"
#include "TestDatabase.h"
#include "clsDatabase.h"
#include "clsGridView.h"
#include "modGlobal.h"
#include "modGlobalPayments.h"
#include "modRegistryApp.h"
#include "modResourceString.h"

#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>

namespace listtest {

// Payments 1001.. of client 1 on the debit accounts 1 and 2: beneficiaries cycling through a
// few names (some in lower case), due dates from 100 days ago over a year, amounts rising with
// the id.
inline QString generatedPayments(int count) {
    // Row i gets id 1000 + i, so i = 1 is payment 1001 on account 2, due 99 days ago, 10.05 for
    // "meier 000001". The padded number keeps names distinct and in id order within one name. The
    // recursion starts from a plain SELECT 1, so a count of 0 still inserts one payment. arg()
    // replaces just the lowest marker, %1, and leaves the %06d of printf alone.
    return QStringLiteral(
               "INSERT INTO Payments (PAY_Id, PAY_DebitorId, PAY_CreditorId, PAY_CountryCode, "
               "PAY_CurrencyCode, PAY_CurrencyCodeRecipient, PAY_Type, PAY_SubType, PAY_State, "
               "PAY_DueDate, PAY_AmountCHF, PAY_AmountFC, PAY_AmountInCHF, PAY_Beneficiary1, "
               "PAY_Beneficiary2) "
               "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
               "SELECT 1000 + i, 1 + i % 2, 1 + i % 3, 'CH', 'CHF', 'CHF', 3, 103, 3, "
               "date('now', (i % 365 - 100) || ' days') || ' 00:00:00', "
               "10 + i * 0.05, 0, -1, "
               "CASE i % 6 WHEN 0 THEN 'Zimmermann ' WHEN 1 THEN 'meier ' WHEN 2 THEN "
               "'Bäckerei ' WHEN 3 THEN 'Müller ' WHEN 4 THEN 'Keller ' ELSE 'Oswald ' END || "
               "printf('%06d', i), '8000 Zürich' FROM n;")
        .arg(count);
}

// The columns of a payments list (design order).
inline QList<ListColumn> paymentColumns() {
    // The place in this list is the column's number, from 0 for the beneficiary to 7 for PAY_Id.
    // Stored layouts name their values by such numbers, so a column put in the middle shifts the
    // ones after it.
    QList<ListColumn> c;
    c << ListColumn::sorted(QStringLiteral("PAY_BeneficiaryName"), QStringLiteral("Begünstigter"),
                            2400,
                            QStringLiteral("IIF(TRIM(PAY_Beneficiary1) = '', CRE_Name, "
                                           "PAY_Beneficiary1) @@ORDER_BY@@"));
    c << ListColumn::sorted(QStringLiteral("PAY_BeneficiaryCity"), QStringLiteral("Ort"), 1500);
    c << ListColumn::sorted(QStringLiteral("PAY_CurrencyCode"), QStringLiteral("Währung"), 950);
    c << ListColumn::sorted(QStringLiteral("PAY_AmountCHF"), QStringLiteral("Betrag"), 1300);
    c.last().alignment = Qt::AlignRight | Qt::AlignVCenter;
    c << ListColumn::sorted(QStringLiteral("PAY_DueDate"), QStringLiteral("Fälligkeit"), 1350);
    ListColumn account;
    account.name = account.field = QStringLiteral("USD_AccountNr");
    account.caption = QStringLiteral("Lastkonto");
    account.widthTwips = 3300;
    // Many payments share an account, so the due date orders the rows within one.
    account.sortText = QStringLiteral("USD_AccountNr, PAY_DueDate");
    c << account;
    c << ListColumn::sorted(QStringLiteral("BOK_Text"), QStringLiteral("Buchungstext"), 1500);
    ListColumn id; // shown by nothing, sortable by nothing
    id.name = id.field = QStringLiteral("PAY_Id");
    id.widthTwips = 600;
    id.visible = false;
    c << id;
    return c;
}

// A list window: grid, controller, OK and Cancel; the opener reads the controller's texts.
class PaymentsWindow : public QWidget {
public:
    // Windows given the same key use the same stored layout; a test that needs its own layout
    // passes another key.
    explicit PaymentsWindow(const QString& key = QStringLiteral("frmTestList.grdsPayments"),
                            int filterMode = 2) {
        setObjectName(QStringLiteral("frmTestList"));
        resize(900, 500);
        auto* layout = new QVBoxLayout(this);
        grid = new ListGrid(this);
        grid->setObjectName(QStringLiteral("grdsPayments"));
        layout->addWidget(grid);
        ok = new QPushButton(QStringLiteral("OK"), this);
        ok->setObjectName(QStringLiteral("cmdOK"));
        ok->setDefault(true);
        cancel = new QPushButton(QStringLiteral("Abbrechen"), this);
        cancel->setObjectName(QStringLiteral("cmdCancel"));
        cancel->setProperty("Cancel", true);
        layout->addWidget(ok);
        layout->addWidget(cancel);
        grid->setColumns(paymentColumns());
        grid->setKeyField(QStringLiteral("PAY_Id"));
        grid->setTabTargets(ok, cancel);
        view = new clsGridView(this);
        view->Initialize(HKEY_CURRENT_USER,
                         modRegistryApp::GetRegistryRoot() + QStringLiteral("GridView\\") + key,
                         grid, filterMode);
        // The opener captures this window, and the grid is its child, so the grid does not outlive
        // what the lambda points to.
        grid->setOpener([this] { return open(); });
    }
    std::shared_ptr<JetRecordset> open() {
        // The previous recordset is closed before the next one is opened, so anyone still sharing
        // it is left with a closed one.
        if (recordset)
            recordset->Close();
        std::shared_ptr<JetRecordset> rs;
        // Sort and filter are asked for anew at each opening, so a change in the controller takes
        // effect with the next one.
        modGlobal::OpenPaymentsRecordset(rs, view->GetSortString(), view->GetFilterString());
        recordset = rs;
        return rs;
    }
    void load() { grid->SetRecordset(open()); }
    // Goes from row to bookmark to record, which moves the recordset's current position. It needs
    // a recordset, so load() or open() must have run.
    long payIdAt(int row) {
        const QByteArray b = grid->listModel()->bookmark(row);
        recordset->SetBookmark(b);
        return long(recordset->Value(QStringLiteral("PAY_Id")).toLong());
    }
    long currentPayId() { return payIdAt(grid->CurrentRow()); }

    // The window is the Qt parent of these four objects and deletes them; tests must not.
    ListGrid* grid;
    clsGridView* view;
    QPushButton* ok;
    QPushButton* cancel;
    std::shared_ptr<JetRecordset> recordset;
};

// Database, client and language are set in program-wide modules and not in this object, so a
// second fixture alive at the same time would replace them.
class ListFixture {
public:
    explicit ListFixture(int payments = 200)
        : testDb(TestDatabase::basicFixture() + generatedPayments(payments)) {
        if (!db.Initialize(testDb.path(), QString(), QStringLiteral("admin"), QString(), true,
                           false) ||
            !db.OpenDatabase(true, false, true))
            throw std::runtime_error("database not opened");
        // State left by an earlier test is dropped before this database and client are set.
        // Nothing global is touched until the database is open, so a throw above leaves no pointer
        // to a dead object.
        modGlobal::ResetSession();
        modGlobal::SetDatabase(&db);
        modGlobal::SetCurrentClient(1, QStringLiteral("Muster AG"));
        modRegistryApp::SetLanguageSetting(modResourceString::LanguageGerman);
        modResourceString::SetLanguage(modResourceString::LanguageGerman);
        modGlobal::BuildPaymentQuery();
        // Fixed separators make amounts read the same on each machine, whatever its own settings.
        locale.setInfo(MLocale::LOCALE_STHOUSAND, QStringLiteral("'"));
        locale.setInfo(MLocale::LOCALE_SDECIMAL, QStringLiteral("."));
        // The table is emptied first, so it ends up with the accounts of client 1 alone, each with
        // right 3.
        db.Execute(QStringLiteral("DELETE * FROM UserDebitors;"));
        db.Execute(QStringLiteral(
            "INSERT INTO UserDebitors (USD_DebitorId, USD_ClientId, USD_ContractId, USD_BankId, "
            "USD_AccountNr, USD_Description1, USD_Right) SELECT DEB_Id, DEB_ClientId, "
            "DEB_ContractId, DEB_BankId, DEB_AccountNr, DEB_Description1, 3 FROM Debitors "
            "WHERE DEB_ClientId = 1;"));
    }
    // Runs while db still exists, since members are destroyed after this body; the session then no
    // longer refers to it.
    ~ListFixture() { modGlobal::ResetSession(); }

    // Declared before db, so the database file is there when db opens it and is removed after db
    // is gone.
    TestDatabase testDb;
    clsDatabase db;
    ScopedLocaleOverride locale{QLocale(QLocale::German, QLocale::Switzerland)};
};

} // namespace listtest
