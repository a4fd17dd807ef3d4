#include "StagedPayments.h"
#include "ImportTestSupport.h"
#include "JetError.h"
#include "TestDatabase.h"
#include "clsDatabase.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

class StagedPaymentsTest : public ::testing::Test {
protected:
    TestDatabase testDb{TestDatabase::basicFixture()};
    clsDatabase db;

    void SetUp() override { ASSERT_TRUE(openImportSession(db, testDb.path())); }
    void TearDown() override {
        modGlobal::ResetSession();
        modResourceString::SetLanguage(modResourceString::LanguageGerman);
    }

    // The staged rows as another connection reads them, one text per row.
    QStringList stored() const {
        sqlite3* c = testDb.openConnection();
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(c,
                           "SELECT PAY_State, PAY_CreditorId, PAY_AmountCHF, PAY_Communication1, "
                           "quote(PAY_Communication2), PAY_Beneficiary1, PAY_Salary FROM Payments "
                           "WHERE PAY_State=12 ORDER BY PAY_Id",
                           -1, &st, nullptr);
        QStringList rows;
        while (sqlite3_step(st) == SQLITE_ROW) {
            QStringList cells;
            for (int i = 0; i < sqlite3_column_count(st); ++i)
                cells << QString::fromUtf8(
                    reinterpret_cast<const char*>(sqlite3_column_text(st, i)));
            rows << cells.join(u'|');
        }
        sqlite3_finalize(st);
        sqlite3_close(c);
        return rows;
    }
};

// A row of the test: some columns set on some rows only, so that the same parameter of a
// batch holds a value in one batch and the column's default in the next.
size_t stage(StagedPayments& rows, int n) {
    rows.Begin();
    rows.SetValue(QStringLiteral("PAY_State"), Variant::integer(12));
    rows.SetValue(QStringLiteral("PAY_CreditorId"), Variant(int64_t(1 + n % 2)));
    rows.SetValue(QStringLiteral("PAY_AmountCHF"), Variant(Currency::fromRaw(10000 * (n % 7 + 1))));
    rows.SetValue(QStringLiteral("PAY_Communication1"), QStringLiteral("Rechnung %1").arg(n));
    if (n % 3 == 0)
        rows.SetValue(QStringLiteral("PAY_Communication2"), QStringLiteral("Zeile %1").arg(n));
    if (n % 5 == 0)
        rows.SetValue(QStringLiteral("PAY_Beneficiary1"), QStringLiteral("Anna"));
    if (n % 4 == 0)
        rows.SetValue(QStringLiteral("PAY_Salary"), Variant(true));
    return rows.Insert();
}

QString expected(int n) {
    return QStringLiteral("12|%1|%2|Rechnung %3|%4|%5|%6")
        .arg(1 + n % 2)
        .arg(n % 7 + 1)
        .arg(n)
        .arg(n % 3 == 0 ? QStringLiteral("'Zeile %1'").arg(n) : QStringLiteral("NULL"))
        .arg(n % 5 == 0 ? QStringLiteral("Anna") : QString())
        .arg(n % 4 == 0 ? -1 : 0);
}

TEST_F(StagedPaymentsTest, EveryRowIsWrittenAsSetWhateverBatchItFallsIn) {
    // Two full batches, a third begun, and what is left written one by one.
    const int count = int(StagedPayments::RowsPerStatement) * 2 + 11;
    {
        StagedPayments rows(db);
        for (int n = 0; n < count; ++n)
            stage(rows, n);
        rows.Flush();
        // A flush with nothing queued writes nothing.
        rows.Flush();
    }
    const QStringList got = stored();
    ASSERT_EQ(got.size(), count);
    for (int n = 0; n < count; ++n)
        EXPECT_EQ(got[n], expected(n)) << "row " << n;
}

TEST_F(StagedPaymentsTest, ARowThatDoesNotFitIsRefusedAloneAndUnflushedRowsAreDropped) {
    {
        StagedPayments rows(db);
        stage(rows, 0);
        rows.Begin();
        rows.SetValue(QStringLiteral("PAY_State"), Variant::integer(12));
        rows.SetValue(QStringLiteral("PAY_Communication1"), QString(36, u'x'));
        EXPECT_THROW(rows.Insert(), JetError);
        stage(rows, 1);
        rows.Flush();
        stage(rows, 2);
    }
    EXPECT_EQ(stored(), (QStringList{expected(0), expected(1)}));
}

TEST_F(StagedPaymentsTest, KeptRowsAreReadAndChangedBeforeTheyAreWritten) {
    {
        StagedPayments rows(db);
        for (int n = 0; n < 3; ++n)
            EXPECT_EQ(stage(rows, n), size_t(n));
    }
    // Nothing is written before Flush().
    EXPECT_TRUE(stored().isEmpty());

    StagedPayments rows(db);
    for (int n = 0; n < 3; ++n)
        stage(rows, n);
    ASSERT_EQ(rows.Rows(), size_t(3));
    const int communication = rows.Column(QStringLiteral("PAY_Communication2"));
    const int creditor = rows.Column(QStringLiteral("PAY_CreditorId"));
    // A value as fitted, and a column the row left at its default.
    EXPECT_EQ(rows.Value(0, communication).toString(), QStringLiteral("Zeile 0"));
    EXPECT_TRUE(rows.Value(1, communication).isNull());
    rows.Change(1, creditor, Variant(int64_t(1)));
    rows.Change(2, communication, QStringLiteral("Zeile neu"));
    // A value that does not fit leaves the row as it was.
    EXPECT_THROW(rows.Change(2, communication, QString(36, u'x')), JetError);
    EXPECT_EQ(rows.Value(2, communication).toString(), QStringLiteral("Zeile neu"));
    rows.Flush();
    EXPECT_EQ(rows.Rows(), size_t(0));
    EXPECT_EQ(stored(), (QStringList{expected(0), QString(expected(1)).replace(0, 4, "12|1"),
                                     QString(expected(2)).replace("NULL", "'Zeile neu'")}));
}

TEST_F(StagedPaymentsTest, AColumnTheTableDoesNotHaveIsRefused) {
    StagedPayments rows(db);
    rows.Begin();
    EXPECT_THROW(rows.SetValue(QStringLiteral("PAY_Nothing"), Variant(int64_t(1))), JetError);
}

} // namespace
