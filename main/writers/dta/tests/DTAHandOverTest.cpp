// The DTA order writer against what a bank checks: the total record agrees with the amounts
// of the records as the file shows them, identifying values that do not fit their fields are
// refused, and the hand-over of the file survives a kill at any instant.

#include "CaseBlindDisk.h"
#include "FileConditions.h"
#include "DTATestSupport.h"
#include "HandOverCrashSupport.h"
#include "JetDatabase.h"
#include "JetRecordset.h"
#include "ScopedMessageAnswers.h"
#include "TestDatabase.h"
#include "WriterTexts.h"
#include "clsDTATransfer.h"
#include "clsDatabase.h"
#include "modGlobal.h"

#include <QDir>
#include <QRandomGenerator>
#include <cstdio>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

QString handOverFixture() {
    return QString::fromUtf8(
        readFileBytes(QStringLiteral(QL_DTA_GOLDEN_DIR "/../fixture_dta.sql")));
}

// "1234,57" -> 1234570 (thousandths), read digit by digit; -1 for anything else.
qint64 parseAmount(const QByteArray& field) {
    const QByteArray text = field.trimmed();
    const qsizetype comma = text.indexOf(',');
    if (text.isEmpty() || comma <= 0 || field.startsWith(' '))
        return -1;
    qint64 value = 0;
    for (char c : text.left(comma)) {
        if (c < '0' || c > '9')
            return -1;
        value = value * 10 + (c - '0');
    }
    QByteArray fraction = text.mid(comma + 1);
    if (fraction.size() < 2 || fraction.size() > 3)
        return -1;
    fraction = fraction.leftJustified(3, '0');
    for (char c : fraction) {
        if (c < '0' || c > '9')
            return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

struct ParsedFile {
    qint64 sumOfRecords = 0;
    qint64 total = -1;
    int records = 0;
    QList<QByteArray> amounts;
};

// Walks the segments: the amount field of every payment record (12 characters in TA 826 and
// 827, 15 in TA 830 and 832, blanks after it) and the 16-character total of TA 890.
ParsedFile parseDta(const QByteArray& data) {
    ParsedFile parsed;
    for (qsizetype at = 0; at + 128 <= data.size(); at += 128) {
        const QByteArray segment = data.mid(at, 128);
        if (!segment.startsWith("01"))
            continue;
        const QByteArray type = segment.mid(48, 3);
        if (type == "890") {
            parsed.total = parseAmount(segment.mid(53, 16));
            EXPECT_EQ(segment.mid(69).trimmed(), QByteArray()) << "after the total";
            continue;
        }
        const int width = (type == "826" || type == "827") ? 12 : 15;
        const QByteArray field = segment.mid(102, width);
        EXPECT_EQ(segment.mid(102 + width).trimmed(), QByteArray()) << "after " << field.data();
        const qint64 amount = parseAmount(field);
        EXPECT_GE(amount, 0) << field.data();
        parsed.amounts << field.trimmed();
        parsed.sumOfRecords += amount;
        ++parsed.records;
    }
    return parsed;
}

// One order database with its folder, opened as the program's database.
struct Scene {
    TestDatabase testDb{TestDatabase::basicFixture() + u"\n"_qs + handOverFixture()};
    clsDatabase db;
    QString folder;
    QString path;

    Scene() {
        EXPECT_TRUE(db.Initialize(testDb.path(), QString(), u"admin"_qs, QString(), true, false));
        EXPECT_TRUE(db.OpenDatabase(true, false, true)) << db.LastError();
        modGlobal::SetDatabase(&db);
        folder = testDb.home().path() + u"/orders"_qs;
        EXPECT_TRUE(QDir().mkpath(folder));
        path = folder + u"/24031201.dta"_qs;
    }
    ~Scene() { modGlobal::SetDatabase(nullptr); }
    void run(const char* statements) {
        for (const QString& sql : QString::fromUtf8(statements).split(u';', Qt::SkipEmptyParts))
            EXPECT_TRUE(db.Execute(sql + u';')) << sql.toStdString();
    }
    bool transfer() {
        clsDTATransfer writer;
        writer.setToday(QDate(2024, 3, 12));
        writer.setShowProgress(false);
        return writer.Transfer(path, u"MUSTR"_qs, u"ORD01"_qs, 10, QDateTime());
    }
    QStringList rows(const QString& sql) { return tableRows(db, sql); }
    QStringList state() {
        return rows(u"SELECT PAY_Id, PAY_State, PAY_HostId, PAY_DueDate, PAY_AmountCHF, "
                    "PAY_AmountFC FROM Payments ORDER BY PAY_Id;"_qs) +
               rows(u"SELECT ORD_Id, ORD_State, ORD_TransmitDate, ORD_FileName FROM Orders "
                    "ORDER BY ORD_Id;"_qs);
    }
    QStringList folderEntries() {
        return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }
};

} // namespace

TEST(DTAHandOver, TotalEqualsTheAmountsAsTheRecordsShowThem) {
    ScopedMessageAnswers answers;
    struct Case {
        const char* name;
        const char* setup;
        const char* total; // the TA 890 total as the file must show it
    };
    const Case cases[] = {
        {"stored amounts of the fixture", "", "2670,420"},
        // Cents in CHF and other currencies, the smallest amounts among them (an amount with
        // a third decimal is refused, see DTATransferTest).
        {"cents in every currency",
         "UPDATE Payments SET PAY_AmountCHF = 10.13 WHERE PAY_Id = 103;"
         "UPDATE Payments SET PAY_AmountFC = 12.35, PAY_CurrencyCode = 'GBP' WHERE PAY_Id = 104;"
         "UPDATE Payments SET PAY_AmountInCHF = 0, PAY_AmountFC = 0.01, PAY_CurrencyCode = 'USD' "
         "WHERE PAY_Id = 105;"
         "UPDATE Payments SET PAY_AmountCHF = 0.01 WHERE PAY_Id = 106;"
         "UPDATE Payments SET PAY_AmountCHF = 99.99 WHERE PAY_Id = 102;",
         "352,840"},
        // The largest amounts their fields hold: 12 characters in TA 827, 15 in TA 830.
        {"largest amounts that fit",
         "UPDATE Payments SET PAY_AmountCHF = 999999999.99 WHERE PAY_Id = 103;"
         "UPDATE Payments SET PAY_AmountFC = 99999999999.99 WHERE PAY_Id = 104;",
         "101000000435,830"},
        // The largest total payments below their limits make: a cheque and a payment abroad
        // just below the limit of another currency, and francs just below theirs.
        {"largest total the limits allow",
         "UPDATE Payments SET PAY_AmountCHF = 999999999.99 WHERE PAY_Id = 103;"
         "UPDATE Payments SET PAY_AmountFC = 99999999999.99 WHERE PAY_Id = 104;"
         "UPDATE Payments SET PAY_AmountInCHF = 0, PAY_AmountFC = 99999999999.99, "
         "PAY_CurrencyCode = 'USD' WHERE PAY_Id = 105;",
         "201000000390,320"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene scene;
        scene.run(c.setup);
        ASSERT_TRUE(scene.transfer())
            << (answers.count() ? answers.last().prompt.toStdString() : "");
        const QByteArray file = readFileBytes(scene.path);
        expectWellFormedDta(file);
        const ParsedFile parsed = parseDta(file);
        EXPECT_EQ(parsed.records, 8);
        EXPECT_EQ(parsed.total, parsed.sumOfRecords) << parsed.amounts.join(" + ").constData();
        EXPECT_EQ(file.right(128).mid(53, 16).trimmed(), QByteArray(c.total));
    }
}

// A row refused for an amount at the limit of a payment; its value is what the message holds.
constexpr int kLimit = 22168;

TEST(DTAHandOver, ValuesThatDoNotFitAreRefusedNotCut) {
    ScopedMessageAnswers answers;
    struct Case {
        const char* name;
        const char* setup;
        int field; // string number of the field's name
        const char* value;
        int width;
    };
    // An amount fields are as wide as the limits of a payment: one beyond its field is
    // refused for its limit first, as the import would refuse it, naming amount and currency.
    const Case cases[] = {
        {"a billion francs in TA 826",
         "UPDATE Payments SET PAY_AmountCHF = 1000000000 WHERE "
         "PAY_Id = 101;",
         kLimit, "CHF 1000000000.00", 0},
        {"a billion francs in TA 827",
         "UPDATE Payments SET PAY_AmountCHF = 1000000000 WHERE "
         "PAY_Id = 103;",
         kLimit, "CHF 1000000000.00", 0},
        {"foreign amount one digit too long",
         "UPDATE Payments SET PAY_AmountFC = 100000000000 WHERE PAY_Id = 104;", kLimit,
         "EUR 100000000000.00", 0},
        {"22-character IBAN in the 21-character field of TA 830",
         "UPDATE Creditors SET CRE_BankAccountNr = 'DE89370400440532013000' WHERE CRE_Id = 4;",
         20020, "DE89370400440532013000", 21},
        // An IBAN of its country's length (Malta's 31) that the field cannot hold.
        {"debit account longer than 24",
         "UPDATE Debitors SET DEB_AccountNr = 'MT84MALT011000012345MTLCAST001S' WHERE DEB_Id = 3;",
         20020, "MT84MALT011000012345MTLCAST001S", 24},
        {"postal account with seven digits",
         "UPDATE Creditors SET CRE_PostAccountNr = '80-1234567-1' WHERE CRE_Id = 7;", 20036,
         "80-1234567-1", 6},
        {"total beyond its 16 characters",
         "UPDATE Payments SET PAY_AmountCHF = 999999999999.99 WHERE PAY_Id = 105;"
         "UPDATE Payments SET PAY_AmountFC = 99999999999.99 WHERE PAY_Id = 104;",
         kLimit, "CHF 999999999999.99", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene scene;
        scene.run(c.setup);
        const QStringList before = scene.state();
        const int shown = answers.count();
        EXPECT_FALSE(scene.transfer());
        EXPECT_EQ(scene.state(), before);
        EXPECT_TRUE(scene.folderEntries().isEmpty())
            << scene.folderEntries().join(u' ').toStdString();
        ASSERT_EQ(answers.count(), shown + 1);
        const QString expected =
            c.field == kLimit ? QString::fromUtf8(c.value)
                              : writerText(20012, "",
                                           {writerText(int16_t(c.field), ""),
                                            QString::fromUtf8(c.value), QString::number(c.width)});
        EXPECT_TRUE(answers.last().prompt.contains(expected))
            << answers.last().prompt.toStdString() << "\n  expected: " << expected.toStdString();
        EXPECT_EQ(scene.rows(u"SELECT COUNT(*) FROM OrderFileHandOvers;"_qs), QStringList{u"0"_qs});
    }
}

// ---- Crash tests of the hand-over ----

namespace {

// The child: writes order 10 of the database it is given and may stop itself on the way.
TEST(DTAHandOverChild, DISABLED_Write) {
    if (!handover_crash::isChild())
        GTEST_SKIP();
    ScopedMessageAnswers answers;
    clsDatabase db;
    if (!db.Initialize(qEnvironmentVariable("QL_HANDOVER_DB"), QString(), u"admin"_qs, QString(),
                       true, false) ||
        !db.OpenDatabase(true, false, true))
        ::_exit(2);
    modGlobal::SetDatabase(&db);
    handover_crash::prepareChild();
    clsDTATransfer writer;
    writer.setToday(QDate(2024, 3, 12));
    writer.setShowProgress(false);
    const bool ok = writer.Transfer(qEnvironmentVariable("QL_HANDOVER_FILE"), u"MUSTR"_qs,
                                    u"ORD01"_qs, 10, QDateTime());
    ::_exit(ok ? 0 : 3);
}

class DTACrashTest : public ::testing::Test {
protected:
    TestDatabase pristine{TestDatabase::basicFixture() + u"\n"_qs + handOverFixture()};
    QString trialDb;
    QString folder;
    QString file;
    // On an NTFS stick what a cut rename leaves that no run may remove is not counted.
    bool ntfsLeftovers = false;

    void SetUp() override {
        folder = pristine.home().path() + u"/orders"_qs;
        trialDb = pristine.home().path() + u"/trial.mdb"_qs;
        file = folder + u"/24031201.dta"_qs;
    }
    void freshTrial() { handover_crash::freshTrial(pristine.path(), trialDb, folder); }
    // After the recovery: the order written with exactly its one complete file, or unwritten
    // with no file at all; the database intact and the journal empty. Returns "written" or
    // "unwritten".
    QString checkAfterRecovery(const char* trial) {
        clsDatabase db;
        EXPECT_TRUE(db.Initialize(trialDb, QString(), u"admin"_qs, QString(), true, false));
        EXPECT_TRUE(db.OpenDatabase(true, false, true)) << trial;
        QString problem;
        EXPECT_TRUE(OrderFileHandOver::Recover(db, &problem)) << trial << problem.toStdString();
        sqlite3* h = db.Database()->handle();
        auto one = [h](const char* sql) { return handover_crash::queryOne(h, sql); };
        EXPECT_EQ(one("PRAGMA integrity_check"), u"ok"_qs) << trial;
        const QString order = one("SELECT ORD_State FROM Orders WHERE ORD_Id = 10");
        const QString marked = one("SELECT COUNT(*) FROM Payments WHERE PAY_State = 6 AND "
                                   "PAY_SubOrderId IN (10, 11)");
        const QString journal = one("SELECT COUNT(*) FROM OrderFileHandOvers");
        EXPECT_TRUE(journal == u"0"_qs || journal == u"<none>"_qs) << trial;
        QStringList entries = QDir(folder).entryList(QDir::Files | QDir::Hidden);
        if (ntfsLeftovers)
            entries = file_conditions::withoutNtfsLeftovers(entries, folder, file);
        db.CloseDataBase();
        if (order == u"3"_qs) {
            EXPECT_EQ(marked, u"8"_qs) << trial;
            EXPECT_EQ(entries.join(u' ').toStdString(), QFileInfo(file).fileName().toStdString())
                << trial;
            EXPECT_EQ(readFileBytes(file), goldenFile("transfer.dta")) << trial;
            return u"written"_qs;
        }
        EXPECT_EQ(order, u"1"_qs) << trial;
        EXPECT_EQ(marked, u"0"_qs) << trial;
        EXPECT_TRUE(entries.isEmpty()) << trial << ": " << entries.join(u' ').toStdString();
        return u"unwritten"_qs;
    }
};

} // namespace

TEST_F(DTACrashTest, KilledAtEachStepOfTheHandOver) {
    struct Case {
        const char* stop;
        const char* outcome;
    };
    const Case cases[] = {
        {"pending", "unwritten"}, // file complete under its pending name, not committed
        {"committed", "written"}, // committed, the pending file not yet renamed
        {"published", "written"}, // in place, the journal entry not yet dropped
        {"", "written"},          // not stopped
    };
    for (const Case& c : cases) {
        freshTrial();
        const auto run =
            handover_crash::runChild("DTAHandOverChild.DISABLED_Write", trialDb, file, c.stop, {});
        EXPECT_EQ(run.killed, *c.stop != 0) << c.stop << " exit " << run.exitCode;
        if (*c.stop) {
            // Before the recovery the crash has left its traces: the pending file, or the file
            // with its journal entry.
            EXPECT_FALSE(QDir(folder).entryList(QDir::Files | QDir::Hidden).isEmpty()) << c.stop;
        }
        EXPECT_EQ(checkAfterRecovery(c.stop), QString::fromUtf8(c.outcome)) << c.stop;
    }
}

TEST_F(DTACrashTest, RandomKillsLeaveAWholeOrderOrNone) {
    // One undisturbed write tells the progress a write makes; the kills land all over it.
    freshTrial();
    const auto reference =
        handover_crash::runChild("DTAHandOverChild.DISABLED_Write", trialDb, file, "", {});
    ASSERT_EQ(reference.exitCode, 0);
    int written = 0;
    int unwritten = 0;
    const QList<double> points = handover_crash::killPoints();
    for (int trial = 0; trial < points.size(); ++trial) {
        freshTrial();
        // Placed by the child's progress: at any load the kills fall across the whole write.
        const killed_child::Instant instant{points[trial], reference.work};
        handover_crash::runChild("DTAHandOverChild.DISABLED_Write", trialDb, file, "", instant);
        const QString name = QStringLiteral("trial %1 (seed %2), kill at %3 % of the write")
                                 .arg(trial)
                                 .arg(handover_crash::seed())
                                 .arg(instant.at * 100, 0, 'f', 1);
        (checkAfterRecovery(name.toUtf8().constData()) == u"written"_qs ? written : unwritten)++;
        if (HasFailure())
            break;
    }
    // How the kills fell: before the commit (unwritten) or after it (written).
    std::printf("DTA random kills: %d written, %d unwritten (kills by progress, write %lld us "
                "processor time)\n",
                written, unwritten, static_cast<long long>(reference.work.cpuNanos / 1000));
    RecordProperty("written", written);
    RecordProperty("unwritten", unwritten);
}

// On a stick (exFAT or FAT through FUSE, as a desktop mounts one: no unnamed temporary, no
// marks on files) an order file's write killed at any point leaves nothing once the next run
// has recovered: the order is written with its one whole file, or unwritten with none.
TEST_F(DTACrashTest, OnAStickWhatAKilledWriteLeftIsTakenByTheNextRun) {
    const QStringList skipped = onEachStick([&](CaseBlindDisk& disk) {
        folder = disk.folder() + u"/orders"_qs;
        file = folder + u"/24031201.dta"_qs;
        freshTrial();
        const auto reference =
            handover_crash::runChild("DTAHandOverChild.DISABLED_Write", trialDb, file, "", {});
        ASSERT_EQ(reference.exitCode, 0);
        QRandomGenerator random(handover_crash::seed() + 3);
        int written = 0;
        int unwritten = 0;
        const int trials = 12;
        for (int trial = 0; trial < trials; ++trial) {
            freshTrial();
            const killed_child::Instant instant{1.2 * (trial + random.generateDouble()) / trials,
                                                reference.work};
            handover_crash::runChild("DTAHandOverChild.DISABLED_Write", trialDb, file, "", instant);
            const QString name = QStringLiteral("trial %1, kill at %2 % of the write")
                                     .arg(trial)
                                     .arg(instant.at * 100, 0, 'f', 1);
            (checkAfterRecovery(name.toUtf8().constData()) == u"written"_qs ? written
                                                                            : unwritten)++;
            if (HasFailure())
                break;
        }
        std::printf("%s DTA kills: %d written, %d unwritten\n", disk.kindName(), written,
                    unwritten);
    });
    if (skipped.size() == 2)
        GTEST_SKIP() << skipped.join(u"; "_qs).toStdString();
}

// An order file on a stick (exFAT through FUSE, as a desktop mounts one; a killed FAT server
// damages its folders) cut off at a step of the hand-over, or pulled at points across the
// write: put back, the next run's start leaves the order written with its one whole file, or
// unwritten with nothing left once the user has written it again, under another name.
template <CaseBlindDisk::Kind kind> class DTAStickTestOn : public DTACrashTest {
protected:
    QTemporaryDir place;
    CaseBlindDisk disk{place.path(), kind};
    handover_crash::StickTrial trial{
        disk,
        QString(), // the database, once set up
        [this] { freshTrial(); },
        [this] {
            clsDatabase db;
            if (!db.Initialize(trialDb, QString(), u"admin"_qs, QString(), true, false) ||
                !db.OpenDatabase(true, false, true))
                return false;
            modGlobal::SetDatabase(&db);
            clsDTATransfer writer;
            writer.setToday(QDate(2024, 3, 12));
            writer.setShowProgress(false);
            const bool ok = writer.Transfer(file, u"MUSTR"_qs, u"ORD01"_qs, 10, QDateTime());
            modGlobal::SetDatabase(nullptr);
            return ok;
        },
        [this](const killed_child::Instant& at, const std::function<void()>& pull) {
            return handover_crash::runChild("DTAHandOverChild.DISABLED_Write", trialDb, file, "",
                                            at, pull);
        },
        [this](const char* name) { return checkAfterRecovery(name); },
        [this] {
            clsDatabase db;
            if (!db.Initialize(trialDb, QString(), u"admin"_qs, QString(), true, false) ||
                !db.OpenDatabase(true, false, true))
                return true;
            modGlobal::SetDatabase(&db);
            clsDTATransfer writer;
            writer.setToday(QDate(2024, 3, 12));
            writer.setShowProgress(false);
            const bool ok = writer.Transfer(pristine.home().path() + u"/99.dta"_qs, u"MUSTR"_qs,
                                            u"ORD99"_qs, 99, QDateTime());
            modGlobal::SetDatabase(nullptr);
            return ok;
        }};

    void SetUp() override {
        DTACrashTest::SetUp();
        trial.database = trialDb;
        if (!disk.available())
            GTEST_SKIP() << disk.why().toStdString();
        folder = disk.folder() + u"/orders"_qs;
        file = folder + u"/24031201.dta"_qs;
    }
};
using DTAStickTest = DTAStickTestOn<CaseBlindDisk::Kind::Exfat>;
// NTFS (ntfs-3g) renames over a file in about twenty disk writes.
using DTANtfsStickTest = DTAStickTestOn<CaseBlindDisk::Kind::Ntfs>;

TEST_F(DTAStickTest, CutOffAtAStepOfTheHandOverTheOrderFileIsKeptForTheNextRun) {
    handover_crash::cutAtEachStep(trial, file);
}

TEST_F(DTAStickTest, PulledWhileTheOrderFileIsWrittenTheNextRunFinishesIt) {
    handover_crash::pullAcrossTheWrite(trial, file, folder + u"/24031202.dta"_qs, 5);
}

// The stick taken away behind a mount folder that stays, the order file in its top folder (the
// one the empty mount folder stands for once the stick is gone).
TEST_F(DTAStickTest, TakenAwayBehindAMountFolderThatStaysTheEntryWaitsForTheStick) {
    folder = disk.folder();
    file = folder + u"/24031201.dta"_qs;
    handover_crash::takenAwayBehindItsMountFolder(trial, file);
}

// Another stick of the same label mounted at the folder while the order file's stick is away.
TEST_F(DTAStickTest, AnotherStickOfTheSameLabelAtItsFolderIsNotTakenForIt) {
    handover_crash::anotherStickOfTheSameLabel(trial, file);
}

// An order file over an earlier one of its name, cut after each disk write of its rename.
TEST_F(DTAStickTest, OverAnEarlierFileCutInEachWriteOfItsRenameOneWholeCopyIsLeft) {
    handover_crash::overAnEarlierFileCutInEachWriteOfItsRename(trial, file, 4);
}

// On NTFS a cut in the first writes of ntfs-3g's rename can leave the folder's index damaged
// (its listing fails, or lists the name twice) until a disk check repairs it: there the next
// run says that it cannot read the folder, the order stays written and waits, and the complete
// file is whole under its name or its pending name.
TEST_F(DTANtfsStickTest, OverAnEarlierFileCutInEachWriteOfItsRenameOneWholeCopyIsLeft) {
    if (!CaseBlindDisk::whyNoWatchOfRenames().isEmpty())
        GTEST_SKIP() << CaseBlindDisk::whyNoWatchOfRenames().toStdString();
    ntfsLeftovers = true;
    const QString base = folder;
    int unreadable = 0;
    for (int through = 0; through <= 26; ++through) {
        SCOPED_TRACE(
            QStringLiteral("cut after %1 disk writes of the rename").arg(through).toStdString());
        folder = base + QStringLiteral("/row%1").arg(through);
        file = folder + u"/24031201.dta"_qs;
        freshTrial();
        {
            QFile earlier(file);
            ASSERT_TRUE(earlier.open(QIODevice::WriteOnly) &&
                        earlier.write("an earlier order file\r\n") > 0);
        }
        ScopedMessageAnswers answers;
        ASSERT_TRUE(disk.cutInTheNextRename("24031201.dta", through));
        trial.writeHere();
        EXPECT_TRUE(disk.cutInARename());
        ASSERT_TRUE(disk.pull());
        ASSERT_TRUE(disk.plugIn()) << disk.why().toStdString();
        const QString said = handover_crash::startRecovery(trialDb);
        if (said.isEmpty()) {
            EXPECT_EQ(checkAfterRecovery("after the start"), u"written"_qs);
            EXPECT_EQ(handover_crash::journalEntries(trialDb), u"0"_qs);
        } else {
            ++unreadable;
            EXPECT_TRUE(said.contains(folder)) << said.toStdString();
            EXPECT_EQ(handover_crash::journalEntries(trialDb), u"1"_qs);
            EXPECT_TRUE(readFileBytes(file) == goldenFile("transfer.dta") ||
                        readFileBytes(file + u".pending"_qs) == goldenFile("transfer.dta"));
            sqlite3* handle = nullptr;
            ASSERT_EQ(sqlite3_open_v2(trialDb.toUtf8().constData(), &handle, SQLITE_OPEN_READONLY,
                                      nullptr),
                      SQLITE_OK);
            EXPECT_EQ(
                handover_crash::queryOne(handle, "SELECT ORD_State FROM Orders WHERE ORD_Id = 10"),
                u"3"_qs);
            sqlite3_close(handle);
        }
        if (HasFatalFailure())
            return;
    }
    std::printf("%d of 27 cuts left a folder the next run cannot read\n", unreadable);
}

// An order file over an earlier one of its name on an NTFS stick, cut once the order is
// committed, with the copy that goes over the earlier file left by a cut write: listed, and every
// read of it failing. The next starts put the new file in place, or tell each time, naming the
// order and the file; the start that meets the unreadable copy names it and asks for a disk check.
TEST_F(DTANtfsStickTest, OverAnEarlierFileWithAnUnreadableCopyLeftIsPutInPlaceOrToldAtEachStart) {
    const QStringList faults = handover_crash::overAnEarlierFileWithAnUnreadableCopyLeft(
        trial, file, place.path() + QStringLiteral("/disk.img"), goldenFile("transfer.dta"));
    EXPECT_EQ(faults.join(u'\n').toStdString(), "");
}
