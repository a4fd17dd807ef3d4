// An ESR credit file comes down through the bank API library from the fake TLS gateway, is
// written to disk, and the program's V11 reader reads and stores it exactly as it reads and
// stores the file the gateway served.

#include "EsrGatewayDownload.h"

#include "ESRCreditStore.h"
#include "V11File.h"
#include "V11Fixtures.h"

#include "JetDatabase.h"
#include "ScopedLocaleOverride.h"
#include "ScopedMessageAnswers.h"
#include "SqliteStatement.h"
#include "TestDatabase.h"
#include "clsDatabase.h"
#include "modGlobal.h"
#include "modResourceString.h"

#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <gtest/gtest.h>

using namespace V11Fixtures;

namespace {

// One stored row of ESRPayments, in centimes.
struct StoredRow {
    long long debitor;
    QString type;
    long long amount;
    long long cost;
    QString reference;
    QString fileDate;
    bool operator==(const StoredRow&) const = default;
};

void PrintTo(const StoredRow& r, std::ostream* os) {
    *os << r.debitor << " " << r.type.toStdString() << " " << r.amount << " " << r.cost << " "
        << r.reference.toStdString() << " " << r.fileDate.toStdString();
}

// Reads the bytes into a fresh database of the basic fixture, as the reader's dialog does with
// account 1 current, and returns every row stored.
std::vector<StoredRow> readAndStore(const QByteArray& bytes) {
    TestDatabase testDb(TestDatabase::basicFixture() + QString::fromLatin1(kAccounts));
    clsDatabase db;
    ScopedLocaleOverride locale{QLocale(QLocale::German, QLocale::Switzerland)};
    EXPECT_TRUE(
        db.Initialize(testDb.path(), QString(), QStringLiteral("admin"), QString(), true, false));
    EXPECT_TRUE(db.OpenDatabase(true, false, true)) << db.LastError();
    execSql(db.Database()->handle(), QString::fromLatin1(kUserDebitors));
    modGlobal::SetDatabase(&db);
    modGlobal::SetCurrentClient(1, QStringLiteral("Muster AG"));
    ScopedMessageAnswers answers;

    V11File file;
    EXPECT_TRUE(file.Read(bytes));
    ESRCreditStore store(db);
    QList<ESRGroupLine> lines = store.ScanESRFile(file.Records(), false);
    store.StoreESRRecords(file.Records(), lines, 1);

    std::vector<StoredRow> rows;
    SqliteStatement st(db.Database()->handle(),
                       QStringLiteral("SELECT ESR_DebitorId, ESR_TransactionType, "
                                      "CAST(ROUND(ESR_Amount*100) AS INTEGER), "
                                      "CAST(ROUND(COALESCE(ESR_CostAmount, 0)*100) AS INTEGER), "
                                      "COALESCE(ESR_ReferenceNr, ''), ESR_FileDate "
                                      "FROM ESRPayments ORDER BY 1, 6, 2, 5, 3"));
    auto text = [&st](int column) {
        return QString::fromUtf8(
            reinterpret_cast<const char*>(sqlite3_column_text(st.get(), column)));
    };
    while (st.step())
        rows.push_back({sqlite3_column_int64(st.get(), 0), text(1),
                        sqlite3_column_int64(st.get(), 2), sqlite3_column_int64(st.get(), 3),
                        text(4), text(5)});
    modGlobal::SetDatabase(nullptr);
    modGlobal::SetCurrentClient(0, QString());
    return rows;
}

struct Fixture {
    const char* what;
    QByteArray bytes;
    int groups;  // total records
    int credits; // credits stored, "AC" rows not counted
};

// Two groups of account 1 (two file dates) and one of account 2, ESR and ESR+ credits with a
// reversal and fees, LF line ends.
QByteArray severalGroups() {
    return file(
        {
            credit("002", "010001628", "11", 10005),
            credit("012", "010001628", "210000000000000000000000012", 20, "240305", 90),
            credit("005", "010001628", "13", 5000, "240305", 120),
            total("010001628", 5025, 3, "240304"),
            credit("102", "010002002", "21", 99999999),
            credit("108", "010002002", "23", 150),
            total("010002002", 100000149, 2, "240304", 345),
            credit("002", "010001628", "31", 777),
            total("010001628", 777, 1, "240306"),
        },
        "\n");
}

TEST(BankApiEsrDownload, AFileFromTheGatewayIsReadAndStoredAsTheFileServed) {
    const Fixture fixtures[] = {
        {"several groups, LF", severalGroups(), 3, 6},
        {"CR LF and a trailing end-of-file byte", notesVector("\r\n") + '\x1A', 1, 2},
        // Saved as it came, read up to its end-of-file mark.
        {"further groups after a line with the end-of-file mark",
         notesVector("\r\n") + "\x1A\r\n" + severalGroups(), 1, 2},
    };
    // Both files are listed for the credit account and come down in one session.
    std::vector<bankapitest::ServedEsrFile> served;
    for (const Fixture& f : fixtures)
        served.push_back({std::string("Gutschriften ") + f.what,
                          "ESR0000" + std::to_string(served.size() + 1), f.bytes.toStdString()});
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::vector<std::string> paths =
        bankapitest::downloadEsrFiles(served, folder.path().toStdString());
    ASSERT_EQ(paths.size(), std::size(fixtures));

    modResourceString::SetLanguage(modResourceString::LanguageEnglish);
    for (std::size_t i = 0; i < paths.size(); ++i) {
        const Fixture& f = fixtures[i];
        SCOPED_TRACE(f.what);
        QFile written(QString::fromStdString(paths[i]));
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        const QByteArray downloaded = written.readAll();
        EXPECT_EQ(downloaded.toStdString(), f.bytes.toStdString());

        V11File fromDisk, fromFixture;
        ASSERT_TRUE(fromDisk.Read(downloaded)) << fromDisk.BadReason().toStdString();
        ASSERT_TRUE(fromFixture.Read(f.bytes));
        const QList<V11Record>& got = fromDisk.Records();
        const QList<V11Record>& want = fromFixture.Records();
        ASSERT_EQ(got.size(), want.size());
        int groups = 0;
        for (qsizetype r = 0; r < got.size(); ++r) {
            SCOPED_TRACE(r);
            groups += got[r].total ? 1 : 0;
            EXPECT_EQ(got[r].total, want[r].total);
            EXPECT_EQ(got[r].raw, want[r].raw);
            EXPECT_EQ(got[r].participant, want[r].participant);
            EXPECT_EQ(got[r].transactionType, want[r].transactionType);
            EXPECT_EQ(got[r].referenceNr, want[r].referenceNr);
            EXPECT_EQ(got[r].amount.raw(), want[r].amount.raw());
            EXPECT_EQ(got[r].costAmount.raw(), want[r].costAmount.raw());
            EXPECT_EQ(got[r].totalAmount.raw(), want[r].totalAmount.raw());
            EXPECT_EQ(got[r].count, want[r].count);
            EXPECT_EQ(got[r].fileDate, want[r].fileDate);
            EXPECT_EQ(got[r].esrPlusCosts.raw(), want[r].esrPlusCosts.raw());
        }
        EXPECT_EQ(groups, f.groups);

        const std::vector<StoredRow> stored = readAndStore(downloaded);
        EXPECT_EQ(stored, readAndStore(f.bytes));
        // Every credit and one "AC" row per group went in.
        EXPECT_EQ(stored.size(), std::size_t(f.credits + f.groups));
    }
    modResourceString::SetLanguage(modResourceString::LanguageGerman);
}

} // namespace
