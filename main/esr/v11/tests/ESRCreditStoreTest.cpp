// The pre-scan and store pass over a real database file: groups, accounts, stored counts,
// one transaction per group, reading a file twice, and the messages the user sees.

#include "ESRCreditStore.h"
#include "V11File.h"
#include "V11Fixtures.h"

#include "JetDatabase.h"
#include "MLocale.h"
#include "ScopedLocaleOverride.h"
#include "ScopedMessageAnswers.h"
#include "SqliteStatement.h"
#include "TestDatabase.h"
#include "clsDatabase.h"
#include "modGlobal.h"
#include "modResourceString.h"

#include <sqlite3.h>

#include <gtest/gtest.h>

using namespace V11Fixtures;

namespace {

// Drives the pre-scan and the store pass of ESRCreditStore against a database file set up for each
// test, then checks the rows of ESRPayments with SQL of its own. read() takes bytes through
// V11File, ScanESRFile and StoreESRRecords in that order; the lines made by the scan go on to the
// store pass, after which taken holds the number of credits stored. Tests that need the store's
// own flags, or records that skip the file check, make these calls themselves. Database pointer,
// client and language are global state, so SetUp sets them and TearDown resets them.
class ESRStore : public ::testing::Test {
protected:
    // The debitor rows go in through handle(), so the database has to be open first. A failed
    // ASSERT here skips the test body, while TearDown still runs. The separators are fixed so that
    // the expected amounts, such as 1'000'001.50, do not depend on the machine's settings.
    void SetUp() override {
        ASSERT_TRUE(db.Initialize(testDb.path(), QString(), QStringLiteral("admin"), QString(),
                                  true, false));
        ASSERT_TRUE(db.OpenDatabase(true, false, true)) << db.LastError();
        execSql(db.Database()->handle(), QString::fromLatin1(kUserDebitors));
        modGlobal::SetDatabase(&db);
        modGlobal::SetCurrentClient(1, QStringLiteral("Muster AG"));
        modResourceString::SetLanguage(modResourceString::LanguageEnglish);
        locale.setInfo(MLocale::LOCALE_STHOUSAND, QStringLiteral("'"));
        locale.setInfo(MLocale::LOCALE_SDECIMAL, QStringLiteral("."));
    }
    // modGlobal was given the address of the member db. TearDown runs before the members are
    // destroyed, so clearing the pointer here keeps it from outliving the database.
    void TearDown() override {
        modGlobal::SetDatabase(nullptr);
        modGlobal::SetCurrentClient(0, QString());
        modResourceString::SetLanguage(modResourceString::LanguageGerman);
    }

    // Scans and stores a file as Start does; the lines after the store pass.
    QList<ESRGroupLine> read(const QByteArray& bytes, long current, QDate* fileDate = nullptr) {
        // EXPECT and not ASSERT, because a fatal assertion needs a function that returns void.
        // After a failed check the test is marked as failed, but the scan and the store pass still
        // run on whatever records f holds.
        V11File f;
        EXPECT_TRUE(f.Read(bytes));
        ESRCreditStore store(db);
        QList<ESRGroupLine> lines = store.ScanESRFile(f.Records(), false);
        const QDate date = store.StoreESRRecords(f.Records(), lines, current);
        // An invalid date is handed out as well, so a test can start with a valid date and see
        // that it was replaced.
        if (fileDate)
            *fileDate = date;
        return lines;
    }
    // COUNT gives a row even for an empty table, and SUM over no rows gives NULL, which
    // sqlite3_column_int64 reads as 0. A result of -1 therefore means that the statement gave no
    // row at all, not that nothing was found.
    long long scalar(const QString& sql) {
        SqliteStatement st(db.Database()->handle(), sql);
        return st.step() ? sqlite3_column_int64(st.get(), 0) : -1;
    }
    void exec(const char* sql) { execSql(db.Database()->handle(), QString::fromLatin1(sql)); }
    // Credits (no "AC" rows) and their sum in centimes, counted by SQLite itself.
    long long credits(int debitor, const char* date) {
        // The file date is compared as text, time part included: "2024-03-04" is looked up as
        // '2024-03-04 00:00:00'. A date in another form would match nothing and give 0 without any
        // error.
        return scalar(QStringLiteral("SELECT COUNT(*) FROM ESRPayments WHERE ESR_DebitorId=%1 AND "
                                     "ESR_FileDate='%2 00:00:00' AND ESR_TransactionType<>'AC'")
                          .arg(debitor)
                          .arg(QString::fromLatin1(date)));
    }
    long long centimes(int debitor, const char* date) {
        // ROUND has to come before CAST, which cuts off the fraction: 0.29 * 100 is
        // 28.999999999999996 in floating point and would become 28 instead of 29.
        return scalar(QStringLiteral("SELECT SUM(CAST(ROUND(ESR_Amount*100) AS INTEGER)) FROM "
                                     "ESRPayments WHERE ESR_DebitorId=%1 AND ESR_FileDate='%2 "
                                     "00:00:00' AND ESR_TransactionType<>'AC'")
                          .arg(debitor)
                          .arg(QString::fromLatin1(date)));
    }
    // Counts the extra row of type 'AC' that a stored group gets beside its credits. The allRows()
    // figures in the tests include it: a group of two credits makes three rows.
    long long acRows(int debitor, const char* date) {
        return scalar(QStringLiteral("SELECT COUNT(*) FROM ESRPayments WHERE ESR_DebitorId=%1 AND "
                                     "ESR_FileDate='%2 00:00:00' AND ESR_TransactionType='AC'")
                          .arg(debitor)
                          .arg(QString::fromLatin1(date)));
    }
    long long allRows() { return scalar(QStringLiteral("SELECT COUNT(*) FROM ESRPayments")); }

    // Members are destroyed in reverse order, so db goes before the testDb whose file it has open.
    // Keep testDb declared first; the path must also exist by the time SetUp passes it to
    // Initialize.
    TestDatabase testDb{TestDatabase::basicFixture() + QString::fromLatin1(kAccounts)};
    clsDatabase db;
    ScopedLocaleOverride locale{QLocale(QLocale::German, QLocale::Switzerland)};
};

TEST_F(ESRStore, NotesVectorStoresItsGroupOnce) {
    ScopedMessageAnswers answers;
    QDate fileDate;
    QList<ESRGroupLine> lines = read(notesVector(), 1, &fileDate);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0].DateText(), QStringLiteral("04.03.2024"));
    // The file carries the participant as nine digits without separators. The display form splits
    // them 2-6-1 and drops the zeros in front of the middle part: 010001628 becomes 01-162-8.
    EXPECT_EQ(lines[0].esrNr, QStringLiteral("01-162-8"));
    EXPECT_EQ(lines[0].account, QStringLiteral("80-12345-6"));
    EXPECT_EQ(lines[0].PaymentsText(), QStringLiteral("2"));
    EXPECT_EQ(lines[0].existant, 0);
    EXPECT_EQ(lines[0].taken, 2);
    // The amount is net of the reversal: a credit of 123.45 less the 10.00 of the 005 record gives
    // 113.45, the same 11345 centimes that SQLite adds up below.
    EXPECT_EQ(lines[0].AmountText(), QStringLiteral("113.45"));
    EXPECT_EQ(fileDate, QDate(2024, 3, 4));
    ASSERT_EQ(answers.count(), 1);
    EXPECT_EQ(answers.last().prompt, QStringLiteral("2 payments were read."));

    EXPECT_EQ(credits(1, "2024-03-04"), 2);
    EXPECT_EQ(centimes(1, "2024-03-04"), 11345);
    EXPECT_EQ(acRows(1, "2024-03-04"), 1);
    // Checks the reversal row field by field. Amount and costs are stored with a minus sign, and a
    // missing microfilm number as empty text: a NULL would not match ='' and the count would drop
    // to 0.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM ESRPayments WHERE "
                                    "ESR_TransactionType='005' AND ESR_Amount=-10 AND "
                                    "ESR_CostAmount=-1.2 AND ESR_MicrofilmNr='' AND "
                                    "ESR_DueDate='2024-03-04 00:00:00' AND "
                                    "ESR_ConfirmDate='2024-03-02 00:00:00' AND "
                                    "ESR_TransmitDate='2024-03-01 00:00:00' AND "
                                    "ESR_ReferenceNr='12345612345678901234567890'")),
              1);

    // The second reading finds every group stored and stores nothing.
    ScopedMessageAnswers again;
    // The calls are made one by one here because read() keeps its store to itself, and NewGroups()
    // and StoredCount() have to be asked of the store that did the scan.
    V11File f;
    ASSERT_TRUE(f.Read(notesVector("\n")));
    ESRCreditStore store(db);
    lines = store.ScanESRFile(f.Records());
    EXPECT_FALSE(store.NewGroups());
    ASSERT_EQ(again.count(), 1);
    EXPECT_EQ(again.last().prompt.left(20), QStringLiteral("No payments were rea"));
    // Three rows are stored for this group, but existant is 2: the AC row is not counted, so the
    // figure can be compared with the number of payments in the file.
    EXPECT_EQ(lines[0].existant, 2);
    EXPECT_TRUE(lines[0].notRead);
    // The store pass is run although the scan found nothing new, to show that it skips groups
    // marked notRead by itself and does not rely on the caller to stop.
    store.StoreESRRecords(f.Records(), lines, 1);
    EXPECT_EQ(store.StoredCount(), 0);
    EXPECT_EQ(allRows(), 3);
}

// Amounts are passed without a sign and the transaction type decides it. Group 1 gives 10005 + 20
// - 5000 = 5025, as 005 is a reversal; group 2 gives 99999999 + 1 + 150 = 100000150, as the 108
// record is added.
TEST_F(ESRStore, CountsAndSumsOfSeveralGroupsMatchTheirTotalRecords) {
    ScopedMessageAnswers answers;
    // ESR credits of account 1 and ESR+ credits of account 2, with a reversal and a
    // correction, the same file date for both accounts.
    const QByteArray bytes = file({
        credit("002", "010001628", "11", 10005),
        credit("012", "010001628", "12", 20, "240305", 90),
        credit("005", "010001628", "13", 5000, "240305", 120),
        total("010001628", 5025, 3, "240304", 0),
        credit("102", "010002002", "21", 99999999),
        credit("132", "010002002", "22", 1, "240306"),
        credit("108", "010002002", "23", 150),
        total("010002002", 100000150, 3, "240304", 345),
    });
    QDate fileDate;
    const QList<ESRGroupLine> lines = read(bytes, 2, &fileDate);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(fileDate, QDate(2024, 3, 4));
    EXPECT_EQ(credits(1, "2024-03-04"), 3);
    EXPECT_EQ(centimes(1, "2024-03-04"), 5025);
    EXPECT_EQ(credits(2, "2024-03-04"), 3);
    EXPECT_EQ(centimes(2, "2024-03-04"), 100000150);
    EXPECT_EQ(lines[1].AmountText(), QStringLiteral("1'000'001.50"));
    EXPECT_EQ(acRows(1, "2024-03-04"), 1);
    // The costs of the total record, 345 centimes, end up on the AC row as 3.45. They are no part
    // of the credits, which is why centimes() above still gives exactly the total amount.
    EXPECT_EQ(scalar(QStringLiteral("SELECT CAST(ROUND(ESR_CostAmount*100) AS INTEGER) FROM "
                                    "ESRPayments WHERE ESR_DebitorId=2 AND "
                                    "ESR_TransactionType='AC'")),
              345);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM ESRPayments WHERE "
                                    "ESR_TransactionType IN ('102', '132', '108')")),
              3);
}

TEST_F(ESRStore, AccountsAndGroupsThatAreNotStored) {
    ScopedMessageAnswers answers;
    // Already stored: account 2 on 04.03.2024.
    read(file({credit("002", "010002002", "1", 100), total("010002002", 100, 1, "240304")}), 2);
    const QByteArray bytes = file({
        credit("002", "010003003", "3", 100), total("010003003", 100, 1, "240304"), // no access
        total("010001628", 0, 0, "240301"),                                         // no credit
        credit("002", "010004004", "4", 100), total("010004004", 100, 1, "240304"), // other client
        credit("002", "010009999", "9", 100), total("010009999", 100, 1, "240304"), // unknown
        credit("002", "010002002", "2", 100), total("010002002", 100, 1, "240304"), // stored
        credit("002", "010001628", "1", 700), total("010001628", 700, 1, "240304"), // new
    });
    QDate fileDate;
    const QList<ESRGroupLine> lines = read(bytes, 2, &fileDate);
    ASSERT_EQ(lines.size(), 6);
    // In file order. An account of another client reads "Not existing", just like an unknown one,
    // while the account the user has no right to reads "No access". A group without credits is not
    // read even though its account is known, and only the group stored beforehand has an existant
    // above 0.
    const struct {
        const char* account;
        long existant;
        bool notRead;
        long taken;
    } expected[] = {{"No access", 0, true, 0},
                    {"80-12345-6", 0, true, 0},
                    {"Not existing", 0, true, 0},
                    {"Not existing", 0, true, 0},
                    {"CH2300700110012345678", 1, true, 0},
                    {"80-12345-6", 0, false, 1}};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(lines[i].account, QString::fromLatin1(expected[i].account));
        EXPECT_EQ(lines[i].existant, expected[i].existant);
        EXPECT_EQ(lines[i].notRead, expected[i].notRead);
        EXPECT_EQ(lines[i].taken, expected[i].taken);
    }
    // The group of account 2 was reached: its date is returned although nothing was stored.
    EXPECT_EQ(fileDate, QDate(2024, 3, 4));
    // The total record that counts 0 payments must not leave an AC row of its own behind.
    EXPECT_EQ(acRows(1, "2024-03-01"), 0);
    EXPECT_EQ(credits(1, "2024-03-04"), 1);
    EXPECT_EQ(credits(2, "2024-03-04"), 1);
    // Two rows, a credit and its AC row, from the file read first and two from the one new group.
    EXPECT_EQ(allRows(), 4);
}

// A file copied twice into one ("cat f.v11 f.v11"): every group of the second copy repeats one
// of the first and is taken for stored, as one read before; nothing of it is stored twice. A
// reversal group of the same account and day is no repeat of its credit group.
TEST_F(ESRStore, AGroupThatRepeatsOneOfTheFileIsStoredOnce) {
    const QByteArray once = file({
        credit("002", "010001628", "1", 100),
        credit("002", "010001628", "2", 200),
        total("010001628", 300, 2, "240304"),
        credit("005", "010001628", "3", 50),
        total("010001628", 50, 1, "240304", 0, '5'),
        credit("102", "010002002", "4", 400),
        total("010002002", 400, 1, "240304"),
    });
    ScopedMessageAnswers answers;
    QList<ESRGroupLine> lines = read(once + once, 1);
    ASSERT_EQ(lines.size(), 6);
    // A repeat shows the size of the group it repeats. Account 1 has three credits on that day,
    // yet its two repeats show 2 and 1, because credits and reversals are counted apart.
    const struct {
        long existant;
        bool notRead;
        long taken;
    } expected[] = {{0, false, 2}, {0, false, 1}, {0, false, 1},
                    {2, true, 0},  {1, true, 0},  {1, true, 0}};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(lines[i].existant, expected[i].existant);
        EXPECT_EQ(lines[i].notRead, expected[i].notRead);
        EXPECT_EQ(lines[i].taken, expected[i].taken);
    }
    ASSERT_EQ(answers.count(), 1);
    EXPECT_EQ(answers.last().prompt, QStringLiteral("4 payments were read."));
    EXPECT_EQ(credits(1, "2024-03-04"), 3);
    // 100 + 200 for the credit group less 50 for the reversal group. Both belong to the same
    // account and day, so this query sees them together, and the two AC rows below show that they
    // were stored as separate groups.
    EXPECT_EQ(centimes(1, "2024-03-04"), 250);
    EXPECT_EQ(acRows(1, "2024-03-04"), 2);
    EXPECT_EQ(credits(2, "2024-03-04"), 1);
    EXPECT_EQ(acRows(2, "2024-03-04"), 1);

    // Read again, the doubled file finds every group stored and stores nothing.
    ScopedMessageAnswers again;
    read(once + once, 1);
    // Four credits and three AC rows, one per group of the first copy.
    EXPECT_EQ(allRows(), 7);
    ASSERT_EQ(again.count(), 1);
    EXPECT_TRUE(again.last().prompt.startsWith(QStringLiteral("No payments were read")));
}

TEST_F(ESRStore, OtherAccountsOnlyGiveNoDate) {
    ScopedMessageAnswers answers;
    // Starts as a valid date, so an invalid one afterwards must come from the store pass. The
    // group of account 1 is stored all the same: the current account, 2 here, decides only which
    // date is returned.
    QDate fileDate(2000, 1, 1);
    read(file({credit("002", "010001628", "1", 100), total("010001628", 100, 1, "240304")}), 2,
         &fileDate);
    EXPECT_FALSE(fileDate.isValid());
    EXPECT_EQ(credits(1, "2024-03-04"), 1);
}

// Records handed to the store pass without the file check (as taken apart one by one): a
// damaged group still refuses the whole file, the sound groups before it included.
TEST_F(ESRStore, DamagedGroupsStoreNothingEvenPastTheFileCheck) {
    // This group belongs to account 2, the current account of the store pass below, and is sound.
    // If the file were partly taken, it would show at once as a valid date, a taken count or a
    // row.
    const QByteArray good1 = credit("002", "010002002", "5", 500);
    const QByteArray goodTotal = total("010002002", 500, 1, "240303");
    const QByteArray c1 = credit("002", "010001628", "1", 100);
    const QByteArray c2 = credit("002", "010001628", "2", 200);
    // Each of the first three cases breaks one rule and keeps the others, so that only the
    // expected message fits. In "count", for example, 100 + 200 still matches the total of 300 and
    // only the 3 is wrong. In the last case records 3 and 4 have no total; the message names the
    // first of them.
    const struct {
        const char* what;
        QList<QByteArray> records;
        const char* message;
    } cases[] = {
        {"participant",
         {good1, goodTotal, c1, credit("002", "010002002", "2", 200),
          total("010001628", 300, 2, "240304")},
         "Record 4 of this file carries the PSR N° 01-200-2, its total record (record 5) the "
         "PSR N° 01-162-8."},
        {"count",
         {good1, goodTotal, c1, c2, total("010001628", 300, 3, "240304")},
         "Total record 5 of this file (PSR N° 01-162-8) counts 3 payments, but 2 stand before "
         "it."},
        {"amount",
         {good1, goodTotal, c1, c2, total("010001628", 301, 2, "240304")},
         "Total record 5 of this file (PSR N° 01-162-8) gives the amount 3.01, but its payments "
         "add up to 3.00."},
        {"no total",
         {good1, goodTotal, c1, c2},
         "Record 3 of this file is a payment after the last "
         "total record: the file is incomplete (2 "
         "payments without a total record)."},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        QList<V11Record> records;
        for (const QByteArray& raw : k.records) {
            V11Record r;
            ASSERT_TRUE(V11Record::Parse(raw, r));
            // The messages name records by this number. Parse sees a single record and cannot know
            // its place, so the place is set here, counted from 1 before the record is appended.
            r.number = int(records.size() + 1);
            records.append(r);
        }
        ScopedMessageAnswers answers;
        ESRCreditStore store(db);
        QList<ESRGroupLine> lines = store.ScanESRFile(records, false);
        // The scan reports new groups even for a damaged file. NewGroups() says only that there is
        // something to store, not that the store pass will accept it.
        EXPECT_TRUE(store.NewGroups());
        EXPECT_FALSE(store.StoreESRRecords(records, lines, 2).isValid());
        EXPECT_EQ(store.StoredCount(), 0);
        ASSERT_EQ(answers.count(), 1);
        EXPECT_TRUE(answers.last().prompt.startsWith(QString::fromUtf8(k.message)))
            << answers.last().prompt.toStdString();
        EXPECT_TRUE(
            answers.last().prompt.endsWith(QStringLiteral("Nothing was read from the file.")));
        for (const ESRGroupLine& line : lines)
            EXPECT_EQ(line.taken, 0);
        EXPECT_EQ(allRows(), 0);
    }
}

TEST_F(ESRStore, CountsOfOneAreSaidInTheSingular) {
    const QByteArray c1 = credit("002", "010001628", "1", 100);
    const QByteArray c2 = credit("002", "010001628", "2", 200);
    const QList<QByteArray> one{credit("002", "010002002", "5", 500),
                                total("010002002", 500, 1, "240303")};
    const QList<QByteArray> two{c1, c2, total("010001628", 300, 2, "240304")};
    const QList<QByteArray> oneWithoutTotal{c1};
    const QList<QByteArray> twoWithoutTotal{c1, c2};
    // The noun follows the number given by the total record, not the number of payments found:
    // this total counts 1 while two payments stand before it, so the text has "1 Zahlung" and then
    // "2".
    const QList<QByteArray> countsOne{c1, c2, total("010001628", 300, 1, "240304")};
    const QList<QByteArray> countsTwo{c1, total("010001628", 100, 2, "240304")};
    const struct {
        int16_t language;
        // Points to the lists above, which several cases share; they have to stay alive as long as
        // the table.
        const QList<QByteArray>* records;
        const char* message; // the start of what the user is told
    } cases[] = {
        {modResourceString::LanguageGerman, &one, "1 Zahlung wurde gelesen."},
        {modResourceString::LanguageGerman, &two, "2 Zahlungen wurden gelesen."},
        {modResourceString::LanguageFrench, &one, "1 paiement a été lu."},
        {modResourceString::LanguageFrench, &two, "2 paiements ont été lus."},
        {modResourceString::LanguageGerman, &oneWithoutTotal,
         "Satz 1 dieser Datei ist eine Zahlung nach dem letzten Totalsatz: die Datei ist "
         "unvollständig (1 Zahlung ohne Totalsatz)."},
        {modResourceString::LanguageGerman, &twoWithoutTotal,
         "Satz 1 dieser Datei ist eine Zahlung nach dem letzten Totalsatz: die Datei ist "
         "unvollständig (2 Zahlungen ohne Totalsatz)."},
        {modResourceString::LanguageFrench, &oneWithoutTotal,
         "L'enregistrement 1 de ce fichier est un paiement après le dernier enregistrement "
         "total : le fichier est incomplet (1 paiement sans enregistrement total)."},
        {modResourceString::LanguageFrench, &twoWithoutTotal,
         "L'enregistrement 1 de ce fichier est un paiement après le dernier enregistrement "
         "total : le fichier est incomplet (2 paiements sans enregistrement total)."},
        {modResourceString::LanguageGerman, &countsOne,
         "Der Totalsatz 3 dieser Datei (ESR-Nr. 01-162-8) zählt 1 Zahlung, vor ihm stehen aber "
         "2."},
        {modResourceString::LanguageGerman, &countsTwo,
         "Der Totalsatz 2 dieser Datei (ESR-Nr. 01-162-8) zählt 2 Zahlungen, vor ihm stehen "
         "aber 1."},
        {modResourceString::LanguageFrench, &countsOne,
         "L'enregistrement total 3 de ce fichier (N° BVR 01-162-8) compte 1 paiement, mais 2 "
         "le précèdent."},
        {modResourceString::LanguageFrench, &countsTwo,
         "L'enregistrement total 2 de ce fichier (N° BVR 01-162-8) compte 2 paiements, mais 1 "
         "le précèdent."},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.message);
        // The same file is read once per language. Without emptying the table the second reading
        // would find the group stored and report that no payments were read.
        exec("DELETE FROM ESRPayments");
        modResourceString::SetLanguage(k.language);
        QList<V11Record> records;
        for (const QByteArray& raw : *k.records) {
            V11Record r;
            ASSERT_TRUE(V11Record::Parse(raw, r));
            r.number = int(records.size() + 1);
            records.append(r);
        }
        ScopedMessageAnswers answers;
        ESRCreditStore store(db);
        QList<ESRGroupLine> lines = store.ScanESRFile(records, false);
        store.StoreESRRecords(records, lines, 2);
        ASSERT_EQ(answers.count(), 1);
        EXPECT_TRUE(answers.last().prompt.startsWith(QString::fromUtf8(k.message)))
            << answers.last().prompt.toStdString();
    }
}

TEST_F(ESRStore, AFailedGroupLeavesNothingBehind) {
    // Makes the database refuse one credit in the middle of a file. The reference is compared
    // without leading zeros, the form in which it is stored.
    exec("CREATE TRIGGER RefuseCredit BEFORE INSERT ON ESRPayments WHEN "
         "NEW.ESR_ReferenceNr='666' BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    ScopedMessageAnswers answers;
    const QByteArray bytes = file({
        credit("002", "010002002", "5", 500),
        total("010002002", 500, 1, "240303"),
        credit("002", "010001628", "1", 100),
        credit("002", "010001628", "666", 200),
        total("010001628", 300, 2, "240304"),
        credit("002", "010002002", "7", 700),
        total("010002002", 700, 1, "240305"),
    });
    const QList<ESRGroupLine> lines = read(bytes, 1);
    EXPECT_EQ(lines[0].taken, 1);
    EXPECT_EQ(lines[1].taken, 0);
    EXPECT_EQ(lines[2].taken, 0); // nothing after a refusal
    EXPECT_EQ(credits(2, "2024-03-03"), 1);
    // The credit with reference 1 comes before the refused one in the same group. RAISE(ABORT)
    // takes back only the failing INSERT, so a count of 0 shows that the whole group was rolled
    // back.
    EXPECT_EQ(credits(1, "2024-03-04"), 0);
    EXPECT_EQ(acRows(1, "2024-03-04"), 0);
    EXPECT_EQ(allRows(), 2);
    bool refusedShown = false;
    // Searches all messages, because the reason given by the database need not be in the last one.
    for (const auto& r : answers.requests())
        refusedShown = refusedShown || r.prompt.contains(QStringLiteral("refused"));
    EXPECT_TRUE(refusedShown);

    // The file read again once the fault is gone stores the rest, and the first group once.
    exec("DROP TRIGGER RefuseCredit;");
    read(bytes, 1);
    EXPECT_EQ(credits(2, "2024-03-03"), 1);
    EXPECT_EQ(credits(1, "2024-03-04"), 2);
    EXPECT_EQ(credits(2, "2024-03-05"), 1);
    // Four credits and three AC rows. The first group was already complete and is skipped; the
    // other two are stored now.
    EXPECT_EQ(allRows(), 7);
}

TEST_F(ESRStore, APartlyDeletedGroupIsNotStoredAgain) {
    ScopedMessageAnswers answers;
    const QByteArray bytes =
        file({credit("002", "010001628", "1", 100), credit("002", "010001628", "2", 200),
              total("010001628", 300, 2, "240304")});
    read(bytes, 1);
    // Removes one of the two credits but leaves the AC row, so the file's count of 2 meets a
    // stored count of 1.
    exec("DELETE FROM ESRPayments WHERE ESR_ReferenceNr='2'");
    ScopedMessageAnswers again;
    V11File f;
    ASSERT_TRUE(f.Read(bytes));
    ESRCreditStore store(db);
    QList<ESRGroupLine> lines = store.ScanESRFile(f.Records());
    // A partly deleted group counts as new and sets Partial() as well. The store pass still adds
    // nothing, since storing the group again would double the credit with reference 1.
    EXPECT_TRUE(store.NewGroups());
    EXPECT_TRUE(store.Partial());
    store.StoreESRRecords(f.Records(), lines, 1);
    EXPECT_TRUE(again.requests()[0].prompt.startsWith(QStringLiteral("Payments were deleted")));
    EXPECT_EQ(store.StoredCount(), 0);
    EXPECT_EQ(credits(1, "2024-03-04"), 1);
    EXPECT_EQ(acRows(1, "2024-03-04"), 1);
}

} // namespace
