// Filling the staging table: which rows, in which order, the owner's columns, the SQL mode
// with a bound value, and Cancel.

#include "PrintFill.h"
#include "JetDatabase.h"
#include "JetRecordset.h"
#include "MLog.h"
#include "PrintDatabase.h"
#include "PrintTableRows.h"
#include "PrintTestSupport.h"
#include "clsPrintGlobal.h"

#include <QFile>
#include <QMetaObject>

#include <gtest/gtest.h>

namespace {

// The payment editing window's part in a print: the payment columns.
class PaymentsOwner : public PrintRecordExtender {
public:
    // The connection is borrowed and must outlive the owner object.
    explicit PaymentsOwner(sqlite3* db) : m_db(db) {}
    void CopyRecordExtended(PrintTableRows& rdsDest) override {
        // Counts calls per fill, not per row: the tests expect 1 after a complete fill of six rows
        // and 0 after a cancelled one.
        ++calls;
        clsPrintGlobal().PAY_CopyRecordExtended(rdsDest, m_db);
    }
    int calls = 0;

private:
    sqlite3* m_db;
};

// Bookmarks of the rows with the given payment ids, in the given order.
QList<QByteArray> bookmarksOf(JetRecordset& rs, const QList<int>& ids) {
    // The list keeps the order of the ids, which stands for the order in which a user selected the
    // rows. Each search moves the recordset's current row, so the source is left on the last id
    // found.
    QList<QByteArray> list;
    for (int id : ids) {
        rs.FindFirst(QStringLiteral("PAY_Id = %1").arg(id));
        EXPECT_FALSE(rs.NoMatch()) << id;
        list.append(rs.Bookmark());
    }
    return list;
}

// One combination of list selection, printer dialog choice and the only-selected switch, with the
// payment ids expected in the staging table in their order.
struct RuleCase {
    const char* what;
    QList<int> selected;
    bool chosen; // "Selection" in the printer dialog
    bool onlySelected;
    QStringList expected;
};

TEST(PrintFill, RowsEachSelectionRuleGivesInSelectionOrderWithComputedColumns) {
    // Client 1's list, ordered by id: payments 1 to 6.
    const QStringList all{"1", "2", "3", "4", "5", "6"};
    // The selection counts only if "Selection" was chosen or onlySelected is set, and it must not
    // be empty. Selecting 5 then 2 prints 5 before 2, while selecting all six from 6 down to 1
    // prints the list order 1 to 6.
    const RuleCase cases[] = {
        {"nothing selected, all", {}, false, false, all},
        {"nothing selected, Selection chosen", {}, true, false, all},
        {"one selected, All chosen", {4}, false, false, all},
        {"two selected, Selection chosen: selection order", {5, 2}, true, false, {"5", "2"}},
        {"every row selected and Selection chosen: list order",
         {6, 5, 4, 3, 2, 1},
         true,
         false,
         all},
        {"only selected, whatever was chosen", {3, 1}, false, true, {"3", "1"}},
    };
    for (const RuleCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A new fixture for each case, so that no rows or recordset position are left from the
        // case before.
        PrintFixture f;
        auto list = f.payments();
        PrintFill fill(f.db().Database());
        // The name is given in capitals on purpose: the rows are read back below from PyEdPAYd,
        // the table it maps to.
        ASSERT_TRUE(fill.SetPrintTable(QStringLiteral("PYEDPAYD")));
        PaymentsOwner owner(f.handle());
        fill.SetSrcRecordset(list);
        fill.SetSelection(bookmarksOf(*list, c.selected));
        fill.SetSelectionChosen(c.chosen);
        fill.SetOnlySelected(c.onlySelected);
        fill.SetOwner(&owner);
        ASSERT_EQ(fill.Fill(), PrintFill::Result::Filled) << fill.LastError().toStdString();
        EXPECT_EQ(f.column("PyEdPAYd", "PAY_Id"), c.expected);
        EXPECT_EQ(fill.RowsWritten(), c.expected.size());
        // The owner is called once for the whole table, and walks the rows itself.
        EXPECT_EQ(owner.calls, 1);
    }
}

TEST(PrintFill, CopiesFieldsByNameAndFillsTheOwnersColumns) {
    // The doubled apostrophe is SQL escaping, so the stored name is O'Neil "Sen.". The new
    // signature gives payment 3 a second signer.
    PrintFixture f(
        QStringLiteral("UPDATE Payments SET PAY_Beneficiary1 = 'O''Neil \"Sen.\"' WHERE PAY_Id = 5;"
                       "INSERT INTO Signatures VALUES (3, 1, 1, '2024-04-01 10:00:00');"));
    // An earlier print's rows go.
    f.exec(QStringLiteral("INSERT INTO print.PyEdPAYd (PAY_Id) VALUES (77)"));
    auto list = f.payments();
    PrintFill fill(f.db().Database());
    ASSERT_TRUE(fill.SetPrintTable(QStringLiteral("PyEdPAYd")));
    PaymentsOwner owner(f.handle());
    fill.SetSrcRecordset(list);
    fill.SetOwner(&owner);
    ASSERT_EQ(fill.Fill(), PrintFill::Result::Filled);
    // Payment 77, put in by hand above, is gone. The rows stand in id order, so index 2 in the
    // checks below is payment 3 and index 4 is payment 5.
    EXPECT_EQ(f.column("PyEdPAYd", "PAY_Id"), QStringList({"1", "2", "3", "4", "5", "6"}));
    EXPECT_EQ(f.column("PyEdPAYd", "PAY_BeneficiaryName")[4], "O'Neil \"Sen.\"");
    EXPECT_EQ(f.column("PyEdPAYd", "CRE_Name")[1], "Anna Weber");
    EXPECT_EQ(f.column("PyEdPAYd", "PAY_AmountCHF")[2], "1234.55");
    EXPECT_EQ(f.column("PyEdPAYd", "PAY_DueDate")[2], "2024-04-02 00:00:00");
    // Computed by the owner: postal account 1 is "Post", bank 1 keeps its name.
    EXPECT_EQ(f.column("PyEdPAYd", "BNK_Name")[0], "Post");
    EXPECT_EQ(f.column("PyEdPAYd", "BNK_Name")[2], "Zürcher Kantonalbank");
    EXPECT_EQ(f.column("PyEdPAYd", "PAY_StateText")[2], "Freigegeben");
    // The fixture's signature of H.Müller (right 1) is older than the administrator's.
    EXPECT_EQ(f.column("PyEdPAYd", "SIG_Entered")[2], "H.Müller");
    // The first signer has right 1 and so only entered the payment; the second signer therefore
    // becomes the first release.
    EXPECT_EQ(f.column("PyEdPAYd", "SIG_Released1")[2], "Administrator");
}

TEST(PrintFill, SqlModeBindsThePlaceholderValue) {
    // The stored name contains quotes and reads like part of a condition. It has to be compared as
    // plain text and arrive in the print table unchanged.
    PrintFixture f(QStringLiteral(
        "UPDATE Payments SET PAY_Beneficiary1 = 'x'' OR ''1''=''1' WHERE PAY_Id = 2;"));
    auto list = f.payments();
    PrintFill fill(f.db().Database());
    ASSERT_TRUE(fill.SetPrintTable(QStringLiteral("OrdAll")));
    QString path = f.printDbPath();
    // The path stands between single quotes in the statement, so its own apostrophes are doubled.
    path.replace(QLatin1Char('\''), QLatin1String("''"));
    // A text placeholder: the value with its quotes is bound, so it matches only its own row.
    fill.SetSQL(QStringLiteral("INSERT INTO OrdAll (PAY_Id, PAY_Beneficiary1) IN '%1' SELECT "
                               "PAY_Id, PAY_Beneficiary1 FROM Payments WHERE %%PAY_Beneficiary1%% "
                               "AND PAY_Id = 2")
                    .arg(path));
    fill.SetSrcRecordset(list);
    fill.SetSelection(bookmarksOf(*list, {2}));
    fill.SetOnlySelected(true);
    ASSERT_EQ(fill.Fill(), PrintFill::Result::Filled) << fill.LastError().toStdString();
    EXPECT_EQ(f.column("OrdAll", "PAY_Id"), QStringList{"2"});
    EXPECT_EQ(f.column("OrdAll", "PAY_Beneficiary1"), QStringList{"x' OR '1'='1"});

    // A numeric placeholder, one statement per selected row.
    PrintFill byId(f.db().Database());
    byId.SetPrintTable(QStringLiteral("OrdAll"));
    byId.SetSQL(QStringLiteral("INSERT INTO OrdAll (PAY_Id) IN '%1' SELECT PAY_Id FROM Payments "
                               "WHERE %%PAY_Id%%")
                    .arg(path));
    byId.SetSrcRecordset(list);
    // Two selected rows mean two runs of the statement, first for 6 and then for 3. The result has
    // no payment 2, which shows that the second fill emptied the table left by the first.
    byId.SetSelection(bookmarksOf(*list, {6, 3}));
    byId.SetOnlySelected(true);
    ASSERT_EQ(byId.Fill(), PrintFill::Result::Filled) << byId.LastError().toStdString();
    EXPECT_EQ(f.column("OrdAll", "PAY_Id"), QStringList({"6", "3"}));

    Variant value;
    list->FindFirst(QStringLiteral("PAY_Id = 3"));
    // Only the first placeholder becomes a bound value, taken from the current row, payment 3; the
    // second one stays in the text as it is.
    EXPECT_EQ(PrintFill::ExpandSqlPlaceholder("DELETE FROM X WHERE %%PAY_Id%% AND %%PAY_Id%%",
                                              *list, &value),
              "DELETE FROM X WHERE PAY_Id=? AND %%PAY_Id%%");
    EXPECT_EQ(value.toLong(), 3);
    // Without closing percent signs there is no placeholder, so the text comes back unchanged. The
    // value still held 3 from the call before and must be emptied.
    EXPECT_EQ(PrintFill::ExpandSqlPlaceholder("DELETE FROM X WHERE %%open", *list, &value),
              "DELETE FROM X WHERE %%open");
    EXPECT_TRUE(value.isEmpty());
}

TEST(PrintFill, AConnectionWithoutThePrintDatabaseGetsItAttached) {
    PrintFixture f;
    // The detach comes before the removal, because an attached database file is still open. Fill
    // must then create the file as well as attach it.
    ASSERT_TRUE(PrintDatabase::detach(f.handle()));
    QFile::remove(PrintDatabase::path());
    PrintFill fill(f.db().Database());
    fill.SetPrintTable(QStringLiteral("PyEdPAYs"));
    fill.SetSrcRecordset(f.payments());
    ASSERT_EQ(fill.Fill(), PrintFill::Result::Filled) << fill.LastError().toStdString();
    EXPECT_TRUE(QFile::exists(PrintDatabase::path()));
    EXPECT_EQ(f.column("PyEdPAYs", "PAY_Id").size(), 6);
}

TEST(PrintFill, AFailingStatementStopsTheFillWithItsMessage) {
    PrintFixture f;
    auto list = f.payments();
    PrintFill fill(f.db().Database());
    fill.SetPrintTable(QStringLiteral("OrdAll"));
    // The target table does not exist, so the first statement already fails and no row is counted.
    fill.SetSQL(QStringLiteral("INSERT INTO NoSuchTable (PAY_Id) SELECT PAY_Id FROM Payments"));
    fill.SetSrcRecordset(list);
    EXPECT_EQ(fill.Fill(), PrintFill::Result::Failed);
    EXPECT_TRUE(fill.LastError().startsWith("Error: Insert into table Print #"));
    EXPECT_NE(fill.LastErrorNumber(), 0);
    EXPECT_EQ(fill.RowsWritten(), 0);
}

TEST(PrintFill, CancelStopsBeforeTheNextRowAndKeepsTheRowsWritten) {
    PrintFixture f;
    auto list = f.payments();
    PrintFill fill(f.db().Database());
    fill.SetPrintTable(QStringLiteral("PyEdPAYs"));
    PaymentsOwner owner(f.handle());
    fill.SetSrcRecordset(list);
    fill.SetOwner(&owner);
    // The click arrives through the event loop, as the Cancel button's would.
    bool clicked = false;
    // The single = is meant: it marks the click as sent, so Cancel is queued only once, and the
    // second fill below runs through although it also reports row 2. The queued call is delivered
    // only when Fill lets the event loop run between rows.
    QObject::connect(&fill, &PrintFill::progress, &fill, [&](long done, long) {
        if (done == 2 && !clicked && (clicked = true))
            QMetaObject::invokeMethod(&fill, "Cancel", Qt::QueuedConnection);
    });
    EXPECT_EQ(fill.Fill(), PrintFill::Result::Cancelled);
    EXPECT_EQ(fill.RowsWritten(), 2);
    // Cancelling does not take back the rows already written; the owner's columns are not computed
    // for them.
    EXPECT_EQ(f.column("PyEdPAYs", "PAY_Id"), QStringList({"1", "2"}));
    EXPECT_EQ(owner.calls, 0);
    // The next print starts afresh.
    EXPECT_EQ(fill.Fill(), PrintFill::Result::Filled);
    // Six rows and not eight: the two from the cancelled run were removed first.
    EXPECT_EQ(f.column("PyEdPAYs", "PAY_Id").size(), 6);
}

TEST(PrintFill, AnOwnerFailureIsLoggedAndThePrintGoesOn) {
    // Throws a plain runtime error instead of a database error, so the fill has to handle
    // exceptions the print code does not raise itself.
    struct Failing : PrintRecordExtender {
        void CopyRecordExtended(PrintTableRows&) override {
            throw std::runtime_error("disk on fire");
        }
    } owner;
    PrintFixture f;
    // Logging must be on before the fill, since the log file is the only place where the owner's
    // failure shows; the result is still Filled.
    MLog::SetLogging(true);
    auto list = f.payments();
    PrintFill fill(f.db().Database());
    fill.SetPrintTable(QStringLiteral("PyEdPAYs"));
    fill.SetSrcRecordset(list);
    fill.SetOwner(&owner);
    EXPECT_EQ(fill.Fill(), PrintFill::Result::Filled);
    MLog::SetLogging(false);
    QFile log(MLog::logFilePath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(
        QString::fromLatin1(log.readAll()).contains("Error in preparing print:disk on fire"));
    // A separate check: a table of the main database is not accepted as a print table.
    EXPECT_FALSE(fill.SetPrintTable(QStringLiteral("Payments")));
}

} // namespace
