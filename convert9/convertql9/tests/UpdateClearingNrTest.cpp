// The clearing-number update on a small Banks fixture and with the real built-in list.

#include "JetRecordset.h"
#include "TestDatabase.h"
#include "UserData.h"
#include "clsDatabase.h"
#include "clsUpdateClearingNr.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <dlfcn.h>
#include <functional>
#include <map>
#include <unistd.h>

// Another user of the temporary folder puts a link where a file was just removed, before
// anything can be made under its name again: each removal of a file "QL…" in the folder below
// is followed at once by such a link.
namespace {
std::atomic<bool> g_linkAfterRemoval{false};
QByteArray g_linkFolder;
QByteArray g_linkTarget;
} // namespace

extern "C" int unlink(const char* path) {
    using Unlink = int (*)(const char*);
    static const Unlink real = reinterpret_cast<Unlink>(::dlsym(RTLD_NEXT, "unlink"));
    const int rc = real(path);
    if (rc == 0 && g_linkAfterRemoval && path && QByteArray(path).startsWith(g_linkFolder + "/QL"))
        ::symlink(g_linkTarget.constData(), path);
    return rc;
}

namespace {

// Rows of the fixture, by what the update must do with them.
const char* const FixtureBanks = R"SQL(
INSERT INTO Banks (BNK_Id, BNK_ClearingNr, BNK_Name, BNK_Address1, BNK_Address2, BNK_ZIP, BNK_City, BNK_Foreign, BNK_Invalid) VALUES
 (1, '1000', 'Old name', 'Old box', 'Old street', 3001, 'Bern', 0, 0),
 (2, '200', 'German old', '', '', 0, 'Frankfurt', 0, 0),
 (3, '250', 'Gone', '', '', 8000, 'Zürich', 0, 0),
 (4, '260', 'Gone but used by a debit account', '', '', 8000, 'Zürich', 0, 0),
 (5, '270', 'Gone but used by a creditor', '', '', 8000, 'Zürich', 0, 0),
 (6, '400', 'Twice A', '', '', 4000, 'Basel', 0, 0),
 (7, '400', 'Twice B', '', '', 4000, 'Basel', 0, 0),
 (8, '300', 'Was invalid', '', '', 1200, 'Genève', 0, 1),
 (9, '100', 'Foreign with a listed number', '', '', 0, 'Wien', 1, 0),
 (10, '', 'No clearing number', '', '', 0, 'Chur', 0, 0),
 (11, '99999', 'Foreign, not listed', '', '', 0, 'Paris', 1, 0);
INSERT INTO Debitors (DEB_Id, DEB_BankId) VALUES (1, 4);
INSERT INTO Creditors (CRE_Id, CRE_BankId) VALUES (1, 5);
)SQL";

// Sorted as text: "100" < "1000" < "101" < "200" < "300" < "400".
const QByteArray FixtureList = "100\tBank hundred\t\tStrasse 1\t8000\tZ\xfcrich\n"
                               "1000\tNew name\tPostfach\tWeg 2\t3000\tBern\n"
                               "101\tBank hundred one\t\t\t8001\tZ\xfcrich\n"
                               "200\tGerman bank\t\t\t60311\tFrankfurt\n"
                               "300\tValid again\t\t\t1201\tGen\xe8ve\n"
                               "400\tOnce\t\t\t4001\tBasel\n";

struct Bank {
    QString nr, name, address1, address2, city;
    long long zip = 0;
    int foreign = 0, invalid = 0;
    bool operator==(const Bank&) const = default;
};

std::map<long long, Bank> banks(const TestDatabase& db) {
    sqlite3* c = db.openConnection();
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(c,
                       "SELECT BNK_Id, BNK_ClearingNr, BNK_Name, BNK_Address1, BNK_Address2, "
                       "BNK_ZIP, BNK_City, BNK_Foreign, BNK_Invalid FROM Banks",
                       -1, &st, nullptr);
    std::map<long long, Bank> rows;
    auto text = [&](int i) {
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i)));
    };
    while (sqlite3_step(st) == SQLITE_ROW)
        rows[sqlite3_column_int64(st, 0)] = {text(1),
                                             text(2),
                                             text(3),
                                             text(4),
                                             text(6),
                                             sqlite3_column_int64(st, 5),
                                             sqlite3_column_int(st, 7),
                                             sqlite3_column_int(st, 8)};
    sqlite3_finalize(st);
    sqlite3_close(c);
    return rows;
}

class UpdateClearingNrTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(database.Initialize(fixture.path(), QString(), QStringLiteral("admin"),
                                        QString(), true, false));
        ASSERT_TRUE(database.OpenDatabase(true, false, true)) << database.LastError();
        listPath = fixture.home().file(QStringLiteral("banks.txt"));
        QFile f(listPath);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(FixtureList);
    }
    void TearDown() override { database.CloseDataBase(); }

    TestDatabase fixture{QString::fromUtf8(FixtureBanks)};
    clsDatabase database;
    QString listPath;
};

TEST_F(UpdateClearingNrTest, AddsUpdatesDeletesAndInvalidatesInOneMerge) {
    const auto before = banks(fixture);
    clsUpdateClearingNr update;
    update.SetLog(true);
    QList<std::pair<long, QString>> logged;
    update.LogEntry = [&](long type, long kind, const QString& text) {
        logged.append({type * 100 + kind, text});
    };
    long lastStep = 0;
    update.ProgressCount = [&](long n) { lastStep = n; };
    ASSERT_TRUE(update.Update(database, listPath));
    EXPECT_EQ(update.AddedClearingNumber(), 2);     // 100 (the foreign one does not count), 101
    EXPECT_EQ(update.UpdatedClearingNumber(), 4);   // 1000, 200 (refused), 300, one 400
    EXPECT_EQ(update.DeletedClearingNumber(), 2);   // 250, the other 400
    EXPECT_EQ(update.InvalidedClearingNumber(), 2); // 260, 270: still referred to
    EXPECT_EQ(lastStep, 10);

    auto after = banks(fixture);
    EXPECT_EQ(after[1], (Bank{"1000", "New name", "Postfach", "Weg 2", "Bern", 3000, 0, 0}));
    EXPECT_EQ(after[2], before.at(2)); // a five-digit postcode: the row stays as it was
    EXPECT_EQ(after.count(3), 0u);
    EXPECT_NE(after[4].invalid, 0);
    EXPECT_NE(after[5].invalid, 0);
    EXPECT_EQ(after.count(6) + after.count(7), 1u); // one of the two rows of 400 is left
    const Bank& kept400 = after.count(6) ? after[6] : after[7];
    EXPECT_EQ(kept400.name, QStringLiteral("Once"));
    EXPECT_EQ(after[8], (Bank{"300", "Valid again", "", "", "Genève", 1201, 0, 0}));
    EXPECT_EQ(after[9], before.at(9));   // foreign banks are never touched
    EXPECT_EQ(after[10], before.at(10)); // nor banks without a clearing number
    EXPECT_EQ(after[11], before.at(11));
    int added = 0;
    for (const auto& [id, bank] : after)
        if (id > 11) {
            ++added;
            EXPECT_TRUE(bank.nr == u"100" || bank.nr == u"101") << bank.nr.toStdString();
            EXPECT_EQ(bank.foreign, 0);
        }
    EXPECT_EQ(added, 2);

    // Every added and updated bank is logged with the list's values; with Log on, the
    // deletions, invalidations and the refused postcode too.
    EXPECT_TRUE(logged.contains(std::pair<long, QString>(
        6401, QStringLiteral("BC #100, Bank hundred, , Strasse 1, 8000 Zürich"))));
    EXPECT_TRUE(logged.contains(std::pair<long, QString>(
        6402, QStringLiteral("BC #1000, New name, Postfach, Weg 2, 3000 Bern"))));
    EXPECT_TRUE(logged.contains(
        std::pair<long, QString>(6404, QStringLiteral("BC #250, Gone, , , 8000 Zürich"))));
    EXPECT_TRUE(logged.contains(std::pair<long, QString>(
        6403, QStringLiteral("BC #260, Gone but used by a debit account, , , 8000 Zürich"))));
    EXPECT_TRUE(logged.contains(std::pair<long, QString>(
        1600, QStringLiteral("BC #200, German bank, , , 60311 Frankfurt"))));
}

TEST_F(UpdateClearingNrTest, WithoutLogOnlyAddedAndUpdatedBanksAreReported) {
    clsUpdateClearingNr update;
    QList<long> kinds;
    update.LogEntry = [&](long, long kind, const QString&) { kinds.append(kind); };
    ASSERT_TRUE(update.Update(database, listPath));
    EXPECT_EQ(kinds.count(clsUpdateClearingNr::KindAdded), 2);
    EXPECT_EQ(kinds.count(clsUpdateClearingNr::KindUpdated), 3); // the refused one is not
    EXPECT_EQ(kinds.size(), 5);
}

TEST_F(UpdateClearingNrTest, AnAbortAtAnyStepRollsEverythingBack) {
    const auto before = banks(fixture);
    for (int abortAt : {1, 2, 5, 11, 12}) {
        clsUpdateClearingNr update;
        int asked = 0;
        update.Abort = [&](bool& aborted) {
            if (++asked == abortAt)
                aborted = true;
        };
        EXPECT_FALSE(update.Update(database, listPath)) << abortAt;
        EXPECT_EQ(banks(fixture), before) << abortAt;
    }
}

TEST_F(UpdateClearingNrTest, AListFileThatCannotBeReadChangesNothing) {
    const auto before = banks(fixture);
    clsUpdateClearingNr update;
    EXPECT_FALSE(update.Update(database, fixture.home().file(QStringLiteral("missing.txt"))));
    EXPECT_EQ(banks(fixture), before);
}

TEST_F(UpdateClearingNrTest, ReplaceMovesReferencesToTheSuccessorAndDropsUnusedInvalidBanks) {
    // The first pair of the built-in replacements: an old number and its successor.
    const QByteArray mapping = UserData::bytes(69);
    const QList<QByteArray> pair = mapping.left(mapping.indexOf('\n')).split('\t');
    ASSERT_EQ(pair.size(), 2);
    const QString oldNr = QString::fromLatin1(pair[0]), newNr = QString::fromLatin1(pair[1]);
    sqlite3* c = fixture.openConnection();
    const QString sql =
        QStringLiteral("INSERT INTO Banks (BNK_Id, BNK_ClearingNr, BNK_Name, BNK_ZIP, BNK_Foreign, "
                       "BNK_Invalid) "
                       "VALUES (20, '%1', 'Old', 8000, 0, 1), (21, '%2', 'Successor', 8000, 0, 0);"
                       "INSERT INTO Debitors (DEB_Id, DEB_BankId) VALUES (2, 20), (3, 20);"
                       "INSERT INTO Creditors (CRE_Id, CRE_BankId) VALUES (2, 20);")
            .arg(oldNr, newNr);
    ASSERT_EQ(sqlite3_exec(c, sql.toUtf8().constData(), nullptr, nullptr, nullptr), SQLITE_OK)
        << sqlite3_errmsg(c);
    sqlite3_close(c);

    clsUpdateClearingNr update;
    // The built-in list knows the successor and not the old number: the old bank, still
    // referred to, becomes invalid (as do 260 and 270).
    ASSERT_TRUE(update.Update(database, QString()));
    long changed = 0;
    update.ProgressCount = [&](long n) { changed = n; };
    ASSERT_TRUE(update.Replace(database));
    EXPECT_GE(changed, 3); // other fixture banks may carry replaced numbers of the real list
    c = fixture.openConnection();
    auto scalar = [&](const char* q) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(c, q, -1, &st, nullptr);
        long long v = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int64(st, 0) : -1;
        sqlite3_finalize(st);
        return v;
    };
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM Debitors WHERE DEB_BankId = 21"), 2);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM Creditors WHERE CRE_BankId = 21"), 1);
    // Bank 20 is no longer used and goes; the count is of the invalid banks left.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM Debitors WHERE DEB_BankId = 20"), 0);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM Banks WHERE BNK_Id = 20"), 0);
    EXPECT_EQ(update.InvalidedClearingNumber(),
              scalar("SELECT COUNT(*) FROM Banks WHERE BNK_Invalid <> 0 AND BNK_Foreign = 0 "
                     "AND BNK_ClearingNr <> ''"));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM Banks WHERE BNK_Invalid <> 0 AND BNK_Foreign = 0 AND "
                     "BNK_Id NOT IN (SELECT DEB_BankId FROM Debitors WHERE DEB_BankId IS NOT "
                     "NULL) AND BNK_Id NOT IN (SELECT CRE_BankId FROM Creditors WHERE "
                     "CRE_BankId IS NOT NULL)"),
              0);
    sqlite3_close(c);
}

// The real list: every bank with a Swiss-sized postcode is added to an empty table.
TEST(UpdateClearingNrRealList, EveryDomesticBankOfTheListIsAddedToAnEmptyTable) {
    TestDatabase fixture;
    {
        sqlite3* c = fixture.openConnection();
        sqlite3_exec(c, "DELETE FROM Banks", nullptr, nullptr, nullptr);
        sqlite3_close(c);
    }
    clsDatabase database;
    ASSERT_TRUE(database.Initialize(fixture.path(), QString(), QStringLiteral("admin"), QString(),
                                    true, false));
    ASSERT_TRUE(database.OpenDatabase(true, false, true));
    // The expected banks, counted from the clearing master itself, not from the list.
    QFile csv(QStringLiteral(QL_BANKS_CSV));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    QFile replacements(QStringLiteral(QL_REPLACEMENTS_CSV));
    ASSERT_TRUE(replacements.open(QIODevice::ReadOnly));
    QSet<QString> replaced;
    for (const QByteArray& line : replacements.readAll().split('\n').mid(1))
        if (!line.isEmpty())
            replaced.insert(QString::fromUtf8(line.split(',').first()));
    QSet<QString> seen, expected;
    for (const QByteArray& line : csv.readAll().split('\n').mid(1)) {
        if (line.isEmpty())
            continue;
        const QString nr = QString::fromUtf8(line.left(line.indexOf(',')));
        if (seen.contains(nr) || replaced.contains(nr))
            continue;
        seen.insert(nr);
        // zip is the fifth field; no name before it holds a comma inside quotes here
        // would shift it, so take it from the end instead: zip,city,country_prefix,swift.
        QList<QByteArray> f = line.split(',');
        const QByteArray zip = f[f.size() - 4].trimmed();
        bool numeric = !zip.isEmpty();
        for (char ch : zip)
            numeric = numeric && ch >= '0' && ch <= '9';
        if (!numeric || zip.toLong() < 10000)
            expected.insert(nr);
    }
    clsUpdateClearingNr update;
    ASSERT_TRUE(update.Update(database, QString()));
    EXPECT_EQ(update.AddedClearingNumber(), expected.size());
    EXPECT_EQ(update.UpdatedClearingNumber(), 0);
    database.CloseDataBase();
    QSet<QString> inTable;
    for (const auto& [id, bank] : banks(fixture)) {
        inTable.insert(bank.nr);
        EXPECT_EQ(bank.foreign, 0);
        EXPECT_LT(bank.zip, 10000);
    }
    EXPECT_EQ(inTable, expected);
}

// The built-in lists go through a temporary file that is written and read through the
// descriptor that made it: a link put under its name meanwhile leads nowhere, the file it
// points to stays as it was.
TEST_F(UpdateClearingNrTest, TheBuiltInListsTemporaryFileIsNeverReachedByItsName) {
    QTemporaryDir temp;
    const QByteArray previousTemp = qgetenv("TMPDIR");
    const bool hadTemp = qEnvironmentVariableIsSet("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(temp.path()));
    const QString victim = fixture.home().file(QStringLiteral("someone-elses.txt"));
    const QByteArray kept = "not a list of banks\n";
    {
        QFile f(victim);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(kept);
    }
    g_linkFolder = QFile::encodeName(temp.path());
    g_linkTarget = QFile::encodeName(victim);
    const struct {
        const char* name;
        std::function<bool(clsUpdateClearingNr&)> call;
    } rows[] = {
        {"Update with the built-in list",
         [&](clsUpdateClearingNr& u) { return u.Update(database, QString()); }},
        {"Replace", [&](clsUpdateClearingNr& u) { return u.Replace(database); }},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        clsUpdateClearingNr update;
        g_linkAfterRemoval = true;
        const bool ok = r.call(update);
        g_linkAfterRemoval = false;
        EXPECT_TRUE(ok);
        QFile f(victim);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), kept);
    }
    if (hadTemp)
        qputenv("TMPDIR", previousTemp);
    else
        qunsetenv("TMPDIR");
}

} // namespace
