// The statements of the payment selection and the ESR export on the fixture: which rows
// current and archived payments give for All, Bank and Post, with filters and sorts, and
// which credits an ESR export takes.

#include "ExportTestSupport.h"
#include "JetRecordset.h"
#include "MExportQueries.h"

#include <gtest/gtest.h>

using namespace MExportQueries;

namespace {

class ExportQueries : public ::testing::Test {
protected:
    QList<long> ids(const QString& sql, const char* key) {
        std::shared_ptr<JetRecordset> rs;
        EXPECT_TRUE(fixture.db.OpenRecordset(rs, sql, 2))
            << sql.toStdString() << " " << fixture.db.LastErrorDescription().toStdString();
        QList<long> result;
        if (!rs)
            return result;
        while (!rs->IsEOF()) {
            result << long(rs->Value(QString::fromLatin1(key)).toLong());
            rs->MoveNext();
        }
        return result;
    }
    exporttest::ExportFixture fixture;
};

TEST_F(ExportQueries, CurrentAndArchivedByKindOfDebitAccount) {
    const QString byId = QStringLiteral("PAY_Id");
    const struct {
        bool archived;
        int kind;
        QList<long> expected;
    } cases[] = {
        {false, DebitAll, {1, 2, 3, 4, 5, 6}}, // payment 7 belongs to client 2
        {false, DebitBank, {3, 4, 6}},
        {false, DebitPost, {1, 2, 5}},
        {true, DebitAll, {501, 502}}, // archive 503 belongs to client 2
        {true, DebitBank, {501}},
        {true, DebitPost, {502}},
    };
    for (const auto& c : cases) {
        const QString sql = c.archived ? ArchivedPaymentsQuery(c.kind, byId, {}, 1)
                                       : CurrentPaymentsQuery(c.kind, byId, {}, 1, 7);
        EXPECT_EQ(ids(sql, "PAY_Id"), c.expected) << c.archived << " " << c.kind;
    }
}

TEST_F(ExportQueries, FilterSortAndStatementEnd) {
    EXPECT_EQ(ids(CurrentPaymentsQuery(DebitAll, QStringLiteral("PAY_AmountCHF DESC"),
                                       QStringLiteral("PAY_State = 3"), 1, 7),
                  "PAY_Id"),
              QList<long>({3, 4, 6}));
    // A sort by bank name: the archive has its bank columns without the table prefix.
    EXPECT_EQ(
        ids(ArchivedPaymentsQuery(
                DebitAll, QStringLiteral("Banks.BNK_Name, Banks.BNK_Address1, PAY_Id"), {}, 1),
            "PAY_Id"),
        QList<long>({502, 501}));
    const QString unsorted = CurrentPaymentsQuery(DebitAll, {}, {}, 1, 7);
    EXPECT_TRUE(unsorted.endsWith(QStringLiteral("USD_ClientId = 1;")));
    EXPECT_FALSE(unsorted.contains(QStringLiteral("ORDER BY")));
    // A sort by country takes the country column of the language, descending stays so.
    EXPECT_TRUE(CurrentPaymentsQuery(DebitAll, QStringLiteral("CTY_Name DESC"), {}, 1, 12)
                    .endsWith(QStringLiteral("ORDER BY CTY_Name_F DESC;")));
}

TEST_F(ExportQueries, EsrCreditsOfOneAccountAndFile) {
    const QString byId = QStringLiteral("ESR_Id");
    EXPECT_EQ(ids(EsrExportQuery(1, 1, QDate(), byId), "ESR_Id"), QList<long>({601, 602, 604}));
    EXPECT_EQ(ids(EsrExportQuery(1, 1, QDate(2024, 3, 1), byId), "ESR_Id"),
              QList<long>({601, 602}));
    EXPECT_EQ(ids(EsrExportQuery(1, 1, QDate(2024, 3, 2), byId), "ESR_Id"), QList<long>({604}));
    // Account 4 belongs to client 2: nothing for client 1.
    EXPECT_EQ(ids(EsrExportQuery(4, 1, QDate(), byId), "ESR_Id"), QList<long>());
}

} // namespace
